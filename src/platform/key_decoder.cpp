#include "platform/key_decoder.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace platform {
namespace {

using ascii::kEsc;

// The scan codes of Alt and a letter, A to Z.
constexpr std::uint8_t kAltLetter[26] = {
    scan::kAltA, scan::kAltB, scan::kAltC, scan::kAltD, scan::kAltE, scan::kAltF, scan::kAltG,
    scan::kAltH, scan::kAltI, scan::kAltJ, scan::kAltK, scan::kAltL, scan::kAltM, scan::kAltN,
    scan::kAltO, scan::kAltP, scan::kAltQ, scan::kAltR, scan::kAltS, scan::kAltT, scan::kAltU,
    scan::kAltV, scan::kAltW, scan::kAltX, scan::kAltY, scan::kAltZ};

std::vector<KeySequence> BuiltInSequences() {
  using namespace scan;
  std::vector<KeySequence> t = {
      // F1..F4 as xterm (SS3), as VT220/rxvt and as the Linux console send them.
      {"\x1bOP", kF1}, {"\x1bOQ", kF2}, {"\x1bOR", kF3}, {"\x1bOS", kF4},
      {"\x1b[11~", kF1}, {"\x1b[12~", kF2}, {"\x1b[13~", kF3}, {"\x1b[14~", kF4},
      {"\x1b[[A", kF1}, {"\x1b[[B", kF2}, {"\x1b[[C", kF3}, {"\x1b[[D", kF4}, {"\x1b[[E", kF5},
      {"\x1b[15~", kF5}, {"\x1b[17~", kF6}, {"\x1b[18~", kF7}, {"\x1b[19~", kF8},
      {"\x1b[20~", kF9}, {"\x1b[21~", kF10},
      // Cursor keys in normal and application mode.
      {"\x1b[A", kUp}, {"\x1b[B", kDown}, {"\x1b[C", kRight}, {"\x1b[D", kLeft},
      {"\x1bOA", kUp}, {"\x1bOB", kDown}, {"\x1bOC", kRight}, {"\x1bOD", kLeft},
      // The editing keys: xterm (CSI and SS3 Home and End), VT220 and the Linux console (Find and
      // Select on Home and End), rxvt (7 and 8).
      {"\x1b[H", kHome}, {"\x1bOH", kHome}, {"\x1b[1~", kHome}, {"\x1b[7~", kHome},
      {"\x1b[F", kEnd}, {"\x1bOF", kEnd}, {"\x1b[4~", kEnd}, {"\x1b[8~", kEnd},
      {"\x1b[2~", kIns}, {"\x1b[3~", kDel}, {"\x1b[5~", kPgUp}, {"\x1b[6~", kPgDn},
      {"\x1b[Z", kShiftTab},
      // The keypad in application mode sends SS3 and a letter; its keys are the characters on them.
      {"\x1bOM", ascii::kEnter, false}, {"\x1bOX", '=', false},
  };
  static constexpr char kKeypad[] = "*+,-./0123456789";  // SS3 j .. y
  for (int i = 0; kKeypad[i] != '\0'; ++i)
    t.push_back({std::string{kEsc, 'O', static_cast<char>('j' + i)}, static_cast<std::uint8_t>(kKeypad[i]), false});
  // Alt and a letter: terminals send Esc before the letter.
  for (int i = 0; i < 26; ++i) {
    t.push_back({std::string{kEsc, static_cast<char>('a' + i)}, kAltLetter[i]});
    t.push_back({std::string{kEsc, static_cast<char>('A' + i)}, kAltLetter[i]});
  }
  return t;
}

// The end of an ESC [ or ESC O sequence the table does not know: parameter and intermediate
// bytes up to a final byte. Returns the length with the final byte, or 0 while it is still open.
std::size_t UnknownSequenceLength(std::string_view held) {
  if (held.size() < 2 || held[0] != kEsc || (held[1] != '[' && held[1] != 'O')) return std::string_view::npos;
  for (std::size_t i = 2; i < held.size(); ++i) {
    const auto b = static_cast<unsigned char>(held[i]);
    if (b >= 0x40 && b <= 0x7E) return i + 1;
    if (b < 0x20 || b > 0x3F) return std::string_view::npos;  // not a sequence after all
  }
  return 0;
}

}  // namespace

KeyDecoder::KeyDecoder() : table_(BuiltInSequences()) {}

void KeyDecoder::AddSequences(const std::vector<KeySequence>& sequences) {
  table_.insert(table_.begin(), sequences.begin(), sequences.end());
}

// The longest table entry that the held bytes begin with (complete), unless the held bytes are
// the start of a longer entry (partial).
KeyDecoder::Match KeyDecoder::Lookup(std::size_t* length, const KeySequence** found) const {
  bool partial = false;
  std::size_t best = 0;
  for (const KeySequence& k : table_) {
    if (k.bytes.size() > held_.size()) {
      partial = partial || k.bytes.starts_with(held_);
    } else if (k.bytes.size() > best && held_.starts_with(k.bytes)) {
      best = k.bytes.size();
      *found = &k;
    }
  }
  *length = best;
  if (partial) return Match::kPartial;
  return best > 0 ? Match::kComplete : Match::kNone;
}

