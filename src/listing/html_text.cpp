/*
 * Turns the bytes of a listing into HTML text and into ids, by tables of one entry a byte that are
 * built at compile time. kNeeds sorts the bytes for text: WriteHtmlText and AppendHtmlAscii copy,
 * replace or decode by it, and IsPlainHtml tells beforehand whether there is anything to do. Its
 * SSE2 path finds the same bytes by arithmetic, so a change to kNeeds has to be made there too.
 * kPlainInId does the same work for ids, in IsPlainName and WriteNameId.
 */
#include "listing/html_text.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/utf8.h"

#if defined(QUILLMARK_SIMD) && QUILLMARK_SIMD && defined(__SSE2__)
#include <emmintrin.h>
#define QUILLMARK_HTML_SSE2 1
#endif

namespace quillmark {
namespace {

// The code points of code page 437 from 128 on.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The code points of Windows-1252 from 128 to 159; from 160 on they are the bytes' own. The
// five bytes without a character are U+FFFD.
constexpr char16_t kCp1252Low[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

/// A code point as UTF-8.
struct Encoded {
  // Four bytes are the longest UTF-8 form; no zero ends them, so `length` has to go with them.
  char bytes[4];
  uint8_t length;
};

constexpr Encoded Encode(char32_t code) {
  Encoded encoded{};
  encoded.length = static_cast<uint8_t>(EncodeUtf8(code, encoded.bytes));
  return encoded;
}

constexpr std::array<Encoded, 128> MakeCp437() {
  std::array<Encoded, 128> table{};
  for (size_t i = 0; i < 128; ++i) table[i] = Encode(kCp437High[i]);
  return table;
}
constexpr std::array<Encoded, 128> kCp437 = MakeCp437();

constexpr std::array<Encoded, 128> MakeCp1252() {
  std::array<Encoded, 128> table{};
  // The index is the byte less 128. Byte 80 is index 0 and gives U+20AC from the table; byte E9 is
  // index 105 and gives U+00E9, its own value.
  for (size_t i = 0; i < 128; ++i)
    table[i] = Encode(i < 32 ? kCp1252Low[i] : static_cast<char32_t>(0x80 + i));
  return table;
}
constexpr std::array<Encoded, 128> kCp1252 = MakeCp1252();

// What a byte needs: 0 nothing, 1 a reference, 2 a picture, 3 a look at its character.
constexpr std::array<uint8_t, 256> MakeNeeds() {
  std::array<uint8_t, 256> needs{};
  // Tabs and line ends are among these, so they become pictures as well: a caller that wants a
  // real line break must write it past these functions.
  for (int b = 0; b < 32; ++b) needs[b] = 2;
  needs[127] = 2;
  needs['<'] = needs['>'] = needs['&'] = 1;
  // What such a byte means depends on the encoding and on the bytes after it, so the table can
  // only send it to the decoder.
  for (int b = 128; b < 256; ++b) needs[b] = 3;
  return needs;
}
constexpr std::array<uint8_t, 256> kNeeds = MakeNeeds();

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The bytes that stand for themselves in an id: letters, digits, "_".
constexpr std::array<bool, 256> MakePlainInId() {
  std::array<bool, 256> plain{};
  // In ASCII a small letter lies 32 above its capital: "A" is 65 and "a" is 97.
  for (int c = 'A'; c <= 'Z'; ++c) plain[c] = plain[c + 32] = true;
  for (int c = '0'; c <= '9'; ++c) plain[c] = true;
  plain['_'] = true;
  return plain;
}
constexpr std::array<bool, 256> kPlainInId = MakePlainInId();

void WritePicture(OutputFile& out, unsigned char byte) {
  // U+2400 + code for 0 to 31, U+2421 for 127.
  char32_t code = byte == 127 ? 0x2421 : 0x2400 + byte;
  Encoded encoded = Encode(code);
  out.Write(std::string_view(encoded.bytes, encoded.length));
}

/// The mark that stands for a character that steers the text or shows nothing.
void WriteHiddenMark(OutputFile& out, char32_t code, bool in_markup) {
  // The longest name has six digits, as U+E007F has five and no code point needs more: with "U+"
  // and the closing zero that is 9 bytes.
  char name[16];
  const int length = std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  const std::string_view named(name, static_cast<size_t>(length));
  if (!in_markup) {
    out.Put('[');
    out.Write(named);
    out.Put(']');
    return;
  }
  // The title's value can go without quotes because it holds only letters, digits and "+".
  out.Write("<span class=z title=");
  out.Write(named);
  out.Write("></span>");
}

}  // namespace

bool IsHiddenFormat(char32_t code) {
  // The ranges leave gaps on purpose of the test: U+200D is hidden, U+2010, the hyphen, is not.
  return code == 0x061C || code == 0x180E || (code >= 0x200B && code <= 0x200F) ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2060 && code <= 0x2064) ||
         (code >= 0x2066 && code <= 0x206F) || code == 0xFEFF ||
         (code >= 0xFFF9 && code <= 0xFFFB) || code == 0xE0001 ||
         (code >= 0xE0020 && code <= 0xE007F);
}

// The caller provides the room, text.size() * kMostPerAsciiByte bytes: "&" grows to the five of
// its reference, a picture takes three. No closing zero is written, so the length is the returned
// end less `to`.
char* AppendHtmlAscii(char* to, std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (kNeeds[byte]) {
      case 0:
        *to++ = c;
        break;
      case 1: {
        const std::string_view entity = byte == '<' ? "&lt;" : byte == '>' ? "&gt;" : "&amp;";
        std::memcpy(to, entity.data(), entity.size());
        to += entity.size();
        break;
      }
      // Bytes from 128 up would land here too and give a wrong picture, E9 for instance U+24E9;
      // the text must be ASCII.
      default: {
        // A control code's picture: U+2400 + code, U+2421 for 127.
        const char32_t code = byte == 127 ? 0x2421 : 0x2400 + byte;
        const Encoded encoded = Encode(code);
        std::memcpy(to, encoded.bytes, encoded.length);
        to += encoded.length;
        break;
      }
    }
  }
  return to;
}

