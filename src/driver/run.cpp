#include "driver/run.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "base/path_names.h"
#include "base/text.h"
#include "base/visible_text.h"
#include "conditionals/conditional_state.h"
#include "declarations/keywords.h"
#include "driver/mode_probe.h"
#include "driver/piece_scan.h"
#include "driver/scan_source.h"
#include "driver/version.h"
#include "help/show_help.h"
#include "listing/file_map.h"
#include "listing/listing_lines.h"
#include "listing/listing_pages.h"
#include "listing/listing_pipe.h"
#include "listing/source_listing.h"
#include "national/country_info.h"
#include "national/date_time_text.h"
#include "platform/ordered_console.h"
#include "platform/output_file.h"
#include "platform/program_exit.h"
#include "platform/run_threads.h"
#include "printer/printer_control.h"
#include "settings/command_line.h"
#include "settings/environment.h"
#include "settings/option_parser.h"
#include "settings/run_settings.h"
#include "source/console_progress.h"
#include "source/files_read.h"
#include "source/listener_pair.h"
#include "source/mode_directive.h"
#include "source/source_stream.h"
#include "tokenizer/reserved_words.h"
#include "tokenizer/tokenizer.h"
#include "xref/declaration_sink.h"
#include "xref/report.h"
#include "xref/symbol_table.h"

namespace quillmark {
namespace {

constexpr std::string_view kBannerLine = "Quillmark, Version " QUILLMARK_VERSION;
constexpr std::string_view kNoticeLine = "Source listing and cross-reference for Pascal programs.";

/// True when one of `words` stands among the arguments before any "--".
bool AsksFor(const std::vector<std::string>& arguments,
             std::initializer_list<std::string_view> words) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    for (std::string_view word : words) {
      if (argument == word) return true;
    }
  }
  return false;
}

bool IsHelpRequest(const std::vector<std::string>& arguments) {
  return arguments.empty() || arguments.front() == "?" || AsksFor(arguments, {"--help", "-h"});
}

/// The source stream of the main file; a main file that the listing is written to (standard
/// output that is a file, say) stops the run.
SourceStream OpenMainFile(SourceStreamContext context, const OptionEntry& main_row,
                          Console& console) {
  try {
    return SourceStream(context, main_row.text_value, main_row.typed_value);
  } catch (const InputIsOutput&) {
    console.Error("Output File Error");
    Fatal(console, InputIsOutputMessage("main file", main_row.text_value));
  }
}

/// What the listing of a run needs, whichever form it is written in.
struct ListingRun {
  Console& console;
  const RunSettings& run;
  const PrinterEntry& printer;
  OutputFile& listing;
  SourceStream& source;
  RunServices& services;
  RunThreads& threads;
  int64_t budget;
  std::string main_name;     ///< the main file's name as typed, without its folders
  std::string listing_name;  ///< the listing's name as typed
  bool console_on_terminal;  ///< the console's ordinary text goes to a terminal
  TokenRules rules;          ///< of the dialect and its mode
};

template <class Form>
BasicListingPages<Form> MakePages(const ListingRun& r) {
  const RunSettings& run = r.run;
  if constexpr (std::is_same_v<Form, HtmlForm>) {
    // Links lead only to what is written: lines when they are listed, entries when the
    // cross-reference is (the names are written instead when the table runs full), files
    // when they are mapped.
    HtmlTargets targets{run.list_on, run.xref_on, run.files_on};
    // Sources of today's Pascal were written on Windows, older ones on DOS.
    const bool windows = run.code_page == CodePage::kCp1252 ||
                         (run.code_page == CodePage::kByDialect && run.dialect.Modern());
    return BasicListingPages<Form>(r.listing, run.page_length, run.line_width, targets,
                                   HtmlPageSize{run.page_length, run.line_width, run.left_margin},
                                   windows ? TextEncoding::kCp1252 : TextEncoding::kCp437);
  } else {
    return BasicListingPages<Form>(r.listing, run.page_length, run.line_width);
  }
}

