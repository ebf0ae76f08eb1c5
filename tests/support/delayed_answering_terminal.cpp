#include "support/delayed_answering_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace testsupport {
namespace {

constexpr std::string_view kQuery = "\x1b[?1036$p";
constexpr std::string_view kSet = "\x1b[?1036h";
constexpr std::string_view kReset = "\x1b[?1036l";

}  // namespace

DelayedAnsweringTerminal::DelayedAnsweringTerminal(bool modeOn, bool answers, int rows, int cols, std::chrono::milliseconds answerDelay)
    : answers_(answers), delay_(answerDelay), modeOn_(modeOn) {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
  name_ = ::ptsname(master_);
  terminal_ = ::open(name_.c_str(), O_RDWR | O_NOCTTY);
  if (terminal_ < 0) throw std::runtime_error("cannot open " + name_);
  const winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
  ::ioctl(master_, TIOCSWINSZ, &size);
  server_ = std::thread([this] { Serve(); });
}

DelayedAnsweringTerminal::~DelayedAnsweringTerminal() {
  stop_ = true;
  server_.join();
  ::close(terminal_);
  ::close(master_);
}

void DelayedAnsweringTerminal::Type(std::string_view bytes) {
  if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("cannot type on " + name_);
}

// With the lock held and a mark written on the terminal side come back, everything written
// before it has been taken: the terminal keeps the order of what is written on it.
std::unique_lock<std::mutex> DelayedAnsweringTerminal::Taken() {
  const std::string mark = "\x1b_mark " + std::to_string(++marks_) + "\x1b\\";
  if (::write(terminal_, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size()))
    throw std::runtime_error("cannot write on " + name_);
  for (int tries = 0;; ++tries) {
    std::unique_lock lock(mutex_);
    if (output_.find(mark) != std::string::npos || tries == 5000) return lock;
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

bool DelayedAnsweringTerminal::ModeOn() {
  const auto lock = Taken();
  return modeOn_;
}

std::string DelayedAnsweringTerminal::Output() {
  const auto lock = Taken();
  return output_;
}

bool DelayedAnsweringTerminal::WaitForOutput(std::string_view text, std::size_t from, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;;) {
    const std::string out = Output();
    if (out.size() > from && out.find(text, from) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

int DelayedAnsweringTerminal::AnswersDue() {
  std::lock_guard lock(mutex_);
  return static_cast<int>(due_.size());
}

std::string DelayedAnsweringTerminal::LeftToRead() {
  for (int i = 0; i < 100 && AnswersDue() > 0; ++i) std::this_thread::sleep_for(delay_);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Taken as a program in raw mode would read it: a shell in line mode would get the same bytes
  // once a line end follows.
  termios found{};
  ::tcgetattr(terminal_, &found);
  termios raw = found;
  ::cfmakeraw(&raw);
  ::tcsetattr(terminal_, TCSANOW, &raw);
  std::string left;
  pollfd entry{terminal_, POLLIN, 0};
  while (::poll(&entry, 1, 0) > 0 && (entry.revents & POLLIN)) {
    char buffer[256];
    const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
    if (n <= 0) break;
    left.append(buffer, static_cast<std::size_t>(n));
  }
  ::tcsetattr(terminal_, TCSANOW, &found);
  return left;
}

std::string DelayedAnsweringTerminal::Modes() const {
  termios t{};
  ::tcgetattr(terminal_, &t);
  std::string text;
  char part[16];
  for (const tcflag_t flag : {t.c_iflag, t.c_oflag, t.c_cflag, t.c_lflag}) {
    std::snprintf(part, sizeof part, "%x:", static_cast<unsigned>(flag));
    text += part;
  }
  for (const cc_t c : t.c_cc) {
    std::snprintf(part, sizeof part, "%x:", static_cast<unsigned>(c));
    text += part;
  }
  return text;
}

// Takes the sequences of the mode in the order they were written; an answer reports the state
// at the point of its query, as a terminal handling its input in order does.
void DelayedAnsweringTerminal::Scan() {
  for (;;) {
    const std::size_t esc = output_.find('\x1b', scanned_);
    if (esc == std::string::npos) {
      scanned_ = output_.size();
      return;
    }
    const std::string_view rest = std::string_view(output_).substr(esc);
    if (rest.size() < kQuery.size() && kQuery.starts_with(rest)) {
      scanned_ = esc;  // the rest of it is still to come
      return;
    }
    scanned_ = esc + 1;
    if (rest.starts_with(kQuery) && answers_) {
      due_.push_back({std::chrono::steady_clock::now() + delay_,
                      std::string("\x1b[?1036;") + (modeOn_ ? "1" : "2") + "$y"});
    } else if (rest.starts_with(kSet)) {
      modeOn_ = true;
    } else if (rest.starts_with(kReset)) {
      modeOn_ = false;
    }
  }
}

void DelayedAnsweringTerminal::Serve() {
  while (!stop_) {
    std::vector<std::string> send;
    int waitMs = 50;  // how often the end of the test is looked for
    {
      std::lock_guard lock(mutex_);
      const auto now = std::chrono::steady_clock::now();
      while (!due_.empty() && due_.front().at <= now) {
        send.push_back(due_.front().answer);
        due_.erase(due_.begin());
      }
      if (!due_.empty())
        waitMs = static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(due_.front().at - now).count());
    }
    for (const std::string& answer : send) Type(answer);
    pollfd entry{master_, POLLIN, 0};
    if (::poll(&entry, 1, waitMs) <= 0 || !(entry.revents & POLLIN)) continue;
    std::lock_guard lock(mutex_);
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) continue;
    output_.append(buffer, static_cast<std::size_t>(n));
    Scan();
  }
}

}  // namespace testsupport
