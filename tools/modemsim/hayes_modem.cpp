/*
 * Turns terminal bytes and line events into modem behaviour, with mode_ deciding how bytes are
 * treated. Terminal bytes go either to a command scanner, which runs a line at its CR, or to the
 * data path, which batches them for the line while watching for the escape. Output collects in
 * output_, or waits in held_ behind a delayed echo, until TakeOutput fetches it. The code has no
 * clock of its own: the caller passes the time in and must call Tick when NextDeadline is reached,
 * or held echoes and the escape never take effect.
 */
#include "modemsim/hayes_modem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "modemsim/phone_line.h"

namespace modemsim {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kBackspace = '\b';
constexpr char kDelete = '\x7f';
constexpr std::size_t kMaxCommandLength = 255;

std::string Upper(std::string_view text) {
  std::string upper(text);
  // toupper needs a value in the unsigned char range; a negative char from a byte such as 0xB0
  // would be undefined behaviour.
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return upper;
}

// upperLine must already be in upper case, since only the texts are converted here. An empty list
// matches nothing, but an empty text matches every line.
bool ContainsAny(const std::string& upperLine, const std::vector<std::string>& texts) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& text) { return upperLine.find(Upper(text)) != std::string::npos; });
}

}  // namespace

HayesModem::HayesModem(Side side, const ModemOptions& options, PhoneLine& line, LineEvents& events, TimePoint now,
                       bool online)
    : side_(side),
      options_(options),
      line_(line),
      events_(events),
      mode_(online ? Mode::kData : Mode::kCommand),
      offHook_(online),
      echo_(options.echo),
      lastByteAt_(now) {}

std::string HayesModem::TakeOutput() { return std::exchange(output_, {}); }

void HayesModem::FromTerminal(std::string_view bytes, TimePoint now) {
  std::string outgoing;
  for (const char ch : bytes) {
    // The mode is read again for each byte because a command can change it: when "ATO\rhi" arrives
    // after an escape, the CR returns to data mode and "hi" goes out as data.
    if (mode_ == Mode::kData) {
      DataByte(ch, now, outgoing);
    } else {
      CommandByte(ch, now);
    }
  }
  if (!outgoing.empty()) line_.Transmit(side_, outgoing);
}

// The escape is three "+" with a guard time of silence before and after and less than a guard
// time between them. The moments at which bytes are seen here lag the moments the terminal wrote
// them by a scheduling delay of a few milliseconds, so a gap counts as guard silence once it is
// nine tenths of the guard time long: a door that waits exactly one second is recognised.
void HayesModem::DataByte(char ch, TimePoint now, std::string& outgoing) {
  const Millis silence = std::chrono::duration_cast<Millis>(now - lastByteAt_);
  const Millis guardSilence = options_.guard * 9 / 10;
  lastByteAt_ = now;
  outgoing += ch;
  // With a 1000 ms guard, guardSilence is 900 ms: three "+" after gaps of 950, 100 and 100 ms
  // count 1, 2, 3 and set the deadline 900 ms after the last. A fourth quick "+" puts the count
  // back to 0. The "+" bytes still go out as data.
  if (ch != '+') {
    ResetEscape();
  } else if (silence >= guardSilence) {
    plusCount_ = 1;
  } else if (plusCount_ >= 1 && plusCount_ < 3 && silence <= options_.guard) {
    ++plusCount_;
  } else {
    plusCount_ = 0;
  }
  // Any further byte breaks the silence after the third "+", so a pending escape is cancelled.
  escapeDeadline_.reset();
  if (plusCount_ == 3) escapeDeadline_ = now + guardSilence;
}

void HayesModem::ResetEscape() {
  plusCount_ = 0;
  escapeDeadline_.reset();
}

std::optional<TimePoint> HayesModem::NextDeadline() const {
  if (held_.empty()) return escapeDeadline_;
  if (!escapeDeadline_) return held_.front().due;
  return std::min(*escapeDeadline_, held_.front().due);
}

void HayesModem::Emit(std::string_view bytes) {
  if (held_.empty()) {
    output_ += bytes;
  } else {
    // Joining the newest held echo keeps the order: a reply made while the echo of the CR is still
    // on its way reaches the terminal after it.
    held_.back().bytes += bytes;
  }
}

