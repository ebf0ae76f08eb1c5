#pragma once
// The character set of the sysop's terminal, as the program's locale (LC_CTYPE) names it, and
// what CP437 text becomes in it: the same character where the set has it, else a stand-in of
// plain ASCII. Typed bytes are read in the same set. A locale that is not installed counts as C,
// whose set is ASCII; keys typed there are read as Latin-1, what an 8-bit terminal without a
// locale (xterm's default) sends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class ConsoleCharset {
 public:
  // The character set of LC_CTYPE as the environment sets it (LC_ALL, LC_CTYPE, LANG). Sets the
  // program's LC_CTYPE so, as curses draws in that locale.
  static ConsoleCharset FromLocale();
  // A character set by the name nl_langinfo(CODESET) gives it ("UTF-8", "ISO-8859-1",
  // "ANSI_X3.4-1968"); one iconv does not know counts as ASCII.
  explicit ConsoleCharset(std::string_view codeset);

  bool IsUtf8() const { return utf8_; }
  const std::string& Codeset() const { return codeset_; }
  // The bytes that write CP437 byte `ch` in this set, or empty when the set lacks its character.
  const std::string& Native(std::uint8_t ch) const { return native_[ch]; }
  // The character as text without terminal features: Native, else its ASCII stand-in.
  std::string_view Plain(std::uint8_t ch) const;

  // The character typed bytes begin with.
  struct Typed {
    enum class Kind { kCharacter, kIncomplete, kInvalid };
    Kind kind = Kind::kInvalid;
    std::size_t length = 0;  // bytes of a kCharacter
    char32_t cp = 0;         // its Unicode code point
  };
  Typed Decode(std::string_view bytes) const;

 private:
  struct Decoder;

  std::string codeset_;
  bool utf8_ = false;
  std::array<std::string, 256> native_;
  std::shared_ptr<Decoder> decoder_;  // shared: iconv's descriptor is not copied
};

// The ASCII character that stands in for CP437 byte `ch` where a terminal cannot show it: an
// accented letter without its accent, a line as '-', '|' or '+', a shade or block as '#'.
char Cp437Substitute(std::uint8_t ch);
// The letter of the DEC line-drawing set (curses' ACS) that shows CP437 byte `ch`, or 0: every
// frame line, corner, tee and cross as its single-line form, every shade as the checker board,
// and arrows, bullets and some signs.
char Cp437LineDrawing(std::uint8_t ch);
// CP437's blocks (full, lower, upper, left, right half), which a terminal shows as a blank in
// reverse video where its character set has none.
constexpr bool IsCp437Block(std::uint8_t ch) { return ch >= 0xDB && ch <= 0xDF; }

// UTF-8 of one code point.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace platform
