#pragma once
// One Hayes-compatible modem as its terminal sees it: command mode with echo and verbose result
// words, data mode, and the guard-timed "+++" escape from data mode back to command mode.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modemsim/command_line.h"
#include "modemsim/modem_types.h"

namespace modemsim {

class PhoneLine;

// Ways to make the modem misbehave: command lines containing one of the texts (compared without
// regard to case) are not carried out and get no answer, ERROR, or line noise instead.
struct ReplyFaults {
  std::vector<std::string> silentTo;
  std::vector<std::string> errorTo;
  std::vector<std::string> garbageTo;
};

struct ModemOptions {
  bool echo = true;     // the power-on echo setting (E1, as a Hayes modem starts)
  Millis echoDelay{0};  // how long after a command character its echo comes back
  Millis guard{1000};   // the escape guard time (register S12)
  // The result lines of a connection, as a V.34 modem reports them ("CARRIER 28800",
  // "PROTOCOL: LAPM", "CONNECT 28800/ARQ"); empty: CONNECT 2400.
  std::vector<std::string> connectReport;
  ReplyFaults faults;
};

// What a modem sends instead of a result when told to reply with garbage.
inline constexpr std::string_view kGarbageReply = "\r\n}#%~&{\xb0\xfe\r\n";

class HayesModem {
 public:
  // `online`: the modem starts in data mode on an established call.
  HayesModem(Side side, const ModemOptions& options, PhoneLine& line, LineEvents& events, TimePoint now,
             bool online);
  HayesModem(const HayesModem&) = delete;
  HayesModem& operator=(const HayesModem&) = delete;

  // Bytes the terminal sent to the modem.
  void FromTerminal(std::string_view bytes, TimePoint now);
  // The terminal dropped DTR (closed a port that hangs up on close): hang up, as with &D2.
  void DropDtr();
  void Tick(TimePoint now);
  std::optional<TimePoint> NextDeadline() const;
  // Bytes for the terminal since the last call.
  std::string TakeOutput();
  bool InDataMode() const { return mode_ == Mode::kData; }

  // Events from the line.
  void Ring(int ringNumber, TimePoint now);
  void Report(ResultCode result);  // a dial's result; RINGING leaves the dial waiting
  void ReportWord(std::string_view word);  // a dial's final result in words of its own
  void Connected(TimePoint now);
  void CarrierLost();
  void Receive(std::string_view data);

 private:
  enum class Mode { kCommand, kOnlineCommand, kData };
  enum class Scan { kIdle, kSawA, kCollecting };

  void DataByte(char ch, TimePoint now, std::string& outgoing);
  void CommandByte(char ch, TimePoint now);
  void ExecuteLine(TimePoint now);
  bool ReplyFault(const std::string& commandLine);
  // Carries out one command; false when it ends the line without a result of its own (the result
  // of a dial or an answer comes later; ATO answers CONNECT).
  bool Execute(const Command& command, TimePoint now);
  void Reply(ResultCode result) { Emit(ResultLine(result)); }
  // Output for the terminal; behind a delayed echo it waits for the echo.
  void Emit(std::string_view bytes);
  void Echo(char ch, TimePoint now);
  void ResetEscape();
  // Off hook (a call, a dial, an answer, ATH1) or on hook; each change is noted in the transcript.
  void SetHook(bool offHook);
  void Note(std::string_view text);

  Side side_;
  ModemOptions options_;
  PhoneLine& line_;
  LineEvents& events_;
  Mode mode_;
  bool offHook_;
  bool echo_;
  int autoAnswerRings_ = 0;   // register S0
  bool awaitingCall_ = false;  // a dial or an answer is in progress; any key aborts it
  Scan scan_ = Scan::kIdle;
  std::string commandLine_;
  bool lineTooLong_ = false;
  TimePoint lastByteAt_;
  int plusCount_ = 0;
  std::optional<TimePoint> escapeDeadline_;
  std::string output_;
  struct Held {
    TimePoint due;
    std::string bytes;
  };
  std::deque<Held> held_;  // echo on its way back, and whatever output came after it
};

}  // namespace modemsim