void KeyDecoder::Feed(std::string_view bytes, std::int64_t nowMs) {
  if (bytes.empty()) return;
  held_.append(bytes);
  heldSinceMs_ = nowMs;
  Decode(false);
}

void KeyDecoder::Expire(std::int64_t nowMs) {
  if (!held_.empty() && nowMs - heldSinceMs_ >= kEscapeDelayMs) Decode(true);
}

std::int64_t KeyDecoder::DelayMs(std::int64_t nowMs) const {
  if (held_.empty()) return -1;
  return std::max<std::int64_t>(0, heldSinceMs_ + kEscapeDelayMs - nowMs);
}

// Takes keys off the front of the held bytes while they decide a key. When `timedOut`, nothing
// more will complete the held bytes: the longest complete entry wins, else they are typed keys.
void KeyDecoder::Decode(bool timedOut) {
  while (!held_.empty()) {
    std::size_t length = 0;
    const KeySequence* key = nullptr;
    const Match match = Lookup(&length, &key);
    if (match == Match::kPartial && !timedOut) return;
    // A CSI or SS3 sequence longer than the entry it begins with is another key ("ESC O 2 P" is
    // Shift-F1, not Alt-O and two letters).
    const std::size_t unknown = UnknownSequenceLength(held_);
    const bool longer = unknown != std::string_view::npos && (unknown > length || (unknown == 0 && !timedOut));
    if (length > 0 && !longer) {
      if (key->extended) EmitExtended(key->code);
      else EmitOrdinary(key->code);
      held_.erase(0, length);
      continue;
    }
    if (unknown == 0 && !timedOut) return;  // an unknown sequence still arriving
    if (unknown != 0 && unknown != std::string_view::npos) {
      // A mode report, or a key this table does not know (Ctrl-cursor, Shift-F1, F11 ...): dropped.
      ReportMode(std::string_view(held_).substr(0, unknown));
      held_.erase(0, unknown);
      continue;
    }
    // A character typed in the terminal's character set is its CP437 byte; one that CP437 lacks,
    // or a byte that is no character of the set, is refused.
    const auto byte = static_cast<std::uint8_t>(held_[0]);
    if (byte < 0x80) {
      EmitOrdinary(byte);
      held_.erase(0, 1);
      continue;
    }
    const ConsoleCharset::Typed typed = charset_.Decode(held_);
    if (typed.kind == ConsoleCharset::Typed::Kind::kIncomplete && !timedOut) return;
    const bool character = typed.kind == ConsoleCharset::Typed::Kind::kCharacter;
    const std::size_t taken = character ? typed.length : 1;
    // A terminal that sends Alt-H as E8h sends it as the character U+00E8 when it speaks UTF-8.
    if (!EmitEighthBitAlt(taken == 1 ? byte : typed.cp)) {
      const int cp437 = character ? Cp437FromUnicode(typed.cp) : -1;
      if (cp437 >= 0) EmitOrdinary(static_cast<std::uint8_t>(cp437));
      else EmitExtended(scan::kNotInCp437);
    }
    held_.erase(0, taken);
  }
}

// Alt and a letter with the letter's eighth bit set, where that form is taken as Alt.
bool KeyDecoder::EmitEighthBitAlt(char32_t c) {
  if (!eighthBitAlt_ || textExpected_ || c < 0x80 || c > 0xFF) return false;
  const char lower = static_cast<char>((c & 0x7F) | 0x20);  // ASCII only, whatever the locale
  if (lower < 'a' || lower > 'z') return false;
  EmitExtended(kAltLetter[lower - 'a']);
  return true;
}

// A terminal's answer to a DEC private mode query: ESC [ ? mode ; state $ y.
void KeyDecoder::ReportMode(std::string_view sequence) {
  if (!modeReport_ || !sequence.starts_with("\x1b[?") || !sequence.ends_with("$y")) return;
  const std::string_view body = sequence.substr(3, sequence.size() - 5);
  const std::size_t semicolon = body.find(';');
  if (semicolon == std::string_view::npos) return;
  int mode = 0;
  int state = 0;
  const auto [modeEnd, modeError] = std::from_chars(body.data(), body.data() + semicolon, mode);
  const auto [stateEnd, stateError] = std::from_chars(body.data() + semicolon + 1, body.data() + body.size(), state);
  if (modeError != std::errc() || stateError != std::errc() || modeEnd != body.data() + semicolon ||
      stateEnd != body.data() + body.size())
    return;
  modeReport_(mode, state);
}

void KeyDecoder::EmitExtended(std::uint8_t scanCode) {
  if (scanCode == scan::kAltL) {
    redrawRequested_ = true;
    return;
  }
  keys_.push_back(scan::kExtendedLead);
  keys_.push_back(scanCode);
}

void KeyDecoder::EmitOrdinary(std::uint8_t byte) {
  if (byte == scan::kExtendedLead) return;  // Ctrl-@ would read as the start of an extended key
  if (byte == ascii::kFormFeed) {
    redrawRequested_ = true;
    return;
  }
  // The terminal's Backspace key sends DEL; the PC's sends BS.
  keys_.push_back(byte == ascii::kDelete ? static_cast<std::uint8_t>(ascii::kBackspace) : byte);
}

bool KeyDecoder::TakeRedrawRequest() { return std::exchange(redrawRequested_, false); }

std::uint8_t KeyDecoder::TakeKey() {
  const std::uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace platform
