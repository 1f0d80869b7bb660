#pragma once

#include "listing/source_listing.h"
#include "source/source_stream.h"
#include "tokenizer/tokenizer.h"
#include "xref/declaration_sink.h"
#include "xref/symbol_table.h"

namespace quillmark {

/// Reads the source and enters the identifiers of every line into the symbol table, until
/// the input ends, a code 26 between tokens ends it, or the table's budget runs low. The
/// budget is looked at after each identifier and before each step of the reading but the
/// first: a scan that stops inside a line leaves the rest of it and reads nothing more, one
/// that stops after the line's last byte has let the reading take one more step (the next
/// line, or the start or end of an include file). Every identifier is entered on return.
/// False when a line numbered past `last_line` came: none of it is entered, nor anything
/// after it, since the table could not number it.
bool ScanSource(SourceStream& source, Tokenizer& tokenizer, SymbolTable& symbols,
                int64_t last_line = SymbolTable::kLastLine);

/// ScanSource for a run that wants to know where names are declared: every token of a line
/// goes to the sink, which enters the line's identifiers at its end. It stops where
/// ScanSource stops, and gives what it gives. `lines`, when given, is told of each line with
/// its marks once it is scanned, also of a line read after the scan stopped (its tokens
/// marked, none entered), so that it lists what ScanSource's listeners list.
bool ScanSourceForDeclarations(SourceStream& source, Tokenizer& tokenizer, DeclarationSink& sink,
                               SymbolTable& symbols, int64_t last_line = SymbolTable::kLastLine,
                               ScannedLineListener* lines = nullptr);

}  // namespace quillmark