/// The listing, the report and the map of files, through the pages' form. Returns the exit
/// code.
template <class Form>
int WriteListing(ListingRun& r) {
  constexpr bool kHtml = std::is_same_v<Form, HtmlForm>;
  Console& console = r.console;
  const RunSettings& run = r.run;
  SourceStream& source = r.source;
  CountryInfo country = InitCountryInfo(r.services.locale);
  BasicListingPages<Form> pages = MakePages<Form>(r);
  pages.printed_date = FormatDateTime(r.services.clock.Now(), country);
  if constexpr (kHtml) pages.form().BeginDocument("Listing of " + r.main_name);

  // A scan into a table without marks reads, tokenizes and enters the identifiers side by
  // side, when the run has threads enough to pay for handing the pieces on; its listeners are
  // then told by the scan. For an HTML listing it marks every line's tokens on the way, and
  // finds the declarations in order.
  const bool scanned_lines = kHtml && run.list_on;
  const bool declarations_wanted = run.marks_on || scanned_lines;
  const bool in_pieces = !run.marks_on && r.threads.Count() >= kPieceScanThreads;
  SymbolTable symbols(r.budget, run.marks_on, in_pieces ? PieceScanShards(r.threads.Count()) : 1);
  for (std::string_view word : ReservedWords(run.dialect)) symbols.AddReserved(word);
  const bool pages_written = run.list_on || run.xref_on || run.files_on;
  if (pages_written) SendPrinterStart(r.listing, r.printer, run.compress_on, run.left_margin);

  // The listing and the console follow the reading; the listing is told first. An HTML
  // listing lists each line once it is scanned, with its tokens marked.
  const LineLayout layout{run.numbers_on, run.line_width, run.left_margin, r.services.locale.utf8};
  BasicListingLines<Form> lines(pages, layout);
  BasicSourceListing<Form> source_listing(pages, lines, country, run.list_on, scanned_lines);
  // An HTML listing scanned line by line is formatted and written on a thread of its own
  // while the scan goes on, when the run has more than one; the console follows it there, so
  // that its text keeps its place among the listing's. The scan in pieces formats it in
  // pieces side by side, and tells the console in its place among them.
  ConsoleProgress progress(console, !run.list_on,
                           r.console_on_terminal ? &r.services.clock : nullptr);
  ListenerPair listing_and_console(source_listing, progress);
  ListingPipe pipe(listing_and_console, source_listing,
                   scanned_lines && r.threads.Count() > 1 && !in_pieces);
  const TokenRules rules = r.rules;
  PieceScan piece_scan(source, r.services.upper, rules, r.threads);
  const LineCounter& reading = in_pieces ? static_cast<const LineCounter&>(piece_scan) : source;
  FilesRead files_read(reading);
  ListenerPair listing_console_and_files(listing_and_console, files_read);
  ListenerPair console_and_files(progress, files_read);
  // The scan in pieces tells its listeners itself.
  if (!in_pieces) {
    if (scanned_lines) {
      source.AddListener(pipe);
    } else {
      source.AddListener(source_listing);
      source.AddListener(progress);
    }
    if (run.files_on) source.AddListener(files_read);
  }

  Tokenizer tokenizer(r.services.upper, rules);
  int64_t scan_start_free = symbols.Free();
  bool numbered;
  try {
    const KeywordTable keywords(run.dialect);
    if (in_pieces && scanned_lines) {
      if constexpr (kHtml) {
        HtmlListingPieces listing_pieces(pages, source_listing, layout, country, run.list_on);
        const ScannedLines scanned{listing_pieces, keywords};
        SourceListener& others =
            run.files_on ? static_cast<SourceListener&>(console_and_files) : progress;
        numbered = piece_scan.Scan(others, tokenizer, symbols, SymbolTable::kLastLine, &scanned);
      }
    } else if (in_pieces) {
      SourceListener& listeners = run.files_on
                                      ? static_cast<SourceListener&>(listing_console_and_files)
                                      : listing_and_console;
      numbered = piece_scan.Scan(listeners, tokenizer, symbols);
    } else if (declarations_wanted) {
      DeclarationSink declarations(symbols, keywords, scanned_lines);
      numbered = ScanSourceForDeclarations(source, tokenizer, declarations, symbols,
                                           SymbolTable::kLastLine, scanned_lines ? &pipe : nullptr);
    } else {
      numbered = ScanSource(source, tokenizer, symbols);
    }
  } catch (...) {
    // What was read before the stop is listed, as when each event is passed on at once; a
    // failure of the listing meanwhile came first.
    pipe.Drain();
    throw;
  }
  pipe.Drain();
  symbols.FinishEntering();
  if (!numbered) {
    // Past this the cross-reference's line numbers would wrap round to 0.
    progress.FlushDots();
    console.Error("Line Number Overflow");
    Fatal(console, "The cross-reference numbers at most " + std::to_string(SymbolTable::kLastLine) +
                       " lines");
  }
  progress.Finish();
  bool error_stop = !ReportRunStatistics(console, pages, symbols, reading.LinesRead(),
                                         scan_start_free, run.list_on);

  pages.current_header =
      CutTo("Cross reference of main file: " + source.MainFile().found_name, kHeaderCapacity);
  if (!error_stop && run.xref_on) PrintCrossReference(pages, symbols, run.line_width, r.threads);
  if (run.files_on) {
    // The files read so far, also when the scan stopped early.
    pages.current_header =
        CutTo("Files read for main file: " + source.MainFile().found_name, kHeaderCapacity);
    PrintFileMap(pages, files_read.Files(), country);
  }
  if (pages_written) {
    pages.NewPage("");
    SendPrinterReset(r.listing, r.printer);
  }
  if constexpr (kHtml) {
    // The listing's names link to entries that a full table left unwritten.
    if (error_stop && run.xref_on && run.list_on) WriteNameTargets(pages.form(), symbols);
    pages.form().EndDocument();
  }
  r.listing.Close();
  if (r.services.files.ListingCopiedIntoPlace()) {
    console.WriteLine("The listing was copied into " + VisibleText(r.listing_name) +
                      " once complete: its folder does not let it be replaced whole.");
  }
  console.Flush();
  return error_stop ? kExitFault : kExitComplete;
}

