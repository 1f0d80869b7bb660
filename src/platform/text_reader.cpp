#include "platform/text_reader.h"

#include <array>
#include <cstring>

#if defined(QUILLMARK_SIMD) && QUILLMARK_SIMD && defined(__SSE2__)
#define QUILLMARK_LINE_STOPS_SSE2 1
#include <emmintrin.h>
#endif

namespace quillmark {
namespace {
constexpr size_t kBlockSize = 256 * 1024;
constexpr char kEndOfFile = TextReader::kEndOfFile;

constexpr std::array<bool, 256> MakeLineStops() {
  std::array<bool, 256> stops{};
  stops['\n'] = stops['\r'] = stops[static_cast<unsigned char>(kEndOfFile)] = true;
  return stops;
}
// One lookup a byte finds the end of a line.
constexpr std::array<bool, 256> kLineStops = MakeLineStops();

/// The first line stop in data[scan, end), or `end`; `watched` is set when a byte before it
/// is `byte`.
[[gnu::always_inline]] inline size_t FindLineStop(const char* data, size_t scan, size_t end,
                                                  char byte, bool& watched) {
#if defined(QUILLMARK_LINE_STOPS_SSE2)
  // Sixteen bytes a step: lines are short, and this runs over every byte of the input.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i eof = _mm_set1_epi8(kEndOfFile);
  const __m128i look_for = _mm_set1_epi8(byte);
  for (; scan + 16 <= end; scan += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + scan));
    __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr)),
                                 _mm_cmpeq_epi8(bytes, eof));
    auto seen = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, look_for)));
    if (auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops))) {
      // The bits below the first stop, and none beyond it.
      watched |= (seen & ((mask & -mask) - 1)) != 0;
      return scan + static_cast<size_t>(__builtin_ctz(mask));
    }
    watched |= seen != 0;
  }
#endif
  for (; scan < end && !kLineStops[static_cast<unsigned char>(data[scan])]; ++scan) {
    watched |= data[scan] == byte;
  }
  return scan;
}
}  // namespace

TextReader::TextReader(std::unique_ptr<ByteSource> source, char watched)
    : source_(std::move(source)), watched_(watched), buffer_(kBlockSize + kLinePadding) {}

size_t TextReader::Capacity() const { return buffer_.size() - kLinePadding; }

bool TextReader::Fill() {
  if (begin_ < end_) return true;
  begin_ = end_ = 0;
  while (!source_done_ && end_ == 0) {
    size_t got = source_->Read(buffer_.data(), Capacity());
    if (got == 0) source_done_ = true;
    end_ = got;
  }
  return end_ > 0;
}

bool TextReader::AtEndAfterFill() {
  if (ended_) return true;
  if (!Fill()) return true;
  if (buffer_[begin_] == kEndOfFile) ended_ = true;
  return ended_;
}

size_t TextReader::ReadLines(std::string& text, std::vector<size_t>& ends, size_t goal,
                             size_t most) {
  const char* data = buffer_.data();
  size_t count = 0;
  while (count < most && text.size() < goal && !ended_ && begin_ < end_ &&
         data[begin_] != kEndOfFile) {
    bool watched = false;
    const size_t stop = FindLineStop(data, begin_, end_, watched_, watched);
    if (stop == end_ || data[stop] == kEndOfFile) break;
    size_t next = stop + 1;
    if (data[stop] == '\r') {
      if (next == end_) break;
      if (data[next] == '\n') ++next;
    }
    last_line_ = std::string_view(data + begin_, stop - begin_);
    text.append(last_line_);
    ends.push_back(text.size());
    line_holds_watched_ = watched;
    begin_ = next;
    ++count;
    if (watched) break;
  }
  return count;
}

std::string_view TextReader::ReadLine() {
  line_holds_watched_ = false;
  if (AtEnd()) return {};
  size_t scan = begin_;
  bool watched = false;  // a local, which the scan keeps in a register
  for (;;) {
    scan = FindLineStop(buffer_.data(), scan, end_, watched_, watched);
    if (scan < end_ || source_done_) break;
    // The line runs past the block: move it to the front, growing the buffer for long lines.
    size_t kept = end_ - begin_;
    if (begin_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
    } else if (kept == Capacity()) {
      buffer_.resize(Capacity() * 2 + kLinePadding);
    }
    scan -= begin_;
    begin_ = 0;
    end_ = kept;
    size_t got = source_->Read(buffer_.data() + end_, Capacity() - end_);
    if (got == 0) source_done_ = true;
    end_ += got;
  }
  size_t line_end = scan;
  char terminator = scan < end_ ? buffer_[scan] : 0;
  if (terminator == kEndOfFile) {
    ended_ = true;
  } else if (terminator == '\r' || terminator == '\n') {
    ++scan;
    if (terminator == '\r') {
      if (scan == end_ && !source_done_) {
        // Peek across the block end for the LF of a CR LF pair, keeping the line in place.
        size_t kept = end_ - begin_;
        if (begin_ > 0) std::memmove(buffer_.data(), buffer_.data() + begin_, kept);
        if (kept == Capacity()) buffer_.resize(Capacity() * 2 + kLinePadding);
        line_end -= begin_;
        scan -= begin_;
        begin_ = 0;
        end_ = kept;
        size_t got = source_->Read(buffer_.data() + end_, Capacity() - end_);
        if (got == 0) source_done_ = true;
        end_ += got;
      }
      if (scan < end_ && buffer_[scan] == '\n') ++scan;
    }
  }
  std::string_view line(buffer_.data() + begin_, line_end - begin_);
  begin_ = scan;
  line_holds_watched_ = watched;
  return line;
}

}  // namespace quillmark