// A real modem echoes a character once it has come over the line and gone back, so the echo of
// a command trails the command by the line's round trip.
void HayesModem::Echo(char ch, TimePoint now) {
  if (options_.echoDelay == Millis(0)) return Emit(std::string_view(&ch, 1));
  held_.push_back({now + options_.echoDelay, std::string(1, ch)});
}

void HayesModem::Tick(TimePoint now) {
  while (!held_.empty() && held_.front().due <= now) {
    output_ += held_.front().bytes;
    held_.pop_front();
  }
  // The call stays up in online command mode, but Receive drops what the other side sends until
  // ATO.
  if (escapeDeadline_ && *escapeDeadline_ <= now) {
    ResetEscape();
    mode_ = Mode::kOnlineCommand;
    Note("escape to command mode");
    Reply(ResultCode::kOk);
  }
}

void HayesModem::CommandByte(char ch, TimePoint now) {
  if (awaitingCall_) {
    // As on a real modem, any key while a dial or an answer is in progress abandons it.
    awaitingCall_ = false;
    line_.HangUp(side_);
    Note("key pressed: call attempt abandoned");
    SetHook(false);
    Reply(ResultCode::kNoCarrier);
    return;
  }
  if (echo_) Echo(ch, now);
  switch (scan_) {
    case Scan::kIdle:
      if (ch == 'A' || ch == 'a') scan_ = Scan::kSawA;
      return;
    // Another A keeps the scanner in this state, so "AAT" still starts a command.
    case Scan::kSawA:
      if (ch == 'T' || ch == 't') {
        scan_ = Scan::kCollecting;
        commandLine_.clear();
        lineTooLong_ = false;
      } else if (ch != 'A' && ch != 'a') {
        scan_ = Scan::kIdle;
      }
      return;
    case Scan::kCollecting:
      if (ch == kCr) {
        scan_ = Scan::kIdle;
        ExecuteLine(now);
      } else if (ch == kBackspace || ch == kDelete) {
        if (!commandLine_.empty()) commandLine_.pop_back();
      } else if (ch == kLf) {
        // A line feed after the CR of a terminal that sends CR LF.
      } else if (commandLine_.size() < kMaxCommandLength) {
        commandLine_ += ch;
      } else {
        // The 256th character marks the line instead of being stored, and ExecuteLine then answers
        // ERROR without parsing it.
        lineTooLong_ = true;
      }
      return;
  }
}

// Faults are checked first, so a matching line is not carried out even when valid. The whole line
// is parsed before its first command runs, so one bad command means none take effect. The closing
// OK is sent only if no command ended the line.
void HayesModem::ExecuteLine(TimePoint now) {
  const std::string upperLine = "AT" + Upper(commandLine_);
  Note("command " + upperLine);
  if (ReplyFault(upperLine)) return;
  const std::optional<std::vector<Command>> commands = lineTooLong_ ? std::nullopt : ParseCommandLine(commandLine_);
  if (!commands) return Reply(ResultCode::kError);
  for (const Command& command : *commands) {
    if (!Execute(command, now)) return;
  }
  Reply(ResultCode::kOk);
}

// Silence is tested before ERROR and ERROR before garbage, so the first matching list wins.
bool HayesModem::ReplyFault(const std::string& upperLine) {
  const ReplyFaults& faults = options_.faults;
  if (ContainsAny(upperLine, faults.silentTo)) {
    Note("stays silent");
    return true;
  }
  if (ContainsAny(upperLine, faults.errorTo)) {
    Note("answers ERROR as told");
    Reply(ResultCode::kError);
    return true;
  }
  if (ContainsAny(upperLine, faults.garbageTo)) {
    Note("answers garbage as told");
    Emit(kGarbageReply);
    return true;
  }
  return false;
}

