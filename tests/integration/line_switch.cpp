/*
 * Run works in one thread: each pass polls, lets Turn move whatever bytes came, then checks
 * whether the door has ended. Until CallerHears has matched every scripted step and found the
 * escape, output piles up in callerSaw_ and the modem is not polled; after that Pass forwards both
 * ways and records. The join is never undone and the script position never rewound, so one object
 * serves one call.
 */
#include "line_switch.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace testsupport {
namespace {

using namespace std::chrono_literals;

constexpr int kTurnMs = 50;
// After the door's end, its last bytes (the hang-up) still go through, and the modem's answer.
constexpr int kLastWordsMs = 500;
constexpr std::string_view kEscape = "+++";

// Without POLLIN nothing is read, since a read on a blocking descriptor would stall the turn. End
// of file and errors also come back as "".
std::string ReadSome(int fd, short revents) {
  if ((revents & POLLIN) == 0) return "";
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd room{fd, POLLOUT, 0};
      ::poll(&room, 1, kTurnMs);
    } else {
      throw std::runtime_error("the line took no more bytes");
    }
  }
}

std::string TranscriptLine(bool fromDoor, std::string_view bytes) {
  if (bytes.empty()) return "";
  std::string text = fromDoor ? "door  " : "modem ";
  for (const char c : bytes) {
    // CR is 13, and 13 + 64 is 'M', so it shows as ^M. The cast keeps bytes from 80h up out of
    // this branch where char is signed.
    if (static_cast<unsigned char>(c) < ' ') {
      text += '^';
      text += static_cast<char>(c + '@');
    } else {
      text += c;
    }
  }
  return text + "\n";
}

}  // namespace

LineSwitch::LineSwitch() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
  name_ = ::ptsname(master_);
  slave_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open " + name_);
  // Raw mode stops the terminal from echoing the caller's keys back to the master, where they
  // would pass for door output.
  termios t{};
  ::tcgetattr(slave_, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(slave_, TCSANOW, &t);
}

LineSwitch::~LineSwitch() {
  ::close(slave_);
  ::close(master_);
}

bool LineSwitch::CallerHears(const std::vector<CallerStep>& caller) {
  for (; step_ < caller.size(); ++step_) {
    // The search starts after the last match, so a prompt expected twice must arrive twice. On a
    // miss step_ stays put, and a prompt split over two reads is found next turn.
    const std::size_t at = callerSaw_.find(caller[step_].expect, heardUpTo_);
    if (at == std::string::npos) return false;
    heardUpTo_ = at + caller[step_].expect.size();
    WriteAll(master_, caller[step_].keys);
  }
  const std::size_t hangUp = callerSaw_.find(kEscape, heardUpTo_);
  if (hangUp == std::string::npos) return false;
  heardUpTo_ = hangUp;
  return true;
}

void LineSwitch::Turn(const std::vector<CallerStep>& caller, int modemLine, int ms) {
  pollfd ends[] = {{master_, POLLIN, 0}, {modemLine, POLLIN, 0}};
  if (::poll(ends, joined_ ? 2 : 1, ms) <= 0) return;
  std::string fromDoor = ReadSome(master_, ends[0].revents);
  if (!joined_) {
    callerSaw_ += fromDoor;
    if (!CallerHears(caller)) return;
    joined_ = true;
    // With "Bye+++ATH0" heard, heardUpTo_ is 3: "+++ATH0" goes to the modem and "Bye" stays. The
    // tail must be copied before the resize drops it.
    fromDoor = callerSaw_.substr(heardUpTo_);
    callerSaw_.resize(heardUpTo_);
  }
  Pass(fromDoor, modemLine);
  // In the turn that joins, the modem was not polled; its revents is still 0, so nothing is read
  // from it.
  Pass(ReadSome(modemLine, ends[1].revents), master_);
}

void LineSwitch::Pass(const std::string& bytes, int to) {
  if (bytes.empty()) return;
  WriteAll(to, bytes);
  const bool fromDoor = to != master_;
  if (fromDoor) toModem_ += bytes;
  // A line of the transcript for each command the door sends and each line the modem sends.
  std::string& unfinished = fromDoor ? unfinishedFromDoor_ : unfinishedFromModem_;
  for (const char c : bytes) {
    unfinished += c;
    // A modem line ends only at LF, which keeps its CR CR LF together. Unfinished text waits for
    // the next call.
    if (c != '\n' && !(fromDoor && c == '\r')) continue;
    transcript_ += TranscriptLine(fromDoor, unfinished);
    unfinished.clear();
  }
}

std::string LineSwitch::Transcript() const {
  return transcript_ + TranscriptLine(true, unfinishedFromDoor_) + TranscriptLine(false, unfinishedFromModem_);
}

int LineSwitch::Run(ChildProgram& door, const std::vector<CallerStep>& caller, int modemLine,
                    std::chrono::seconds patience, const std::function<void()>& eachTurn) {
  std::optional<int> exitCode;
  for (auto deadline = std::chrono::steady_clock::now() + patience;
       !exitCode && std::chrono::steady_clock::now() < deadline;) {
    if (eachTurn) eachTurn();
    Turn(caller, modemLine, kTurnMs);
    exitCode = door.WaitForExit(0ms);
  }
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLastWordsMs);
       std::chrono::steady_clock::now() < deadline;)
    Turn(caller, modemLine, kTurnMs);
  return exitCode.value_or(-1);
}

// The escape has no CR, so it is split off as soon as it is complete: "+++ATH0\r\r" gives "+++",
// "ATH0" and "".
std::vector<std::string> ModemCommands(const std::string& sent) {
  std::vector<std::string> commands;
  std::string line;
  for (const char c : sent) {
    if (c == '\r') {
      commands.push_back(line);
      line.clear();
      continue;
    }
    line += c;
    if (line == kEscape) {
      commands.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) commands.push_back(line);
  return commands;
}

}  // namespace testsupport
