#pragma once

// The tokenizer's steps over lines of plain ASCII, where bytes can be judged by their value
// alone: finding the next token, finding the end of a string or comment, and reading an
// identifier. With SSE2 (and the build's
// QUILLMARK_SIMD switch on) they take sixteen bytes a step; otherwise a byte at a time.
// Both read up to sixteen bytes past the place they look at: a line must be followed by
// that many readable bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/identifier_name.h"

#if defined(QUILLMARK_SIMD) && QUILLMARK_SIMD && defined(__SSE2__)
#define QUILLMARK_FAST_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace quillmark::fast_scan {

/// The readable bytes a line must be followed by.
inline constexpr size_t kLookahead = 16;

/// True when the steps below take sixteen bytes at a time in this build.
#if defined(QUILLMARK_FAST_SCAN_SSE2)
inline constexpr bool kSixteenAtATime = true;
#else
inline constexpr bool kSixteenAtATime = false;
#endif

// kObjectPascal: the token rules of dialect 5, where the bytes from 128 up are those of
// letters, and "&" starts a token.

inline bool IsPlainLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
template <bool kObjectPascal>
inline bool GoesOnPlainIdentifier(unsigned char c) {
  return IsPlainLower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         (kObjectPascal && c >= 128);
}
template <bool kObjectPascal>
inline bool StartsPlainToken(unsigned char c) {
  return IsPlainLower(c) || (c >= 'A' && c <= 'Z') || c == '_' || c == '\'' || c == '$' ||
         c == '{' || c == '(' || c == '/' || c == 26 || (kObjectPascal && (c == '&' || c >= 128));
}

#if defined(QUILLMARK_FAST_SCAN_SSE2)
/// Marks the bytes from `low` to `high`; bytes of 128 and more count as negative and fall
/// outside every range.
inline __m128i InRange(__m128i bytes, char low, char high) {
  return _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8(static_cast<char>(low - 1))),
                       _mm_cmplt_epi8(bytes, _mm_set1_epi8(static_cast<char>(high + 1))));
}
#endif

/// A byte of at[i, size) at or before the first one that starts a token: a letter, "_",
/// "'", "$", "{", "(", "/" or code 26, and with kObjectPascal "&" or a byte from 128 up;
/// `size` when none does. The sixteen-byte steps also stop at "%" and "&", which begin no
/// token of the older dialects: the caller takes them for the symbols they are.
template <bool kObjectPascal>
[[gnu::always_inline]] inline size_t NextTokenStart(const unsigned char* at, size_t i,
                                                    size_t size) {
#if defined(QUILLMARK_FAST_SCAN_SSE2)
  for (; i < size; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    // A-Z and a-z as one range once bit 5 is set; "$" to "(" are "$", "%", "&", "'", "(".
    __m128i starts =
        _mm_or_si128(_mm_or_si128(InRange(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), 'a', 'z'),
                                  InRange(bytes, '$', '(')),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8('{'))),
                                  _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8(26)))));
    if constexpr (kObjectPascal) {
      // The bytes from 128 up carry their own top bit into the mask.
      starts = _mm_or_si128(starts, bytes);
    }
    if (int mask = _mm_movemask_epi8(starts)) {
      return std::min(size, i + static_cast<size_t>(__builtin_ctz(mask)));
    }
  }
  return size;
#else
  while (i < size && !StartsPlainToken<kObjectPascal>(at[i])) ++i;
  return i;
#endif
}

/// The first byte of at[i, size) that is `stop` or code 26, `size` when none is: where a
/// string or comment body ends.
[[gnu::always_inline]] inline size_t NextStop(const unsigned char* at, size_t i, size_t size,
                                              char stop) {
#if defined(QUILLMARK_FAST_SCAN_SSE2)
  const __m128i stops = _mm_set1_epi8(stop);
  const __m128i end = _mm_set1_epi8(26);
  for (; i < size; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, stops), _mm_cmpeq_epi8(bytes, end));
    if (int mask = _mm_movemask_epi8(found)) {
      return std::min(size, i + static_cast<size_t>(__builtin_ctz(mask)));
    }
  }
  return size;
#else
  while (i < size && at[i] != static_cast<unsigned char>(stop) && at[i] != 26) ++i;
  return i;
#endif
}

/// The first byte of at[i, size) that is `first`, `second` or code 26, `size` when none is:
/// where a nested comment opens again or ends.
[[gnu::always_inline]] inline size_t NextStop2(const unsigned char* at, size_t i, size_t size,
                                               char first, char second) {
#if defined(QUILLMARK_FAST_SCAN_SSE2)
  const __m128i firsts = _mm_set1_epi8(first);
  const __m128i seconds = _mm_set1_epi8(second);
  const __m128i end = _mm_set1_epi8(26);
  for (; i < size; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, firsts), _mm_cmpeq_epi8(bytes, seconds)),
                     _mm_cmpeq_epi8(bytes, end));
    if (int mask = _mm_movemask_epi8(found)) {
      return std::min(size, i + static_cast<size_t>(__builtin_ctz(mask)));
    }
  }
  return size;
