#include "platform/console_charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::string_view kAscii = "ANSI_X3.4-1968";  // glibc's name of the C locale's set
constexpr std::string_view kLatin1 = "ISO-8859-1";
constexpr std::size_t kLongestCharacter = 6;  // bytes, in any set glibc's locales use

// The ASCII stand-ins of CP437, sixteen bytes a line.
constexpr std::string_view kSubstitutes =
    " ***************"   // 00h: the symbols (smileys, cards, bullets, notes, sun)
    "><|!PS-|^v><L-^v"   // 10h: arrows, marks
    " !\"#$%&'()*+,-./"  // 20h..7Fh: ASCII, 7Fh the house
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"   // 80h: accented letters
    "EaAooouuyOUcLYPf"   // 90h
    "aiounNao?--//!<>"   // A0h
    "###|++++++|+++++"   // B0h: shades, lines, corners, tees
    "++++-++++++++=++"   // C0h
    "+++++++++++#####"   // D0h: ... and the blocks
    "aBGpSsutFOOd8fen"   // E0h: Greek letters, signs
    "=+><()/~o..vn2# ";  // F0h
static_assert(kSubstitutes.size() == 256);

struct IconvCloser {
  void operator()(void* cd) const { ::iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle OpenIconv(const std::string& to, const std::string& from) {
  const iconv_t cd = ::iconv_open(to.c_str(), from.c_str());
  return IconvHandle(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

// Converts all of `in`; false when the target set lacks a character or `in` is cut short
// (errno EILSEQ or EINVAL then).
bool Convert(void* cd, std::string_view in, std::string& out) {
  ::iconv(static_cast<iconv_t>(cd), nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char buffer[32];
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  if (::iconv(static_cast<iconv_t>(cd), &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
    return false;
  out.assign(buffer, static_cast<std::size_t>(outPtr - buffer));
  return true;
}

// The first code point of UTF-8 text that iconv produced (so well formed).
char32_t FirstCodePoint(std::string_view utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length && i < utf8.size(); ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
  return cp;
}

}  // namespace

struct ConsoleCharset::Decoder {
  IconvHandle toUtf8;
};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

ConsoleCharset ConsoleCharset::FromLocale() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) std::setlocale(LC_CTYPE, "C");
  return ConsoleCharset(nl_langinfo(CODESET));
}

ConsoleCharset::ConsoleCharset(std::string_view codeset)
    : codeset_(codeset), utf8_(codeset == "UTF-8"), decoder_(std::make_shared<Decoder>()) {
  IconvHandle fromUtf8 = utf8_ ? nullptr : OpenIconv(codeset_, "UTF-8");
  const bool known = utf8_ || fromUtf8 != nullptr;
  const std::string typedSet = !known || codeset_ == kAscii ? std::string(kLatin1) : codeset_;
  decoder_->toUtf8 = OpenIconv("UTF-8", typedSet);
  for (int byte = 0; byte < 256; ++byte) {
    std::string& native = native_[static_cast<std::size_t>(byte)];
    const char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
    std::string utf8;
    AppendUtf8(utf8, cp);
    if (cp < 0x80 || utf8_) native = utf8;
    else if (fromUtf8 && !Convert(fromUtf8.get(), utf8, native)) native.clear();
  }
}

std::string_view ConsoleCharset::Plain(std::uint8_t ch) const {
  if (!native_[ch].empty()) return native_[ch];
  return kSubstitutes.substr(ch, 1);
}

ConsoleCharset::Typed ConsoleCharset::Decode(std::string_view bytes) const {
  if (bytes.empty() || !decoder_->toUtf8) return {};
  for (std::size_t length = 1; length <= bytes.size() && length <= kLongestCharacter; ++length) {
    std::string utf8;
    if (Convert(decoder_->toUtf8.get(), bytes.substr(0, length), utf8)) {
      if (utf8.empty()) continue;  // a shift state of a stateful set, no character yet
      return {Typed::Kind::kCharacter, length, FirstCodePoint(utf8)};
    }
    if (errno != EINVAL) return {};
  }
  return bytes.size() < kLongestCharacter ? Typed{Typed::Kind::kIncomplete, 0, 0} : Typed{};
}

char Cp437Substitute(std::uint8_t ch) { return kSubstitutes[ch]; }

char Cp437LineDrawing(std::uint8_t ch) {
  // B0h..DAh: the shades, then each line, corner, tee and cross as its single-line letter.
  static constexpr std::string_view kFrames = "aaaxuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
  static_assert(kFrames.size() == 0xDA - 0xB0 + 1);
  if (ch >= 0xB0 && ch <= 0xDA) return kFrames[static_cast<std::size_t>(ch - 0xB0)];
  switch (ch) {
    case 0x04: return '`';  // diamond
    case 0x07: case 0xF9: case 0xFA: return '~';  // bullets
    case 0x10: case 0x1A: return '+';  // right arrows
    case 0x11: case 0x1B: return ',';  // left arrows
    case 0x18: case 0x1E: return '-';  // up arrows
    case 0x19: case 0x1F: return '.';  // down arrows
    case 0x9C: return '}';  // pound sign
    case 0xE3: return '{';  // pi
    case 0xF1: return 'g';  // plus-minus
    case 0xF2: return 'z';  // greater or equal
    case 0xF3: return 'y';  // less or equal
    case 0xF8: return 'f';  // degree
    default: return 0;
  }
}

}  // namespace platform
