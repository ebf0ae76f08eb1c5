/*
 * Plays the modem as a timed queue in front of a small state machine. Replies, typed keys and a
 * dial's results go into pending_ with the time they are due, and TakeArrivals() moves them to
 * input_ when the door next asks for the status, reads, sends or purges input. Unless the line is
 * held off or gone, Transmit() treats each byte by the state it finds: data for the caller, an
 * interruption of a dial, or part of a command line. A due CONNECT switches to data mode, and DTR
 * off leaves it.
 */
#include "scripted_modem.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"

namespace testsupport {
namespace {

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Words a modem reports while a dial goes on.
bool IsProgressReport(const std::string& word) {
  // Matching the start of the word keeps "NO CARRIER" out, which is a final result.
  for (const char* report : {"RINGING", "CARRIER", "PROTOCOL", "COMPRESSION"})
    if (word.starts_with(report)) return true;
  return false;
}

}  // namespace

std::vector<std::string> ScriptedModem::Commands() const {
  std::vector<std::string> commands;
  std::ranges::copy_if(log_, std::back_inserter(commands), [](const std::string& e) { return !e.starts_with("dtr "); });
  return commands;
}

std::int64_t ScriptedModem::NowMs() const { return clock_->SteadyMs(); }

void ScriptedModem::Note(std::string event) {
  log_.push_back(std::move(event));
  logTimesMs_.push_back(NowMs());
}

std::int64_t ScriptedModem::SentAtMs(const std::string& event, int nth) const {
  // log_ and logTimesMs_ grow and are cleared together, so one index fits both. nth counts down on
  // matches alone; 0 or less finds nothing.
  for (std::size_t i = 0; i < log_.size(); ++i)
    if (log_[i] == event && --nth == 0) return logTimesMs_[i];
  return -1;
}

void ScriptedModem::Arrive(std::int64_t atMs, std::string bytes, bool connects) {
  pending_.push_back({atMs, std::move(bytes), connects});
}

void ScriptedModem::ArriveFromDial(const Reply& reply) {
  if (reply.afterMs == kWhenEnded) {
    answerToEnd_ = reply.word;
    return;
  }
  const bool connects = reply.word.starts_with("CONNECT");
  pending_.push_back({NowMs() + reply.afterMs, "\r\n" + reply.word + "\r\n", connects, true,
                      !IsProgressReport(reply.word)});
}

void ScriptedModem::ArriveTyped(std::int64_t fromMs, const std::string& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i)
    Arrive(fromMs + static_cast<std::int64_t>(i + 1) * kKeyGapMs, keys.substr(i, 1));
}

void ScriptedModem::TakeArrivals() {
  const std::int64_t now = NowMs();
  for (;;) {
    // Sorted again on each round, because a CONNECT just taken queues the caller's keys. The sort
    // is stable, so arrivals due at the same time keep the order they were queued in.
    std::ranges::stable_sort(pending_, {}, &Arrival::atMs);
    if (pending_.empty() || pending_.front().atMs > now) return;
    // A copy, since the entry is erased next and ArriveTyped() below may move the vector's
    // storage.
    const Arrival due = pending_.front();
    pending_.erase(pending_.begin());
    input_.insert(input_.end(), due.bytes.begin(), due.bytes.end());
    if (due.endsDial) {
      dialling_ = false;
      offHook_ = due.connects;
    }
    if (due.connects) {
      dataMode_ = true;
      drainedUpTo_ = 0;
      drainedAtMs_ = -1;
      carrier_ = true;
      ++connects_;
      // The called-back caller types once the door has seen the CONNECT (within the second
      // after it) and has emptied the line's buffers.
      ArriveTyped(due.atMs + 1500, callBackKeys_);
    }
  }
}

std::uint16_t ScriptedModem::Initialise(platform::FossilInit, std::uint8_t) {
  Note("init");
  return platform::kFossilSignature;
}

void ScriptedModem::Drain() {
  // The first look after the clock has moved marks everything so far as gone. ToCaller() must call
  // this before it adds its byte: with 10 bytes sent earlier the mark becomes 10, and the new byte
  // counts as 1 waiting.
  if (NowMs() == drainedAtMs_) return;
  drainedAtMs_ = NowMs();
  drainedUpTo_ = Saw().size();
}

void ScriptedModem::PurgeOutput() {
  if (!dataMode_) return;
  Drain();
  Saw().resize(drainedUpTo_);
}

