#include "xref/report.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/string_sink.h"

namespace quillmark {

bool ReportRunStatistics(Console& console, ListingPages& pages, const SymbolTable& symbols,
                         int64_t lines_read, int64_t scan_start_free, bool list_on) {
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

/// References a piece of the report holds at least (but the last): enough to pay for its
/// set-up, few enough that the pieces of a round stay small in memory.
constexpr uint64_t kPieceReferences = uint64_t{1} << 16;
/// Identifiers whose references are counted in one task.
constexpr size_t kCountChunk = 4096;

/// Writes the entries of `ids`, each its name and then its numbers, onto `pages`.
void PrintEntries(ListingPages& pages, const SymbolTable& symbols, std::span<const uint32_t> ids,
                  int numbers_per_line) {
  OutputFile& out = pages.Out();
  // Sorted order is random in memory: fetch the entries a few names ahead, and their first
  // reference blocks once the entries are at hand.
  constexpr size_t kLinesAhead = 8;
  constexpr size_t kNameAhead = 2 * kLinesAhead;
  for (size_t k = 0; k < ids.size(); ++k) {
    if (k + kNameAhead < ids.size()) symbols.PrefetchName(ids[k + kNameAhead]);
    if (k + kLinesAhead < ids.size()) symbols.PrefetchLines(ids[k + kLinesAhead]);
    const uint32_t id = ids[k];
    out.Write(symbols.Name(id));
    SymbolTable::LineCursor cursor = symbols.Lines(id);
    uint32_t line;
    // Numbers still to go on the current line of numbers; a new line comes first.
    int room = 0;
    while (cursor.Next(line)) {
      if (room == 0) {
        out.EndLine();
        pages.CountPageLine();
        room = numbers_per_line;
      }
      out.NumberField8(line);
      --room;
    }
    out.EndLine();
    pages.CountPageLine();
  }
}

/// A run of entries formatted on its own, and where the pages stand when it starts.
struct Piece {
  size_t first;
  size_t last;
  ListingPages::Position start;
};

/// Cuts the entries into pieces of about kPieceReferences references, and finds where each
/// piece starts from the lines every entry before it takes.
std::vector<Piece> PlanPieces(const ListingPages& pages, const SymbolTable& symbols,
                              const std::vector<uint32_t>& ids, int numbers_per_line,
                              RunThreads& threads) {
  std::vector<uint32_t> references(ids.size());
  threads.ForEach((ids.size() + kCountChunk - 1) / kCountChunk, [&](size_t chunk) {
    size_t end = std::min(ids.size(), (chunk + 1) * kCountChunk);
    for (size_t k = chunk * kCountChunk; k < end; ++k) {
      SymbolTable::LineCursor cursor = symbols.Lines(ids[k]);
      uint32_t count = 0;
      for (uint32_t line; cursor.Next(line);) ++count;
      references[k] = count;
    }
  });
  std::vector<Piece> pieces;
  ListingPages::Position at = pages.Where();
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

}  // namespace

void PrintCrossReference(ListingPages& pages, const SymbolTable& symbols, int line_width,
                         RunThreads& threads) {
  OutputFile& out = pages.Out();
  pages.NewPage(pages.current_header);
  // A page too narrow for one 9-column number still gets one number a line.
  int numbers_per_line = line_width / 9;
  if (numbers_per_line < 1) numbers_per_line = 1;
  const std::vector<uint32_t> ids = symbols.SortedIdentifiers(threads);
  std::span<const uint32_t> all(ids);
  if (threads.Count() == 1) {
    PrintEntries(pages, symbols, all, numbers_per_line);
  } else {
    std::vector<Piece> pieces = PlanPieces(pages, symbols, ids, numbers_per_line, threads);
    // A round of pieces, one a thread, is formatted side by side, then written in order; the
    // rounds bound the memory the formatted pieces take. Each place of a round keeps its
    // buffers from round to round.
    struct Place {
      explicit Place(const ListingPages& listing)
          : text(std::make_shared<std::string>()),
            out(std::make_unique<StringSink>(text)),
            pages(out, listing.PageLength(), listing.LineWidth()) {
        pages.current_header = listing.current_header;
        pages.printed_date = listing.printed_date;
      }
      std::shared_ptr<std::string> text;
      OutputFile out;
      ListingPages pages;
    };
    std::vector<std::unique_ptr<Place>> places;
    for (int i = 0; i < threads.Count(); ++i) places.push_back(std::make_unique<Place>(pages));
    ListingPages::Position end = pages.Where();
    for (size_t round = 0; round < pieces.size(); round += places.size()) {
      size_t count = std::min(places.size(), pieces.size() - round);
      threads.ForEach(count, [&](size_t i) {
        const Piece& piece = pieces[round + i];
        Place& place = *places[i];
        place.text->clear();
        place.pages.MoveTo(piece.start);
        PrintEntries(place.pages, symbols, all.subspan(piece.first, piece.last - piece.first),
                     numbers_per_line);
        place.out.Flush();
        if (round + i + 1 == pieces.size()) end = place.pages.Where();
      });
      for (size_t i = 0; i < count; ++i) out.Write(*places[i]->text);
    }
    pages.MoveTo(end);
  }
  pages.PadPage();
  // Ends the line that the last CountPageLine began, so the page has its full body.
  out.EndLine();
}

}  // namespace quillmark
