#include "xref/declaration_sink.h"

namespace quillmark {

DeclarationSink::DeclarationSink(SymbolTable& symbols, const KeywordTable& keywords,
                                 bool keep_marks)
    : symbols_(symbols), keywords_(keywords), finder_(keywords), keep_marks_(keep_marks) {}

void DeclarationSink::StartLine(int64_t number, std::string_view text, bool enter) {
  // The table records line numbers in 32 bits.
  number_ = static_cast<uint32_t>(number);
  line_ = text;
  entering_ = enter;
  room_left_ = true;
  words_.clear();
  word_marks_.clear();
  names_.clear();
  marks_.clear();
  finder_.StartLine();
}

bool DeclarationSink::EndLine() {
  finder_.EndLine();
  const bool marks = symbols_.Marks();
  if (!marks) {
    // The names went to the table as they came; the declarations are marked now.
    if (keep_marks_) {
      for (size_t i = 0; i < word_marks_.size(); ++i) {
        if (finder_.Declared(i)) marks_[word_marks_[i]].style = MarkStyle::kDeclaration;
      }
    }
    return room_left_ || !entering_;
  }
  for (size_t i = 0; i < words_.size(); ++i) {
    Word& word = words_[i];
    if (word.keyword != Keyword::kNone) continue;
    const bool declared = finder_.Declared(i);
    // A table with marks takes the line's names once their declarations are known.
    if (entering_ && room_left_) {
      std::string_view name = std::string_view(names_).substr(word.name_begin, word.name_length);
      if (word.escaped) {
        symbols_.AddEscaped(name, word.hash, number_, declared);
      } else {
        symbols_.Add(name, word.hash, number_, declared);
      }
      word.entered = true;
      Spent(word.end);
    }
    if (!keep_marks_) {
      if (!room_left_) break;
      continue;
    }
    TextMark& mark = marks_[word.mark];
    if (declared) mark.style = MarkStyle::kDeclaration;
    // A name that is not in the table has no entry to link to.
    if (word.entered) mark.link_length = word.name_length;
  }
  return room_left_ || !entering_;
}

}  // namespace quillmark