std::size_t ScriptedModem::OutputWaiting() {
  if (!dataMode_) return 0;
  Drain();
  return Saw().size() - drainedUpTo_;
}

void ScriptedModem::ToCaller(std::uint8_t byte) {
  if (!carrier_) return;
  Drain();
  std::string& saw = Saw();
  saw.push_back(static_cast<char>(byte));
  if (connects_ > 0 && !dropAfter_.empty() && saw.ends_with(dropAfter_)) carrier_ = false;
}

bool ScriptedModem::Transmit(std::span<const std::uint8_t> bytes) {
  if (heldOff_) return false;
  if (gone_) return true;
  // A CONNECT that is already due has to count first, or these bytes would be taken for a
  // character that ends the dial.
  TakeArrivals();
  for (std::uint8_t byte : bytes) {
    if (dataMode_) {
      ToCaller(byte);
    } else if (dialling_) {
      EndDialByCharacter();
    } else {
      CommandByte(byte);
    }
  }
  return true;
}

void ScriptedModem::CommandByte(std::uint8_t byte) {
  if (echoDelayMs_ >= 0) Arrive(NowMs() + echoDelayMs_, std::string(1, static_cast<char>(byte)));
  if (byte != '\r') {
    commandLine_.push_back(static_cast<char>(byte));
    return;
  }
  Command(std::exchange(commandLine_, {}));
}

// The dial's results still to come are dropped; the character itself is swallowed.
void ScriptedModem::EndDialByCharacter() {
  Note("dial ended by a character");
  dialling_ = false;
  std::erase_if(pending_, [](const Arrival& a) { return a.fromDial; });
  const std::string word = std::exchange(answerToEnd_, "NO CARRIER");
  offHook_ = word.starts_with("CONNECT");
  Arrive(NowMs() + kCommandReplyMs, "\r\n" + word + "\r\n", offHook_);
}

// Verbose results: CR LF, the word, CR LF. A bare CR is no command and gets no answer.
void ScriptedModem::Command(std::string line) {
  if (const std::size_t at = line.find("AT"); at != std::string::npos) line.erase(0, at);
  Note(line);
  for (auto& [text, action] : triggers_) {
    // Emptied before it runs, so it fires once even if it leads to another command.
    if (action && Holds(line, text)) std::exchange(action, nullptr)();
  }
  if (line.empty()) return;
  // The first matching entry wins, and a dial command caught here starts no dial.
  const auto special = std::ranges::find_if(replies_, [&](const auto& r) { return Holds(line, r.first); });
  if (special != replies_.end()) {
    if (!special->second.empty()) Arrive(NowMs() + kCommandReplyMs, "\r\n" + special->second + "\r\n");
    return;
  }
  if (!line.starts_with("ATD")) {
    if (line.starts_with("ATH1")) offHook_ = true;
    if (line == "ATH" || line.starts_with("ATH0") || line.starts_with("ATZ")) offHook_ = false;
    Arrive(NowMs() + kCommandReplyMs, "\r\nOK\r\n");
    return;
  }
  dialling_ = true;
  offHook_ = true;
  // Set before the outcome is read, as a kWhenEnded reply in it replaces the word.
  answerToEnd_ = "NO CARRIER";
  if (dialOutcomes_.empty()) return;
  for (const Reply& reply : dialOutcomes_.front()) ArriveFromDial(reply);
  dialOutcomes_.pop_front();
}

platform::LineStatus ScriptedModem::Status() {
  TakeArrivals();
  return {!input_.empty(), !heldOff_, dataMode_ && carrier_};
}

std::uint8_t ScriptedModem::Receive() {
  TakeArrivals();
  // A received byte can be 0 too, so Status() has to tell whether one is waiting.
  if (input_.empty()) return 0;
  const std::uint8_t byte = input_.front();
  input_.pop_front();
  return byte;
}

// DTR off ends the call in progress, as a modem set to hang up on DTR does; what had not left the
// line yet is lost with it.
void ScriptedModem::SetDtr(bool on) {
  Note(on ? "dtr on" : "dtr off");
  if (on) return;
  // Must come while dataMode_ is still true; PurgeOutput() does nothing outside data mode.
  if (dataMode_) PurgeOutput();
  dataMode_ = false;
  carrier_ = false;
  dialling_ = false;
  offHook_ = false;
  pending_.clear();
}

void ScriptedModem::PurgeInput() {
  // Bytes already due are fetched first, or they would turn up after the purge.
  TakeArrivals();
  input_.clear();
}

}  // namespace testsupport