int ListSource(RunServices& services, Console& console, RunThreads& threads);

}  // namespace

int RunQuillmark(RunServices& services) {
  Console& console = services.console;
  FileSystem& files = services.files;
  const ProcessInfo& process = services.process;
  const UpperTable& upper = services.upper;

  if (AsksFor(process.arguments, {"--version"})) {
    console.WriteLine(kBannerLine);
    return kExitComplete;
  }
  console.WriteLine(kBannerLine);
  console.WriteLine(kNoticeLine);
  console.WriteLine("");
  if (IsHelpRequest(process.arguments)) {
    NoScreenTerminal no_screen;
    std::string help_dir = GetEnv(process.environment, "HelpDir", upper);
    HelpServices help{files,
                      console,
                      upper,
                      services.terminal ? *services.terminal : no_screen,
                      process.program_path,
                      help_dir};
    ShowHelp(help);
    return kExitComplete;
  }

  // A thread count that is no number changes nothing of what a run writes: it is said, and
  // the run goes on with the default.
  std::string refused_threads;
  RunThreads threads(ThreadCount(process.environment, process.cores, &refused_threads));
  if (!refused_threads.empty()) {
    console.Error("QUILLMARK_THREADS=" + refused_threads +
                  " is not a number of threads from 1 up: the default is used");
  }
  // From here on the console's text keeps its place among the listing's writes.
  OrderedConsole ordered_console(console, threads.Output());
  try {
    int code = ListSource(services, ordered_console, threads);
    threads.Output().WaitAll();
    return code;
  } catch (...) {
    // A write that failed before this stop is what a run on one thread would have met.
    threads.Output().ThrowEarlierFailure();
    throw;
  }
}