bool IsPlainHtml(std::string_view text) {
  const char* data = text.data();
  const size_t size = text.size();
#ifdef QUILLMARK_HTML_SSE2
  // Sixteen bytes a step, the last block overlapping the one before. One added to a byte
  // below 32, to 127 or to one from 128 up gives a signed byte below 33; "<" and ">" are
  // the same once bit 1 is set.
  if (size >= 16) {
    const __m128i one = _mm_set1_epi8(1);
    const __m128i below = _mm_set1_epi8(33);
    const __m128i two = _mm_set1_epi8(2);
    const __m128i greater = _mm_set1_epi8('>');
    const __m128i amp = _mm_set1_epi8('&');
    auto special = [&](size_t at) {
      __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
      // The comparison is signed. Byte 31 becomes 32 and is found, a blank becomes 33 and is not;
      // 127 wraps to -128 and 255 to 0, both found, while 126 becomes 127 and passes. "<" is 3C
      // and turns into 3E, which is ">", with bit 1 set.
      __m128i found = _mm_or_si128(_mm_cmplt_epi8(_mm_add_epi8(block, one), below),
                                   _mm_cmpeq_epi8(_mm_or_si128(block, two), greater));
      found = _mm_or_si128(found, _mm_cmpeq_epi8(block, amp));
      return _mm_movemask_epi8(found) != 0;
    };
    for (size_t at = 0; at + 16 <= size; at += 16) {
      if (special(at)) return false;
    }
    // Covers the bytes left over: of 20, the loop reads 0 to 15 and this block 4 to 19. It needs
    // at least 16 bytes, and shorter texts take the loop below.
    return !special(size - 16);
  }
#endif
  for (size_t i = 0; i < size; ++i) {
    if (kNeeds[static_cast<unsigned char>(data[i])] != 0) return false;
  }
  // An empty text is plain.
  return true;
}

std::string_view Cp437Character(unsigned char byte) {
  // Dropping the top bit turns 128 to 255 into the table's 0 to 127.
  const Encoded& encoded = kCp437[byte & 0x7F];
  return std::string_view(encoded.bytes, encoded.length);
}

std::string_view Cp1252Character(unsigned char byte) {
  const Encoded& encoded = kCp1252[byte & 0x7F];
  return std::string_view(encoded.bytes, encoded.length);
}

void WriteHtmlText(OutputFile& out, std::string_view text, TextEncoding encoding, bool in_markup) {
  size_t i = 0;
  while (i < text.size()) {
    // The plain run up to the next byte that needs something.
    size_t run = i;
    while (run < text.size() && kNeeds[static_cast<unsigned char>(text[run])] == 0) ++run;
    out.Write(text.substr(i, run - i));
    if (run == text.size()) return;
    i = run;
    const auto byte = static_cast<unsigned char>(text[i]);
    switch (kNeeds[byte]) {
      case 1:
        out.Write(byte == '<' ? "&lt;" : byte == '>' ? "&gt;" : "&amp;");
        ++i;
        break;
      case 2:
        WritePicture(out, byte);
        ++i;
        break;
      default: {
        // For the two code pages nothing is decoded: the empty character has length 0 and takes
        // the same branch as a byte that begins no whole UTF-8 character. In UTF-8 text a lone E9
        // thus shows as U+0398, its code page 437 character.
        const Utf8Character character =
            encoding == TextEncoding::kUtf8 ? DecodeUtf8(text, i) : Utf8Character{};
        const char32_t code = character.code;
        const size_t length = character.bytes;
        if (length == 0) {
          out.Write(encoding == TextEncoding::kCp1252 ? Cp1252Character(byte)
                                                      : Cp437Character(byte));
          // Only one byte is passed, so that a whole character right after a broken one is still
          // found.
          ++i;
          break;
        }
        if (IsHiddenFormat(code)) {
          WriteHiddenMark(out, code, in_markup);
          i += length;
          break;
        }
        // HTML forbids the C1 controls and the noncharacters.
        bool forbidden =
            code < 0xA0 || (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE;
        // The mask catches the last two code points of every plane, as U+1FFFE and U+1FFFF. Codes
        // below A0 can only be C1 controls here, since ASCII bytes never reach this branch.
        out.Write(forbidden ? kReplacement : text.substr(i, length));
        i += length;
        break;
      }
    }
  }
}

bool IsPlainName(std::string_view name) {
  // Reads the whole name without leaving early; an empty name counts as plain.
  bool plain = true;
  for (char c : name) plain &= kPlainInId[static_cast<unsigned char>(c)];
  return plain;
}

void WriteNameId(OutputFile& out, std::string_view name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  size_t i = 0;
  while (i < name.size()) {
    size_t run = i;
    while (run < name.size() && kPlainInId[static_cast<unsigned char>(name[run])]) ++run;
    out.Write(name.substr(i, run - i));
    if (run == name.size()) return;
    const auto byte = static_cast<unsigned char>(name[run]);
    // The high half of the byte comes first: C3 gives ".C3". A "." in the name is not plain and
    // becomes ".2E", so two different names cannot end up with the same id.
    const char escape[3] = {'.', kHex[byte >> 4], kHex[byte & 0xF]};
    out.Write(std::string_view(escape, 3));
    i = run + 1;
  }
}

}  // namespace quillmark
