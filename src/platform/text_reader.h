#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_stream.h"

namespace quillmark {

/// Reads a text file line by line, a large block at a time. A line ends at LF, CR LF or
/// a lone CR; a code 26 ends the file, also in the middle of its data. Lines are kept whole.
class TextReader {
 public:
  /// The code that ends a text file wherever it stands.
  static constexpr char kEndOfFile = 26;

  /// `watched`: a byte that ReadLine notes in each line it reads, as it looks for the line's
  /// end (LineHoldsWatched), so that a caller need not look at every line again.
  explicit TextReader(std::unique_ptr<ByteSource> source, char watched = '\0');

  /// True when no data is left or the next character is a code 26.
  bool AtEnd() {
    // Asked before every line: most times a byte is at hand, and it is no code 26.
    if (!ended_ && begin_ < end_ && buffer_[begin_] != kEndOfFile) return false;
    return AtEndAfterFill();
  }
  /// A line's bytes are followed by at least this many readable bytes (of any value), so that
  /// a tokenizer may load a block of them at once without testing for the line's end first.
  static constexpr size_t kLinePadding = 16;

  /// Reads the next line, without its end; the view stays valid until the next call. Empty
  /// when the file has ended: AtEnd tells that apart from an empty line. Returned in
  /// registers, so that a caller can use it at once without waiting for it to be stored.
  std::string_view ReadLine();
  /// True when the line read last holds the watched byte.
  bool LineHoldsWatched() const { return line_holds_watched_; }
  /// Reads lines as ReadLine does, as long as each lies whole in the block at hand: appends
  /// each line's bytes to `text` and then the size of `text` to `ends`, until a line that
  /// holds the watched byte is read, `text` holds `goal` bytes or `most` lines are read.
  /// Leaves to ReadLine a line that runs past the block, one whose CR ends the block, and a
  /// code 26. Returns the lines read; the last is LastLine(), valid as ReadLine's line is.
  size_t ReadLines(std::string& text, std::vector<size_t>& ends, size_t goal, size_t most);
  std::string_view LastLine() const { return last_line_; }

 private:
  /// AtEnd when the buffer may have to be filled first.
  bool AtEndAfterFill();
  /// Makes at least one unread byte available unless the source is exhausted.
  bool Fill();
  /// The bytes the buffer holds for data, the padding left out.
  size_t Capacity() const;

  std::unique_ptr<ByteSource> source_;
  char watched_;
  bool line_holds_watched_ = false;
  std::string_view last_line_;  // of ReadLines
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool source_done_ = false;
  bool ended_ = false;  // a code 26 was met
};

}  // namespace quillmark