namespace {

/// The run once the arguments ask for a listing: settings, reading, report, closed listing.
int ListSource(RunServices& services, Console& console, RunThreads& threads) {
  FileSystem& files = services.files;
  const ProcessInfo& process = services.process;
  const UpperTable& upper = services.upper;

  // Settings: built-in tables, then the environment variable named after the program,
  // then the command line.
  SettingsTables tables = DefaultSettingsTables();
  SettingsContext settings_context{upper, files, console};
  {
    std::string environment_text =
        RemoveBlanks(GetEnv(process.environment, BaseName(process.program_path), upper));
    ParseOptions(environment_text, tables.options, settings_context);
  }
  tables.dash =
      ParseParameters(process.arguments, tables.parameters, tables.options, settings_context);
  RunSettings run = DeriveRunSettings(tables, upper, console);
  const PrinterEntry& printer = PrinterTable()[run.printer_index];
  // A budget that is no number would give a listing that was not asked for.
  std::string refused_budget;
  const int64_t budget = MemoryBudget(process.environment, &refused_budget);
  if (!refused_budget.empty()) {
    Fatal(console,
          "QUILLMARK_MEMORY=" + refused_budget + " is not a number of bytes from 1 to 2147483647");
  }

  // Files are looked up by their names as typed; the upper-cased forms are what is shown.
  const OptionEntry& main_row = tables.parameters[kMainFileRow];
  const std::string& input_name = main_row.typed_value;
  // A name longer than a setting holds is refused: cut, it would name some other file.
  if (input_name.size() > kSettingTextCapacity || !files.FileExists(input_name)) {
    Fatal(console, "Input File Error");
  }
  // The names defined for conditional compilation: the compiler's own, then -d and -u.
  Defines defines = Defines::FreePascalTarget();
  if (run.defines_from_fpc) {
    // A name that no file can have: the compiler lists its names, then finds no source.
    std::optional<std::string> output =
        services.commands != nullptr
            ? services.commands->Output({"fpc", "-va", "/dev/null/quillmark-defines.pas"})
            : std::nullopt;
    std::optional<Defines> listed = output ? Defines::FromCompilerOutput(*output) : std::nullopt;
    if (listed) {
      defines = std::move(*listed);
    } else {
      console.Error("fpc listed no defines: the built-in ones are used");
    }
  }
  for (const DefineArgument& define : run.defines) {
    if (!define.defined) {
      defines.Undefine(define.name);
    } else if (define.has_value) {
      defines.Define(define.name, define.value);
    } else {
      defines.Define(define.name);
    }
  }
  // Free Pascal's mode directive marks today's Pascal, unless a dialect was asked for, in the
  // main file or in an include file read before the heading; the mode tells whether comments
  // nest.
  const bool version_given = tables.options[kVersionRow].given;
  std::optional<FoundMode> mode;
  if (!version_given || run.dialect == Dialect::ObjectPascal()) {
    mode = ProbeMode(files, upper, main_row, run.include_on, IncludeSearch{run.include_folders},
                     defines);
  }
  // A {$MODE} anywhere in the main file marks today's Pascal, as before.
  const bool mode_directive =
      !version_given && (mode.has_value() || FileHoldsModeDirective(files, input_name));
  if (mode_directive) run.dialect = Dialect::ObjectPascal();
  TokenRules rules = run.dialect.Rules();
  if (run.dialect == Dialect::ObjectPascal() && ModeNestsComments(mode ? mode->mode : "")) {
    rules = TokenRules::kObjectPascalNested;
  }

  const OptionEntry& listing_row = tables.parameters[kListingRow];
  const std::string& listing_name = listing_row.typed_value;
  if (listing_name.size() > kSettingTextCapacity) {
    console.Error("Output File Error");
    Fatal(console, "The listing's name is longer than " + std::to_string(kSettingTextCapacity) +
                       " characters: " + listing_name);
  }
  ListingTarget target = files.ClassifyListing(listing_name);
  if (target == ListingTarget::kFile && files.SameFile(input_name, listing_name)) {
    // Said before anything is written: the listing would take the source's place.
    console.Error("Output File Error");
    Fatal(console, "The listing would overwrite the main file: " + listing_row.text_value);
  }
  OpenedListing opened = files.CreateListing(listing_name);
  if (!opened.sink) {
    console.Error("Output File Error");
    if (target == ListingTarget::kPrinter) {
      // The printer is the default: a user without one is shown the way to a file.
      opened.refusal += "; to write the listing to a file, name it: quillmark " + input_name + " " +
                        std::string(BareName(input_name)) + ".lst";
    }
    Fatal(console, opened.refusal);
  }
  if (target == ListingTarget::kStandardOutput) console.MoveOrdinaryToErrorStream();
  OutputFile listing(std::move(opened.sink), threads.Output());
  if (mode_directive) {
    const std::string holder =
        !mode || mode->in_main ? "The main file" : "The include file " + mode->file;
    console.WriteLine(holder + " holds {$MODE}: read as /VERSION:5 (Free Pascal and Delphi).");
  }
  // Conditional code is evaluated as the compiler does, by default in dialect 5.
  std::unique_ptr<ConditionalState> conditions;
  if (run.EvaluatesConditions()) conditions = std::make_unique<ConditionalState>(defines);
  // Opened once the listing is, so that it cannot be a file the listing is written to.
  SourceStream source = OpenMainFile(
      SourceStreamContext{files, upper, run.include_on,
                          IncludeSearch{run.include_folders, run.dialect.FreePascalIncludeNames()},
                          conditions.get(), rules},
      main_row, console);

  ListingRun listing_run{
      console,
      run,
      printer,
      listing,
      source,
      services,
      threads,
      budget,
      std::string(FileNamePart(main_row.typed_value)),
      listing_name,
      console.IsTerminal(target == ListingTarget::kStandardOutput ? ConsoleStream::kStandardError
                                                                  : ConsoleStream::kStandardOutput),
      rules};
  return run.html ? WriteListing<HtmlForm>(listing_run) : WriteListing<PrintForm>(listing_run);
}

}  // namespace
}  // namespace quillmark
