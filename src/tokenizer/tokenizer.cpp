#include "tokenizer/tokenizer.h"

namespace quillmark {

Tokenizer::Tokenizer(const UpperTable& upper) : upper_(upper.Map()), classes_(upper_) {}

fast_scan::PlainIdentifier Tokenizer::ReadIdentifier(const unsigned char* at, size_t size,
                                                     char* name) const {
  // The name is hashed as it is collected, and stored a word at a time.
  NameHasher hasher;
  uint64_t word = 0;
  size_t length = 0;
  size_t i = 0;
  do {
    word |= static_cast<uint64_t>(upper_[at[i]]) << (8 * (length % 8));
    ++i;
    if (++length % 8 == 0) {
      StoreNameWord(name + length - 8, word);
      hasher.Add(word);
      word = 0;
    }
  } while (i < size && (classes_[at[i]] & ByteClasses::kGoesOnIdentifier) != 0 &&
           length < kNameCapacity);
  while (i < size && (classes_[at[i]] & ByteClasses::kGoesOnIdentifier) != 0) ++i;
  if (length % 8 != 0) {
    StoreNameWord(name + length / 8 * 8, word);
    hasher.Add(word);
  }
  return fast_scan::PlainIdentifier{i, static_cast<uint32_t>(length), hasher.Finish(length)};
}

}  // namespace quillmark
