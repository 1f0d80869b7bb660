#include "driver/run.h"

#include <memory>
#include <optional>
#include <string>

#include "driver/fatal.h"
#include "driver/printer_control.h"
#include "driver/run_settings.h"
#include "driver/version.h"
#include "help/show_help.h"
#include "listing/listing_lines.h"
#include "listing/listing_pages.h"
#include "listing/source_reader.h"
#include "national/country_info.h"
#include "national/date_time_text.h"
#include "platform/output_file.h"
#include "platform/program_exit.h"
#include "platform/text_reader.h"
#include "settings/command_line.h"
#include "settings/environment.h"
#include "settings/option_parser.h"
#include "xref/report.h"
#include "xref/reserved_words.h"
#include "xref/scanner.h"
#include "xref/symbol_table.h"

namespace quillmark {
namespace {

constexpr std::string_view kBannerLine = "Quillmark, Version " QUILLMARK_VERSION;
constexpr std::string_view kNoticeLine = "Source listing and cross-reference for Pascal programs.";

bool IsHelpRequest(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return true;
  const std::string& first = arguments.front();
  return first == "?" || first == "--help" || first == "-h";
}

/// The executable's file name without directories, cut at its first ".".
std::string BaseName(std::string_view program_path) {
  size_t slash = program_path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? program_path
                                                          : program_path.substr(slash + 1);
  return std::string(name.substr(0, name.find('.')));
}

/// The file name part of a path, for a header when the directory search finds nothing.
std::string FileNamePart(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

/// The budget of the symbol table: QUILLMARK_MEMORY (bytes) when set, for tests of the stop.
int64_t MemoryBudget(const std::vector<std::string>& environment) {
  constexpr std::string_view kKey = "QUILLMARK_MEMORY=";
  for (const std::string& entry : environment) {
    if (!entry.starts_with(kKey)) continue;
    std::optional<int32_t> value = ParseNumber(std::string_view(entry).substr(kKey.size()));
    if (value && *value > 0) return *value;
  }
  return kDefaultMemoryBudget;
}

std::string CutHeader(std::string header) { return CutTo(std::move(header), kHeaderCapacity); }

}  // namespace

int RunQuillmark(RunServices& services) {
  Console& console = services.console;
  FileSystem& files = services.files;
  const ProcessInfo& process = services.process;
  const UpperTable& upper = services.upper;

  if (!process.arguments.empty() && process.arguments.front() == "--version") {
    console.WriteLine(kBannerLine);
    return kExitComplete;
  }
  console.WriteLine(kBannerLine);
  console.WriteLine(kNoticeLine);
  console.WriteLine("");
  if (IsHelpRequest(process.arguments)) {
    NoScreenTerminal no_screen;
    HelpServices help{files, console, process, upper,
                      services.terminal ? *services.terminal : no_screen};
    ShowHelp(help);
    return kExitComplete;
  }

  // Settings: built-in tables, then the environment variable named after the program,
  // then the command line.
  SettingsTables tables = DefaultSettingsTables();
  SettingsContext settings_context{upper, files, console};
  {
    std::string environment_text =
        RemoveBlanks(GetEnv(process.environment, BaseName(process.program_path), upper));
    ParseOptions(environment_text, tables.options, settings_context);
  }
  ParseParameters(process.arguments, tables.parameters, tables.options, settings_context);
  RunSettings run = DeriveRunSettings(tables, upper, console);
  const PrinterEntry& printer = PrinterTable()[run.printer_index];

  std::string input_name = CutTo(tables.parameters[kMainFileRow].text_value, kSettingTextCapacity);
  if (!files.FileExists(input_name)) Fatal(console, "Input File Error");
  auto main_file = std::make_unique<TextReader>(files.OpenRead(input_name));

  const std::string& listing_name = tables.parameters[kListingRow].text_value;
  // A name longer than a setting holds is refused: cut, it would name some other file.
  if (listing_name.size() > kSettingTextCapacity) Fatal(console, "Output File Error");
  ListingTarget target = files.ClassifyListing(listing_name);
  if (target == ListingTarget::kFile && files.SameFile(input_name, listing_name)) {
    // Creating the listing would empty the source before it is read.
    console.Error("Output File Error");
    Fatal(console, "The listing would overwrite the main file: " + listing_name);
  }
  std::unique_ptr<ByteSink> sink = files.CreateListing(listing_name);
  if (!sink) Fatal(console, "Output File Error");
  if (target == ListingTarget::kStandardOutput) console.MoveOrdinaryToErrorStream();
  OutputFile listing(std::move(sink));

  CountryInfo country = InitCountryInfo(services.locale);
  ListingPages pages(listing, run.page_length, run.line_width);
  std::string main_name;
  if (std::optional<DirEntry> entry = files.FindFirst(input_name)) {
    main_name = entry->name;
    pages.current_header =
        CutHeader("Main file: " + main_name + " (" + FormatDateTime(entry->modified, country) + ")");
  } else {
    main_name = FileNamePart(input_name);
    pages.current_header = CutHeader("Main file: " + main_name);
  }
  pages.main_header = pages.current_header;
  pages.printed_date = FormatDateTime(services.clock.Now(), country);

  SymbolTable symbols(MemoryBudget(process.environment));
  for (std::string_view word : ReservedWordTable(run.dialect_version)) {
    symbols.EnterSymbol(word, true, 0);
  }
  if (run.list_on || run.xref_on) {
    SendPrinterStart(listing, printer, run.compress_on, run.left_margin);
  }

  ListingLines lines(pages, LineLayout{run.numbers_on, run.line_width, run.left_margin});
  SourceReader reader(
      SourceReaderContext{files, console, upper, country, pages, lines, run.include_on, run.list_on},
      std::move(main_file));
  reader.NextChar();

  Scanner scanner(reader, symbols);
  int64_t scan_start_free = symbols.Free();
  scanner.ScanSource();
  reader.FlushProgress();  // the scan may stop before the end of the input
  bool error_stop = !ReportRunStatistics(console, pages, symbols, reader.LinesRead(),
                                         scan_start_free, run.list_on);

  pages.current_header = CutHeader("Cross reference of main file: " + main_name);
  if (!error_stop && run.xref_on) PrintCrossReference(pages, symbols, run.line_width);
  if (run.list_on || run.xref_on) {
    pages.NewPage("");
    SendPrinterReset(listing, printer);
  }
  listing.Close();
  console.Flush();
  return error_stop ? kExitFault : kExitComplete;
}

}  // namespace quillmark
