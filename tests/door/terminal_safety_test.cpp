// What reaches the sysop's real terminal when the caller's own strings hold terminal control
// sequences: the name, alias, location and phone numbers of the drop files and the keys the caller
// types all carry title changes, device reports, mouse modes, clipboard writes, a full reset and
// C1 controls. The door runs on a pseudo-terminal as its standard input and output, drawn by the
// real renderer; everything the terminal receives is then scanned. Only the renderer's own
// drawing may reach it: no string, report request or mode change of the caller's.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "door/board_fixture.h"
#include "door/start_up.h"
#include "doorkit/environment.h"
#include "doorkit/time_keeping.h"
#include "platform/local_terminal.h"
#include "platform/process.h"
#include "support/scoped_env.h"

namespace door {
namespace {

// Sequences a terminal acts on beyond drawing cells: operating-system commands (title, clipboard,
// colours), device control strings, application and privacy messages, a full reset, reports the
// terminal answers (which would arrive on the sysop's keyboard as keys), mouse and paste modes.
const char* const kPayloads[] = {
    "\x1b]0;OWNED\x07",      "\x1b]52;c;ZXZpbA==\x07", "\x1bP+q544e\x1b\\", "\x1b_apc\x1b\\", "\x1b^pm\x1b\\",
    "\x1b""c",               "\x1b[6n",                "\x1b[21t",          "\x1b[c",        "\x1b[?1000h",
    "\x1b[?2004h",           "\x9b" "6n",              "\x9d" "0;x\x9c",    "\x1b[3J",       "\x1b[8;1;1t",
};

// What a terminal receiving the stream would do beyond drawing: the forbidden commands found. The
// renderer's own title save and restore around its screen (CSI 22 t, CSI 23 t) are drawing.
std::vector<std::string> TerminalCommands(std::string_view stream) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(stream[i]);
    if (c == 0x1b && i + 1 < stream.size()) {
      const char next = stream[i + 1];
      if (std::string_view("]P_^Xc").find(next) != std::string_view::npos) {
        found.push_back("ESC " + std::string(1, next));
        continue;
      }
      if (next == '[') {
        std::size_t end = i + 2;
        while (end < stream.size() && (stream[end] < 0x40 || stream[end] > 0x7e)) ++end;
        if (end >= stream.size()) break;
        const std::string_view params = stream.substr(i + 2, end - i - 2);
        const char final = stream[end];
        const bool titleStack = final == 't' && (params.starts_with("22;") || params.starts_with("23;"));
        const bool report = (final == 'n' || final == 'c' || final == 't' || final == 'x') && !titleStack;
        const bool mouseOrPaste = (final == 'h' || final == 'l') && params.starts_with("?") &&
                                  (params.find("100") != std::string_view::npos || params.find("2004") != std::string_view::npos);
        const bool scrollbackErase = final == 'J' && params == "3";
        if (report || mouseOrPaste || scrollbackErase) found.push_back("CSI " + std::string(params) + final);
        i = end;
      }
      continue;
    }
    if (c < 0x20 && std::string_view("\r\n\b\t\a").find(static_cast<char>(c)) == std::string_view::npos) {
      found.push_back("control " + std::to_string(c));
      continue;
    }
    if (c < 0x80) continue;
    // UTF-8: a byte that starts no valid character (a raw C1 control among them), or a C1 control
    // encoded (U+0080..U+009F), is acted on by some terminals.
    const std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
    bool valid = length != 0 && i + length <= stream.size();
    for (std::size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(stream[i + k]) & 0xc0) == 0x80;
    if (!valid || (c == 0xc2 && static_cast<unsigned char>(stream[i + 1]) <= 0x9f)) {
      found.push_back("C1 or bad UTF-8 " + std::to_string(c));
      continue;
    }
    i += length - 1;
  }
  return found;
}

TEST(TerminalCommands, TheScannerFindsEveryPayload) {
  for (const char* payload : kPayloads) EXPECT_FALSE(TerminalCommands(payload).empty()) << payload;
  EXPECT_THAT(TerminalCommands("\x1b[1;1H\x1b[0;1;37;41mtext\x1b[?25l\r\n"), ::testing::IsEmpty());
}

class TerminalSafetyTest : public BoardTest {
 protected:
  TerminalSafetyTest() {
    platform::RecordInvocation(dir.File("telver"));
    std::string all;
    for (const char* payload : kPayloads) all += payload;
    caller.firstName = "JO" + std::string(kPayloads[0]) + "HN";
    caller.lastName = std::string(kPayloads[5]) + "DOE" + kPayloads[6];
    caller.location = all.substr(0, 60);
    caller.alias = all.substr(20, 60);
    caller.voicePhone = std::string(kPayloads[6]) + "313" + kPayloads[11];
    caller.dataPhone = kPayloads[9];
    caller.voicePhone.resize(std::min<std::size_t>(caller.voicePhone.size(), 15));
    caller.dataPhone.resize(std::min<std::size_t>(caller.dataPhone.size(), 15));
    OpenBoard();
    for (const char* payload : kPayloads) typed += std::string(payload) + " ";
    typed += "Q";
  }

  // Runs the whole door in a child process whose standard input and output are a pseudo-terminal
  // of 80 by 25, as the sysop's console; returns everything the terminal received.
  std::string RunOnTerminal() {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(::grantpt(master), 0);
    EXPECT_EQ(::unlockpt(master), 0);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const std::string slaveName = ::ptsname(master);
    port.Type(typed);
    const pid_t child = ::fork();
    if (child == 0) {
      const int slave = ::open(slaveName.c_str(), O_RDWR);
      ::ioctl(slave, TIOCSWINSZ, &size);
      ::dup2(slave, STDIN_FILENO);
      ::dup2(slave, STDOUT_FILENO);
      ::setenv("TERM", "xterm-256color", 1);
      const platform::ExitState end = platform::RunToExit(
          [this] {
            doorkit::StartKit([this] {
              terminal = std::make_unique<platform::LocalTerminal>(clock);
              doorkit::KitDevices().console = &terminal->Console();
              doorkit::KitDevices().keyboard = &terminal->Keyboard();
            });
            StartDoor({});
            RunMainSequence();
          },
          doorkit::KitExitHandler);
      terminal.reset();
      ::_exit(end.code);
    }
    // Read until the door has closed the terminal (a read of the master then fails), for at most
    // twenty seconds.
    std::string stream;
    for (int rounds = 0; rounds < 2000; ++rounds) {
      pollfd ready{master, POLLIN, 0};
      if (::poll(&ready, 1, 10) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      stream.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(master);
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "the door did not end";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return stream;
  }

  testsupport::ScopedCurrentDir inNodeDir{dir.Path()};
  testsupport::ScopedEnv noDebug{"ZQ_DEBUG", std::nullopt};
  testsupport::ScopedEnv noSemaphores{"RASEM", std::nullopt};
  std::unique_ptr<platform::LocalTerminal> terminal;
  std::string typed;
};

TEST_F(TerminalSafetyTest, CallerStringsNeverReachTheSysopsTerminalAsCommands) {
  const std::string stream = RunOnTerminal();
  ASSERT_GT(stream.size(), 1000u) << "the renderer drew nothing";
  EXPECT_THAT(TerminalCommands(stream), ::testing::IsEmpty());
  // The caller's strings are drawn as cells: the ESC as its CP437 glyph, the letters after it.
  EXPECT_NE(stream.find("\u2190]0;owned"), std::string::npos) << "the name with its title command, drawn";
  EXPECT_NE(stream.find("Jodoe"), std::string::npos) << "the name as the information screen shows it";
}

}  // namespace
}  // namespace door
