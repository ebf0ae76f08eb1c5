#pragma once
// A Hayes modem behind the door's serial line, for tests. It starts in the caller's first call;
// DTR off hangs that up and leaves it in command mode, where it answers command lines (OK unless
// told otherwise) and plays the outcome of each dial from a list. As on a real modem, any
// character received while a dial is in progress ends the dial with NO CARRIER, and what comes
// before the "AT" of a command line is no part of it. A CONNECT puts
// it back in data mode with the called-back caller on the other side. Replies arrive on the
// test's clock, so they come in the middle of the door's waits, as from a real modem.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/serial_port.h"

namespace platform {
class Clock;
}

namespace testsupport {

class ScriptedModem final : public platform::SerialPort {
 public:
  // A result word of a dial and when it comes, in milliseconds after the dial command, or
  // kWhenEnded: the word the modem answers with when a character ends the dial (the called modem
  // answered in that very moment).
  struct Reply {
    int afterMs;
    std::string word;
  };
  static constexpr int kWhenEnded = -1;

  explicit ScriptedModem(const platform::Clock& clock) : clock_(&clock) {}

  // What the next dials run into, one outcome per dial in order; a dial beyond them rings
  // unanswered. The dial is in progress until a word other than a progress report ("RINGING",
  // "CARRIER ...", "PROTOCOL: ...", "COMPRESSION: ...") has come.
  void OnDial(std::vector<Reply> outcome) { dialOutcomes_.push_back(std::move(outcome)); }
  void OnDial(const std::string& word) { OnDial({{kDialResultMs, word}}); }
  // Command lines holding `text` get `reply` instead of OK; an empty reply is silence.
  void ReplyTo(std::string text, std::string reply) { replies_.push_back({std::move(text), std::move(reply)}); }
  // Runs `action` once, when a command line holding `text` is sent.
  void WhenSent(std::string text, std::function<void()> action) { triggers_.push_back({std::move(text), std::move(action)}); }
  // Keys of the caller on the first call (from now on) and on the call back (once it is up), one
  // every kKeyGapMs, as a person types them.
  void CallerTypes(const std::string& keys) { ArriveTyped(NowMs(), keys); }
  void CallerTypesOnCallBack(std::string keys) { callBackKeys_ += keys; }
  // The call back is lost as soon as the caller has been sent `text`.
  void DropCallBackAfter(std::string text) { dropAfter_ = std::move(text); }
  // Flow control held off for good: every transmit times out.
  void HoldOff() { heldOff_ = true; }
  // Command echo on (ATE1): each character of a command line comes back `delayMs` after it was
  // sent, as from a real modem after the character's trip over the line.
  void EchoCommands(int delayMs) { echoDelayMs_ = delayMs; }
  // The path the line's device goes by (none unless told).
  void SetDeviceName(std::string path) { deviceName_ = std::move(path); }
  // The line is gone (the device unplugged): nothing sent reaches the modem any more.
  void Unplug() { gone_ = true; }

  // Command lines (without their CR), "dtr off" / "dtr on" and "dial ended by a character", in
  // order.
  const std::vector<std::string>& Log() const { return log_; }
  std::vector<std::string> Commands() const;
  void ClearLog() {
    log_.clear();
    logTimesMs_.clear();
  }
  // The time on the clock's steady count of the nth (from 1) entry `event` of the log; -1 for none.
  std::int64_t SentAtMs(const std::string& event, int nth) const;
  // What the caller received on the first call and on the call back.
  const std::string& FirstCallSaw() const { return firstCallSaw_; }
  const std::string& CallBackSaw() const { return callBackSaw_; }
  bool Connected() const { return dataMode_ && connects_ > 0; }
  // Off hook from ATH1 and from a dial until its end (a CONNECT keeps it off hook); on hook again
  // after ATH0 (or ATH, ATZ) and after DTR off.
  bool OnHook() const { return !offHook_; }

  std::uint16_t Initialise(platform::FossilInit service, std::uint8_t port) override;
  bool Transmit(std::span<const std::uint8_t> bytes) override;
  platform::LineStatus Status() override;
  std::uint8_t Receive() override;
  void SetDtr(bool on) override;
  void PurgeInput() override;
  // The bytes sent since the clock last moved have not left yet: a purge loses them.
  void PurgeOutput() override;
  void EnableCtsRts() override {}
  // What has been sent to the caller since the clock last moved.
  std::size_t OutputWaiting() override;
  std::string DeviceName() const override { return deviceName_; }
  // It hangs up when DTR drops, as a modem wired to a serial port and set to &D2.
  bool DtrWired() const override { return true; }
  bool Gone() override { return gone_; }

  static constexpr int kCommandReplyMs = 50;
  static constexpr int kDialResultMs = 3000;
  static constexpr int kKeyGapMs = 1100;  // more than the door waits between two looks at the line

 private:
  struct Arrival {
    std::int64_t atMs;
    std::string bytes;
    bool connects = false;
    bool fromDial = false;  // a result word of the dial in progress
    bool endsDial = false;
  };
  std::int64_t NowMs() const;
  void Note(std::string event);
  void Arrive(std::int64_t atMs, std::string bytes, bool connects = false);
  void ArriveFromDial(const Reply& reply);
  void ArriveTyped(std::int64_t fromMs, const std::string& keys);
  void TakeArrivals();
  void Command(std::string line);
  void CommandByte(std::uint8_t byte);
  void EndDialByCharacter();
  void ToCaller(std::uint8_t byte);
  std::string& Saw() { return connects_ > 0 ? callBackSaw_ : firstCallSaw_; }
  // What the line has passed on: everything sent before the clock last moved.
  void Drain();

  const platform::Clock* clock_;
  std::deque<std::vector<Reply>> dialOutcomes_;
  std::vector<std::pair<std::string, std::string>> replies_;
  std::vector<std::pair<std::string, std::function<void()>>> triggers_;
  std::vector<Arrival> pending_;
  std::deque<std::uint8_t> input_;
  std::string commandLine_;
  std::string callBackKeys_;
  std::string dropAfter_;
  std::string deviceName_;
  std::string answerToEnd_ = "NO CARRIER";
  std::string firstCallSaw_;
  std::string callBackSaw_;
  std::vector<std::string> log_;
  std::vector<std::int64_t> logTimesMs_;
  bool dataMode_ = true;
  bool carrier_ = true;
  bool heldOff_ = false;
  bool dialling_ = false;
  bool offHook_ = false;
  bool gone_ = false;
  int echoDelayMs_ = -1;  // no echo
  int connects_ = 0;
  std::size_t drainedUpTo_ = 0;
  std::int64_t drainedAtMs_ = -1;
};

}  // namespace testsupport
