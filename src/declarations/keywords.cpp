/*
 * Builds one dialect's reserved words into an open-addressed table, probed in the order Find
 * repeats.
 */
#include "declarations/keywords.h"

#include "base/identifier_name.h"

namespace quillmark {

KeywordTable::KeywordTable(Dialect dialect) : dialect_(dialect) {
  for (const ReservedWord& row : ReservedWordRows()) {
    if ((row.dialects & dialect.Bit()) == 0) continue;
    uint32_t hash = HashName(row.word);
    // A taken slot passes the word on, 255 to 0; free slots always remain.
    uint32_t slot = hash & kMask;
    while (!entries_[slot].word.empty()) slot = (slot + 1) & kMask;
    entries_[slot] = Entry{row.word, hash, row.keyword};
  }
}

}  // namespace quillmark