bool HayesModem::Execute(const Command& command, TimePoint now) {
  switch (command.kind) {
    case CommandKind::kAnswer:
      if (line_.Answer(side_, now)) {
        awaitingCall_ = true;
        SetHook(true);
      } else {
        Reply(ResultCode::kNoCarrier);
      }
      return false;
    case CommandKind::kDial:
      if (mode_ == Mode::kOnlineCommand || command.dialString.empty()) {
        Reply(ResultCode::kError);
      } else if (line_.Dial(side_, command.dialString, now)) {
        awaitingCall_ = true;
        SetHook(true);
      } else {
        Reply(ResultCode::kBusy);
      }
      return false;
    case CommandKind::kOnline:
      if (mode_ == Mode::kOnlineCommand) {
        mode_ = Mode::kData;
        // Guard silence counts from the return to data mode; otherwise time spent in command mode
        // would let a "+" sent at once start an escape.
        lastByteAt_ = now;
        Reply(ResultCode::kConnect);
      } else {
        Reply(ResultCode::kNoCarrier);
      }
      return false;
    case CommandKind::kHook:
      if (command.value == 0) {
        if (mode_ == Mode::kOnlineCommand) line_.HangUp(side_);
        mode_ = Mode::kCommand;
      }
      line_.SetOffHook(side_, command.value == 1);
      SetHook(command.value == 1);
      return true;
    case CommandKind::kReset:
      if (mode_ == Mode::kOnlineCommand) line_.HangUp(side_);
      mode_ = Mode::kCommand;
      line_.SetOffHook(side_, false);
      SetHook(false);
      echo_ = options_.echo;
      autoAnswerRings_ = 0;
      return true;
    case CommandKind::kEcho:
      echo_ = command.value == 1;
      return true;
    case CommandKind::kSetRegister:
      // Only S0 is stored; other registers are accepted and read back as 000.
      if (command.reg == 0) autoAnswerRings_ = command.value;
      return true;
    case CommandKind::kQueryRegister: {
      char value[8];
      std::snprintf(value, sizeof value, "%03d", command.reg == 0 ? autoAnswerRings_ : 0);
      Emit("\r\n" + std::string(value) + "\r\n");
      return true;
    }
    case CommandKind::kSetting:
      return true;
  }
  return true;
}

void HayesModem::DropDtr() {
  line_.SetOffHook(side_, false);
  SetHook(false);
  // The hook is released before this test, so a line taken off hook by ATH1 goes back on hook even
  // with no call to end.
  if (mode_ == Mode::kCommand && !awaitingCall_) return;
  Note("DTR dropped: hanging up");
  line_.HangUp(side_);
  mode_ = Mode::kCommand;
  awaitingCall_ = false;
  ResetEscape();
}

void HayesModem::Ring(int ringNumber, TimePoint now) {
  Reply(ResultCode::kRing);
  // With S0=2 the second ring is answered, and a later ring tries again if that attempt was
  // refused. S0=0 turns this off, and awaitingCall_ prevents a second attempt while one is in
  // progress.
  if (autoAnswerRings_ > 0 && ringNumber >= autoAnswerRings_ && !awaitingCall_ && line_.Answer(side_, now)) {
    awaitingCall_ = true;
  }
}

void HayesModem::Report(ResultCode result) {
  // RINGING is only progress; any other result ends the attempt, so later keys are read as
  // commands again instead of abandoning a call.
  if (result != ResultCode::kRinging) {
    awaitingCall_ = false;
    SetHook(false);
  }
  Reply(result);
}

void HayesModem::ReportWord(std::string_view word) {
  awaitingCall_ = false;
  SetHook(false);
  Emit("\r\n" + std::string(word) + "\r\n");
}

void HayesModem::Connected(TimePoint now) {
  awaitingCall_ = false;
  SetHook(true);
  mode_ = Mode::kData;
  lastByteAt_ = now;
  ResetEscape();
  if (options_.connectReport.empty()) return Reply(ResultCode::kConnect);
  for (const std::string& line : options_.connectReport) Emit("\r\n" + line + "\r\n");
}

void HayesModem::CarrierLost() {
  SetHook(false);
  mode_ = Mode::kCommand;
  awaitingCall_ = false;
  // Without this, a deadline set just before the loss would make Tick enter online command mode
  // with no call.
  ResetEscape();
  Reply(ResultCode::kNoCarrier);
}

void HayesModem::Receive(std::string_view data) {
  // Data arriving in either command mode is dropped, not kept for a later ATO.
  if (mode_ == Mode::kData) Emit(data);
}

void HayesModem::SetHook(bool offHook) {
  // Callers set the hook without checking its state, so this keeps repeats out of the transcript.
  // The line itself is told separately, through SetOffHook.
  if (offHook == offHook_) return;
  offHook_ = offHook;
  Note(offHook ? "off hook" : "on hook");
}

void HayesModem::Note(std::string_view text) { events_.Note(std::string(SideName(side_)) + " " + std::string(text)); }

}  // namespace modemsim
