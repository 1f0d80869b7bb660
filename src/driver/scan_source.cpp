#include "driver/scan_source.h"

#include "platform/text_reader.h"
#include "xref/cross_reference_sink.h"

namespace quillmark {

static_assert(TextReader::kLinePadding >= Tokenizer::kLinePadding,
              "the tokenizer reads ahead of each line's end");

bool ScanSource(SourceStream& source, Tokenizer& tokenizer, SymbolTable& symbols,
                int64_t last_line) {
  CrossReferenceSink sink(symbols);
  SourceLine line;
  bool numbered = true;
  // A line scanned to its end, the last identifier at its very end included, lets the
  // reading take its next step before the budget is looked at again.
  for (SourceStep step = source.Step(line); step != SourceStep::kEnd && !symbols.Overflowed();
       step = source.Step(line)) {
    if (step != SourceStep::kLine) continue;
    if (line.number > last_line) {
      numbered = false;
      break;
    }
    sink.SetLine(line.number);
    if (!tokenizer.ScanLine(line.scan, sink)) break;
  }
  symbols.Flush();
  return numbered;
}

bool ScanSourceForDeclarations(SourceStream& source, Tokenizer& tokenizer, DeclarationSink& sink,
                               SymbolTable& symbols, int64_t last_line,
                               ScannedLineListener* lines) {
  SourceLine line;
  bool numbered = true;
  for (SourceStep step = source.Step(line); step != SourceStep::kEnd; step = source.Step(line)) {
    if (symbols.Overflowed()) {
      // The reading took its one more step: a line read then is listed, not entered.
      if (step == SourceStep::kLine && lines != nullptr && line.number <= last_line) {
        sink.StartLine(line.number, line.scan, false);
        tokenizer.ScanLine(line.scan, sink);
        sink.EndLine();
        lines->LineScanned(line, sink.Marks());
      }
      break;
    }
    if (step != SourceStep::kLine) continue;
    if (line.number > last_line) {
      numbered = false;
      break;
    }
    sink.StartLine(line.number, line.scan);
    // False only for a code 26 between tokens, which ends the input.
    bool whole = tokenizer.ScanLine(line.scan, sink);
    bool room = sink.EndLine();
    if (lines != nullptr) lines->LineScanned(line, sink.Marks());
    if (!whole || (!room && sink.StoppedInsideLine())) break;
  }
  symbols.Flush();
  return numbered;
}

}  // namespace quillmark
