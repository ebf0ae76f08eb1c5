// TELSETUP on a real xterm under Xvfb, in the C locale and in Latin-1: what reaches xterm (as
// script(1) between the two records it), the keys typed into the window as X key events, and
// what is stored. Outside CI the test is skipped where no X server can be started.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "config/callback_config.h"
#include "integration/child_program.h"
#include "support/answering_terminal.h"
#include "support/locales.h"
#include "support/temp_dir.h"
#include "support/tmux_terminal.h"

namespace {

using namespace std::chrono_literals;
using testsupport::ShellQuoted;

// Xvfb on a display number it picks itself, reported on a pipe (-displayfd).
class VirtualXServer {
 public:
  // The write end of the pipe is inherited by Xvfb, which prints its display number and a newline
  // there. The parent's copy is closed after the spawn, so a server that dies early ends the read
  // loop with end of file; a silent one ends it after ten seconds. Any failure leaves display_
  // empty.
  VirtualXServer() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const std::vector<std::string> args = {"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1024x768x24",
                                           "-nolisten", "tcp"};
    std::vector<char*> argv = testsupport::ExecPointers(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int error = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn leaves the pid unspecified on failure; -1 makes the read loop and the destructor
    // pass it by.
    if (error != 0) pid_ = -1;
    std::string number;
    pollfd entry{fds[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && ::poll(&entry, 1, 10000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~VirtualXServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // A copy would signal and reap the same process a second time.
  VirtualXServer(const VirtualXServer&) = delete;
  VirtualXServer& operator=(const VirtualXServer&) = delete;

  // ":N", or empty when the server did not start.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// Polls every 50 ms. The last look after the deadline counts a condition that came true during the
// final sleep.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds patience = 15s) {
  for (auto deadline = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < deadline;) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

class TelsetupOnXterm : public ::testing::TestWithParam<const char*> {
 protected:
  // xdotool reads its text as UTF-8, whatever the terminal's locale.
  void Xdotool(const std::string& args) const {
    // The string goes through the shell, so callers must quote any text with spaces or special
    // characters themselves.
    const std::string command = "env DISPLAY=" + display_ + " LANG=C.UTF-8 LC_ALL=C.UTF-8 xdotool " + args;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::string display_;
};

// Each step waits for its screen in script's recording before the next keys go out, since xdotool
// returns without knowing whether the program has handled them.
TEST_P(TelsetupOnXterm, DrawsInTheLocalesCharacterSetAndStoresTypedLettersAsCp437) {
  const std::string locale = GetParam();
  ASSERT_FALSE(testsupport::GeneratedLocales().empty());
  VirtualXServer x;
  if (x.Display().empty()) {
    if (std::getenv("CI") != nullptr) FAIL() << "no X server (Xvfb) could be started";
    GTEST_SKIP() << "no X server (Xvfb) could be started";
  }
  display_ = x.Display();
  testsupport::TempDir dir;
  // The window id is written before script starts, so it is there once the banner is seen; status
  // appears only after script has ended. With -f the recording is flushed as it grows, which lets
  // the test poll it. The program's path is quoted twice because two shells read it: this sh, then
  // the one script starts for -c.
  const std::string inner = "echo $WINDOWID >" + ShellQuoted(dir.File("window")) + "; script -q -f -E never --log-out " +
                            ShellQuoted(dir.File("received")) + " -c " + ShellQuoted(ShellQuoted(TELSETUP_BINARY)) +
                            "; echo $? >" + ShellQuoted(dir.File("status"));
  const std::vector<std::string> env = {"PATH=/usr/bin:/bin", "DISPLAY=" + display_, "LANG=" + locale,
                                        "LOCPATH=" + testsupport::GeneratedLocales()};
  // Declared after x and dir, so it is destroyed before the server it draws on and the directory
  // it writes to.
  testsupport::ChildProgram xterm({"/usr/bin/xterm", "-geometry", "80x25", "-e", "/bin/sh", "-c", inner},
                                  {dir.Path(), env, dir.File("xterm.log")});
  // Empty until script has created its file, so polling can start at once.
  const auto received = [&] { return dir.Exists("received") ? dir.Read("received") : std::string(); };
  const auto shows = [&](const std::string& text) { return WaitFor([&] { return received().find(text) != std::string::npos; }); };
  ASSERT_TRUE(shows(" TELSETUP 1.00 ")) << received() << dir.Read("xterm.log");
  std::string window = dir.Read("window");
  // Drops the newline of echo. On an empty string npos + 1 is 0, and the erase does nothing.
  window.erase(window.find_last_not_of("\n") + 1);
  // No window manager runs on this server to give the window the focus, and xdotool types into
  // whichever window has it.
  Xdotool("windowfocus --sync " + window);
  Xdotool("type --delay 60 cc");  // Configure, Configure ZUZ
  ASSERT_TRUE(shows("[ System Information ]"));
  Xdotool("key Down");
  ASSERT_TRUE(shows("Please Enter the Location of your BBS"));
  Xdotool("type --delay 60 " + ShellQuoted("Caf\u00E9 Z\u00FCrich"));
  std::this_thread::sleep_for(300ms);
  Xdotool("key F10");
  // The banner was already in the recording, so finding it proves nothing; its last place must lie
  // after the first System Information screen, which means the main screen was drawn again.
  ASSERT_TRUE(WaitFor([&] { return received().rfind(" TELSETUP 1.00 ") > received().find("[ System Information ]"); }));
  Xdotool("type --delay 60 eq");  // Exit, Quit & Save
  ASSERT_TRUE(WaitFor([&] { return dir.Exists("status"); })) << received();
  EXPECT_EQ(dir.Read("status"), "0\n");
  xterm.WaitForExit(5s);

  const std::string file = dir.Read("TELVER.CFG");
  // Must stop the test here: the copy below writes file.size() bytes into an array of exactly this
  // size.
  ASSERT_EQ(file.size(), config::kCallbackConfigSize);
  std::array<std::uint8_t, config::kCallbackConfigSize> bytes{};
  std::copy(file.begin(), file.end(), bytes.begin());
  // é typed as U+00E9 is stored as 0x82 and ü, U+00FC, as 0x81, under both locales.
  EXPECT_EQ(config::DecodeCallbackConfig(bytes).BbsLocation, "Caf\x82 Z\x81rich");

  const std::string shown = received();
  // char may be signed: 0xC9 would then compare as -55 and be missed without the casts.
  const auto inRange = [&](unsigned char low, unsigned char high) {
    return std::ranges::count_if(shown, [&](char c) { return static_cast<unsigned char>(c) >= low && static_cast<unsigned char>(c) <= high; });
  };
  if (locale == "C") {
    EXPECT_EQ(inRange(0x80, 0xFF), 0) << "only ASCII under LANG=C";
  } else {
    // A raw CP437 é, 0x82, would fall in this range, which terminals may take as controls; Latin-1
    // letters start above it.
    EXPECT_EQ(inRange(0x80, 0x9F), 0) << "no C1 control codes under Latin-1";
  }
  const std::string drawn = testsupport::LineDrawingText(shown);
  // In the DEC line-drawing set l, k, m and j are the corners, q and x the lines and a the shade,
  // so a full frame and a shaded area must have been drawn.
  for (char letter : std::string("lkmjqxa")) EXPECT_NE(drawn.find(letter), std::string::npos) << letter;
}

// Test names may hold only letters, digits and underscores, so the locale's own name is not used.
INSTANTIATE_TEST_SUITE_P(Locales, TelsetupOnXterm, ::testing::Values("C", testsupport::kLatin1Locale),
                         [](const auto& info) { return std::string(info.param) == "C" ? "C" : "Latin1"; });

}  // namespace