#else
  while (i < size && at[i] != static_cast<unsigned char>(first) &&
         at[i] != static_cast<unsigned char>(second) && at[i] != 26) {
    ++i;
  }
  return i;
#endif
}

/// The first byte of at[i, size) that may open a string or a comment ("'", "{", "(", "/") or
/// is code 26, `size` when none is: all that the reading must see of a line to know which
/// "{$" is a directive.
[[gnu::always_inline]] inline size_t NextLexicalStop(const unsigned char* at, size_t i,
                                                     size_t size) {
#if defined(QUILLMARK_FAST_SCAN_SSE2)
  for (; i < size; i += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8('{'))),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('(')),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8('/'))),
                                  _mm_cmpeq_epi8(bytes, _mm_set1_epi8(26))));
    if (int mask = _mm_movemask_epi8(found)) {
      return std::min(size, i + static_cast<size_t>(__builtin_ctz(mask)));
    }
  }
  return size;
#else
  while (i < size && at[i] != '\'' && at[i] != '{' && at[i] != '(' && at[i] != '/' && at[i] != 26) {
    ++i;
  }
  return i;
#endif
}

/// What ReadIdentifier found.
struct PlainIdentifier {
  size_t consumed;  ///< the bytes of the identifier, also those beyond its significant ones
  uint32_t length;  ///< its significant bytes, upper-cased into the name room
  uint32_t hash;    ///< HashName of those
  bool beyond_ascii = false;  ///< kObjectPascal: some of them are 128 or more, left as they are
};

/// Reads the identifier that starts at at[0] (size > 0) of a plain ASCII line: its first
/// kNameCapacity bytes go upper-cased into `name` (kNameRoom bytes), followed by zeros to the
/// end of their last word.
template <bool kObjectPascal>
[[gnu::always_inline]] inline PlainIdentifier ReadIdentifier(const unsigned char* at, size_t size,
                                                             char* name) {
  size_t length = 0;
  size_t i = 0;
  [[maybe_unused]] unsigned beyond_ascii = 0;
#if defined(QUILLMARK_FAST_SCAN_SSE2)
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  for (;;) {
    // The bytes past the line's end are readable but not taken.
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    __m128i lower = InRange(bytes, 'a', 'z');
    __m128i name_char = _mm_or_si128(
        _mm_or_si128(lower, InRange(bytes, 'A', 'Z')),
        _mm_or_si128(InRange(bytes, '0', '9'), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('_'))));
    if constexpr (kObjectPascal)
      name_char = _mm_or_si128(name_char, _mm_cmplt_epi8(bytes, _mm_setzero_si128()));
    auto run =
        static_cast<size_t>(__builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(name_char))));
    size_t taken = std::min({run, size - i, kNameCapacity - length});
    if constexpr (kObjectPascal) {
      beyond_ascii |= static_cast<unsigned>(_mm_movemask_epi8(bytes)) & ((1u << taken) - 1);
    }
    __m128i upper = _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
    // Zeros after the name fill its last word, as the hash wants it.
    __m128i keep = _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(taken)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(name + length), _mm_and_si128(upper, keep));
    length += taken;
    i += taken;
    if (taken < 16) break;
  }
  NameHasher hasher;
  for (size_t word = 0; word < length; word += 8) {
    uint64_t bytes;
    std::memcpy(&bytes, name + word, sizeof bytes);
    hasher.Add(bytes);
  }
#else
  NameHasher hasher;
  uint64_t word = 0;
  do {
    unsigned char c = at[i++];
    if (IsPlainLower(c)) c = static_cast<unsigned char>(c - 32);
    beyond_ascii |= c & 0x80u;
    word |= static_cast<uint64_t>(c) << (8 * (length % 8));
    if (++length % 8 == 0) {
      StoreNameWord(name + length - 8, word);
      hasher.Add(word);
      word = 0;
    }
  } while (i < size && GoesOnPlainIdentifier<kObjectPascal>(at[i]) && length < kNameCapacity);
  if (length % 8 != 0) {
    StoreNameWord(name + length / 8 * 8, word);
    hasher.Add(word);
  }
#endif
  // Beyond the significant bytes.
  while (i < size && GoesOnPlainIdentifier<kObjectPascal>(at[i])) ++i;
  return PlainIdentifier{i, static_cast<uint32_t>(length), hasher.Finish(length),
                         kObjectPascal && beyond_ascii != 0};
}

}  // namespace quillmark::fast_scan
