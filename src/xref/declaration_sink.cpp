#include "xref/declaration_sink.h"

#include "declarations/token_feed.h"

namespace quillmark {

DeclarationSink::DeclarationSink(SymbolTable& symbols, const KeywordTable& keywords)
    : symbols_(symbols), keywords_(keywords), finder_(keywords) {}

void DeclarationSink::StartLine(int64_t number, std::string_view text) {
  // The table records line numbers in 32 bits.
  number_ = static_cast<uint32_t>(number);
  line_ = text;
  words_.clear();
  names_.clear();
  finder_.StartLine();
}

bool DeclarationSink::Identifier(const Token& token) {
  Keyword keyword = FeedToken(finder_, keywords_, token, line_);
  words_.push_back(Word{static_cast<uint32_t>(names_.size()),
                        static_cast<uint32_t>(token.name.size()), token.hash,
                        static_cast<uint32_t>(token.end), keyword});
  names_.append(token.name);
  return true;
}

void DeclarationSink::OtherToken(const Token& token) {
  FeedToken(finder_, keywords_, token, line_);
}

bool DeclarationSink::EndLine() {
  finder_.EndLine();
  for (size_t i = 0; i < words_.size(); ++i) {
    const Word& word = words_[i];
    // Reserved words record nothing in the table, which holds the same words.
    if (word.keyword != Keyword::kNone) continue;
    symbols_.Add(std::string_view(names_).substr(word.name_begin, word.name_length), word.hash,
                 number_, finder_.Declared(i));
    if (symbols_.Overflowed()) {
      stop_end_ = word.end;
      return false;
    }
  }
  return true;
}

}  // namespace quillmark
