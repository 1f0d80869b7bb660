#include "xref/report.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/string_sink.h"

namespace quillmark {

template <class Form>
bool ReportRunStatistics(Console& console, BasicListingPages<Form>& pages,
                         const SymbolTable& symbols, int64_t lines_read, int64_t scan_start_free,
                         bool list_on) {
  if (symbols.Overflowed()) {
    console.Error("Symbol Table Overflow");
    return false;
  }
  console.WriteLine(std::to_string(lines_read) + " lines read from input file.");
  console.WriteLine(std::to_string(symbols.IdentifierCount()) + " identifiers processed.");
  int64_t free_now = symbols.Free();
  console.WriteLine(std::to_string(scan_start_free - free_now) + " bytes used, " +
                    std::to_string(free_now) + " free.");
  if (list_on) pages.PadPage();
  return true;
}

namespace {

/// Sorted order is random in memory: a walk over the entries in that order, at `k` of the
/// `end` it goes to, fetches the entries a few names ahead, and their first reference blocks
/// once the entries are at hand. Always inlined: otherwise GCC 12 loses the prefetches.
[[gnu::always_inline]] inline void FetchAhead(const SymbolTable& symbols,
                                              std::span<const uint32_t> ids, size_t k, size_t end) {
  constexpr size_t kLinesAhead = 8;
  constexpr size_t kNameAhead = 2 * kLinesAhead;
  if (k + kNameAhead < end) symbols.PrefetchName(ids[k + kNameAhead]);
  if (k + kLinesAhead < end) symbols.PrefetchLines(ids[k + kLinesAhead]);
}

/// The entries of the cross-reference; with marks, also the identifiers that occur only
/// where they are declared, in their order.
template <bool kMarks, class Form>
std::vector<uint32_t> PrintEntries(BasicListingPages<Form>& pages, const SymbolTable& symbols,
                                   std::span<const uint32_t> ids, int numbers_per_line) {
  Form& out = pages.form();
  std::vector<uint32_t> unused;
  for (size_t k = 0; k < ids.size(); ++k) {
    FetchAhead(symbols, ids, k, ids.size());
    const uint32_t id = ids[k];
    out.EntryName(symbols.Name(id));
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    uint32_t line;
    bool declared = false;
    // Numbers still to go on the current line of numbers; a new line comes first.
    int room = 0;
    while (kMarks ? cursor.Next(line, declared) : cursor.Next(line)) {
      if (room == 0) {
        out.EndLine();
        pages.CountPageLine();
        room = numbers_per_line;
      }
      out.LineField(line, declared);
      --room;
    }
    out.EndLine();
    pages.CountPageLine();
    if (kMarks && !symbols.Used(id)) unused.push_back(id);
  }
  return unused;
}

/// References a piece of the report holds at least (but the last): enough to pay for its
/// set-up, few enough that the pieces of a round stay small in memory.
constexpr uint64_t kPieceReferences = uint64_t{1} << 14;
/// Identifiers from which the report is formatted in pieces.
constexpr size_t kPiecesFrom = 16384;
/// Threads from which the report is formatted in pieces: with two, the writer's thread
/// already takes the second processor, and counting the references costs more than the
/// pieces save.
constexpr int kPiecesThreads = 3;
/// Identifiers whose references are counted in one task.
constexpr size_t kCountChunk = 4096;

/// A run of entries formatted on its own, and where the pages stand when it starts.
struct Piece {
  size_t first;
  size_t last;
  PagePosition start;
};

/// Cuts the entries into pieces of about kPieceReferences references, and finds where each
/// piece starts from the lines every entry before it takes.
template <class Form>
std::vector<Piece> PlanPieces(const BasicListingPages<Form>& pages, const SymbolTable& symbols,
                              std::span<const uint32_t> ids, int numbers_per_line,
                              RunThreads& threads) {
  std::vector<uint32_t> references(ids.size());
  const bool marks = symbols.Marks();
  threads.ForEach((ids.size() + kCountChunk - 1) / kCountChunk, [&](size_t chunk) {
    size_t end = std::min(ids.size(), (chunk + 1) * kCountChunk);
    for (size_t k = chunk * kCountChunk; k < end; ++k) {
      FetchAhead(symbols, ids, k, end);
      SymbolTable::LineCursor cursor = symbols.Lines(ids[k]);
      uint32_t count = 0;
      uint32_t line;
      bool declared;
      while (marks ? cursor.Next(line, declared) : cursor.Next(line)) ++count;
      references[k] = count;
    }
  });
  std::vector<Piece> pieces;
  PagePosition at = pages.Where();
  uint64_t held = 0;
  for (size_t k = 0; k < ids.size(); ++k) {
    if (pieces.empty() || held >= kPieceReferences) {
      if (!pieces.empty()) pieces.back().last = k;
      pieces.push_back(Piece{k, ids.size(), at});
      held = 0;
    }
    held += references[k];
    // The name's line and then one line for every numbers_per_line numbers.
    int64_t lines =
        1 + (static_cast<int64_t>(references[k]) + numbers_per_line - 1) / numbers_per_line;
    at = pages.After(at, lines);
  }
  return pieces;
}

/// The entries, formatted in pieces side by side; returns the names that occur only where
/// they are declared, in their order, when the table keeps marks.
template <bool kMarks, class Form>
std::vector<uint32_t> PrintEntriesInPieces(BasicListingPages<Form>& pages,
                                           const SymbolTable& symbols,
                                           std::span<const uint32_t> ids, int numbers_per_line,
                                           RunThreads& threads) {
  constexpr bool kHtml = std::is_same_v<Form, HtmlForm>;
  std::vector<Piece> pieces = PlanPieces(pages, symbols, ids, numbers_per_line, threads);
  if (pieces.size() < 2) return PrintEntries<kMarks>(pages, symbols, ids, numbers_per_line);
  // A round of pieces, one a thread, is formatted side by side, then written in order; the
  // rounds bound the memory the formatted pieces take. Each place of a round keeps its
  // buffers from round to round.
  struct Place {
    explicit Place(const BasicListingPages<Form>& listing)
        : text(std::make_shared<std::string>()),
          out(std::make_unique<StringSink>(text)),
          pages(PagesLike<Form>(out, listing)) {
      pages.current_header = listing.current_header;
      pages.printed_date = listing.printed_date;
    }
    std::shared_ptr<std::string> text;
    OutputFile out;
    BasicListingPages<Form> pages;
    std::vector<uint32_t> unused;
  };
  std::vector<std::unique_ptr<Place>> places;
  const size_t place_count = std::min(pieces.size(), static_cast<size_t>(threads.Count()));
  for (size_t i = 0; i < place_count; ++i) places.push_back(std::make_unique<Place>(pages));
  std::vector<uint32_t> unused;
  const int64_t first_page = pages.Where().page_number;
  PagePosition end = pages.Where();
  HtmlPageState end_state;
  if constexpr (kHtml) end_state = pages.form().PageState();
  const HtmlPageState first_state = end_state;
  for (size_t round = 0; round < pieces.size(); round += places.size()) {
    size_t count = std::min(places.size(), pieces.size() - round);
    threads.ForEach(count, [&](size_t i) {
      const Piece& piece = pieces[round + i];
      Place& place = *places[i];
      place.text->clear();
      place.pages.MoveTo(piece.start);
      if constexpr (kHtml) {
        // Every page of the report opens with its header, one HTML page each.
        place.pages.form().SetPageState(
            HtmlPageState{true, first_state.pages + piece.start.page_number - first_page});
      }
      place.unused = PrintEntries<kMarks>(place.pages, symbols,
                                          ids.subspan(piece.first, piece.last - piece.first),
                                          numbers_per_line);
      place.out.Flush();
      if (round + i + 1 == pieces.size()) {
        end = place.pages.Where();
        if constexpr (kHtml) end_state = place.pages.form().PageState();
      }
    });
    for (size_t i = 0; i < count; ++i) {
      pages.form().Out().Write(*places[i]->text);
      if constexpr (kHtml) pages.form().TakeLetters(places[i]->pages.form());
      unused.insert(unused.end(), places[i]->unused.begin(), places[i]->unused.end());
    }
  }
  pages.MoveTo(end);
  if constexpr (kHtml) pages.form().SetPageState(end_state);
  return unused;
}

/// The entries, in pieces side by side where the threads allow it.
template <bool kMarks, class Form>
std::vector<uint32_t> PrintAllEntries(BasicListingPages<Form>& pages, const SymbolTable& symbols,
                                      std::span<const uint32_t> ids, int numbers_per_line,
                                      RunThreads& threads) {
  // A small report is written before the threads would pay.
  if (threads.Count() >= kPiecesThreads && ids.size() >= kPiecesFrom) {
    return PrintEntriesInPieces<kMarks>(pages, symbols, ids, numbers_per_line, threads);
  }
  return PrintEntries<kMarks>(pages, symbols, ids, numbers_per_line);
}

/// After the entries: the names that occur only where they are declared, each with the
/// first line that declares it, the numbers in one column.
template <class Form>
void PrintUnused(BasicListingPages<Form>& pages, const SymbolTable& symbols,
                 const std::vector<uint32_t>& unused, int line_width) {
  Form& out = pages.form();
  out.EndLine();
  pages.CountPageLine();
  if (unused.empty()) {
    out.SectionTitle(Section::kUnused, "Names declared and never used: none");
    out.EndLine();
    pages.CountPageLine();
    return;
  }
  out.SectionTitle(Section::kUnused, "Names declared and never used:");
  out.EndLine();
  pages.CountPageLine();
  size_t column = 0;
  for (uint32_t id : unused) column = std::max(column, symbols.Name(id).size());
  column = std::min(column, static_cast<size_t>(std::max(line_width - 8, 0)));
  for (uint32_t id : unused) {
    std::string_view name = symbols.Name(id);
    out.NameReference(name);
    out.Spaces(static_cast<int64_t>(column) - static_cast<int64_t>(name.size()));
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    uint32_t line = 0;
    bool declared;
    cursor.Next(line, declared);
    out.LineField(line, false);
    out.EndLine();
    pages.CountPageLine();
  }
}

}  // namespace

template <class Form>
void PrintCrossReference(BasicListingPages<Form>& pages, const SymbolTable& symbols, int line_width,
                         RunThreads& threads) {
  pages.form().BeginSection(Section::kCrossReference);
  pages.NewPage(pages.current_header);
  // A page too narrow for one 9-column number still gets one number a line.
  int numbers_per_line = line_width / 9;
  if (numbers_per_line < 1) numbers_per_line = 1;
  const SortedIds ids = symbols.SortedIdentifiers(threads);
  if (symbols.Marks()) {
    PrintUnused(pages, symbols,
                PrintAllEntries<true>(pages, symbols, ids, numbers_per_line, threads), line_width);
  } else {
    PrintAllEntries<false>(pages, symbols, ids, numbers_per_line, threads);
  }
  pages.PadPage();
  // Ends the line that the last CountPageLine began, so the page has its full body.
  pages.form().EndLine();
}

void WriteNameTargets(HtmlForm& form, const SymbolTable& symbols) {
  std::vector<std::string_view> names;
  for (uint32_t id : symbols.SortedIdentifiers()) names.push_back(symbols.Name(id));
  form.NameTargets(names);
}

template bool ReportRunStatistics(Console&, ListingPages&, const SymbolTable&, int64_t, int64_t,
                                  bool);
template bool ReportRunStatistics(Console&, HtmlListingPages&, const SymbolTable&, int64_t, int64_t,
                                  bool);
template void PrintCrossReference(ListingPages&, const SymbolTable&, int, RunThreads&);
template void PrintCrossReference(HtmlListingPages&, const SymbolTable&, int, RunThreads&);

}  // namespace quillmark
