// What a display sends to the caller, what it writes to the local byte stream and what the local
// screen holds at its end, compared byte for byte and cell for cell with recordings made of the
// displays before the local screen was drawn at the pace of the periodic check. Setting
// ZQ_RECORD_SHOW_FILE=1 writes the recordings anew (only ever from code known to be right).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doorkit/session.h"
#include "doorkit/show_file.h"
#include "doorkit/status_line.h"
#include "doorkit/time_keeping.h"
#include "exitconv/exit_info_rec.h"
#include "platform/text_screen.h"
#include "support/terminal_fixture.h"

namespace doorkit {
namespace {

const std::string kRecordings = std::string(SOURCE_ROOT) + "/tests/doorkit/show_file_recordings/";

std::string Sgr(int a, int b) { return "\x1b[" + std::to_string(a) + ";" + std::to_string(b) + "m"; }

// A colour change every few characters, with the bold, blink, reverse and conceal modifiers.
std::string ColourDense() {
  std::string text;
  for (int line = 0; line < 100; ++line) {
    for (int i = 0; i < 12; ++i) {
      const int n = line * 12 + i;
      text += Sgr(30 + n % 8, 40 + (n / 8) % 8);
      if (n % 5 == 0) text += "\x1b[1m";
      if (n % 7 == 0) text += "\x1b[5m";
      if (n % 11 == 0) text += "\x1b[7m";
      if (n % 13 == 0) text += "\x1b[8m";
      if (n % 17 == 0) text += "\x1b[0m";
      text += static_cast<char>('a' + n % 26);
      text += static_cast<char>('A' + n % 26);
    }
    if (line % 9 == 0) text += "\x1b[44m\x1b[K";  // the rest of the row in blue
    text += "\r\n";
  }
  return text;
}

// Positions, relative moves, saves and restores, erasures, also onto the status line's rows.
std::string CursorMoves() {
  std::string text;
  for (int line = 0; line < 200; ++line) {
    const int row = 1 + (line * 7) % 25;
    const int col = 1 + (line * 13) % 80;
    text += "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" + Sgr(31 + line % 7, 40 + line % 3);
    text += "at " + std::to_string(row) + "," + std::to_string(col);
    switch (line % 8) {
      case 0: text += "\x1b[3A up"; break;
      case 1: text += "\x1b[2B down\x1b[s"; break;
      case 2: text += "\x1b[10C right\x1b[u back"; break;
      case 3: text += "\x1b[5D left\x1b" "7 saved"; break;
      case 4: text += "\x1b" "8\x1b[K"; break;
      case 5: text += "\x1b[1K\x1b[0J"; break;
      case 6: text += "\x1b[1J tab\there\bX"; break;
      default: text += "\x1b[99;99H corner \x1b[f home"; break;
    }
    text += line % 3 == 0 ? "\r\n" : "\n";
  }
  return text;
}

// Block shades, box drawing and every byte from 80h up, as CP437 art holds them.
std::string Cp437Art() {
  std::string text;
  for (int line = 0; line < 120; ++line) {
    text += Sgr(30 + line % 8, 40 + (line + 3) % 8);
    for (int i = 0; i < 70; ++i) text += static_cast<char>(0x80 + (line * 70 + i) % 128);
    text += "\x1b[0m\xc9\xcd\xcd\xbb\xb0\xb1\xb2\xdb\r\n";
  }
  return text;
}

// Lines about the 255-byte cut, with sequences and codes across it, and longer lines that wrap.
std::string LongLines() {
  std::string text;
  for (const std::size_t length : {254u, 255u, 256u, 300u, 600u, 1000u}) {
    for (std::size_t seqAt : {250u, 252u, 253u, 254u}) {
      std::string line(seqAt, static_cast<char>('a' + length % 26));
      line += "\x1b[1;35mcut\x1b[0m\x0b[1Eend";
      while (line.size() < length) line += static_cast<char>('0' + line.size() % 10);
      text += line.substr(0, length) + "\r\n";
    }
  }
  return text;
}

std::string SampleUinfo() {
  std::ifstream in(std::string(SOURCE_ROOT) + "/docs/sample-door/UINFO.ANS", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Display {
  const char* name;
  std::string text;
};

std::vector<Display> Displays() {
  return {{"colour-dense", ColourDense()},
          {"cursor-moves", CursorMoves()},
          {"cp437-art", Cp437Art()},
          {"long-lines", LongLines()},
          {"sample-uinfo", SampleUinfo()}};
}

// How the display is watched: with or without the status line, at a slow or a fast caller's speed.
struct Watch {
  const char* name;
  bool statusLine;
  const char* baud;
};
constexpr Watch kWatches[] = {{"status-2400", true, "2400 BAUD"}, {"plain-115200", false, "115200 BAUD"}};

std::string ScreenBytes(const platform::TextScreen& screen) {
  std::string bytes;
  for (int row = 1; row <= platform::TextScreen::kRows; ++row)
    for (int col = 1; col <= platform::TextScreen::kCols; ++col) {
      bytes.push_back(static_cast<char>(screen.At(row, col).ch));
      bytes.push_back(static_cast<char>(screen.At(row, col).attr));
    }
  bytes.push_back(static_cast<char>(screen.CursorRow()));
  bytes.push_back(static_cast<char>(screen.CursorCol()));
  return bytes;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first row and column where two screens differ, for the failure message.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  for (std::size_t i = 0; i < std::min(expected.size(), actual.size()); ++i)
    if (expected[i] != actual[i])
      return "row " + std::to_string(i / 2 / 80 + 1) + " col " + std::to_string(i / 2 % 80 + 1) +
             (i % 2 ? " attribute" : " character");
  return "length";
}

class ShowFileStreamTest : public testsupport::TerminalTest {
 protected:
  ShowFileStreamTest() {
    GoRemote();
    DoorTick();
    session.DropDir = dir.Path();
    session.CallerName = "JOHN DOE";
    session.CallerLocation = "SPRINGFIELD";
    session.TimeLeft = 44;
    dir.Write("exitinfo.bbs", std::string(exitconv::ExitInfoRec::kSize, '\0'));
  }
};

TEST_F(ShowFileStreamTest, CallerBytesLocalStreamAndFinalScreenAsRecorded) {
  const bool record = std::getenv("ZQ_RECORD_SHOW_FILE") != nullptr;
  for (const Display& display : Displays()) {
    ASSERT_FALSE(display.text.empty()) << display.name;
    for (const Watch& watch : kWatches) {
      const std::string name = std::string(display.name) + "." + watch.name;
      SCOPED_TRACE(name);
      console.Screen() = platform::TextScreen{};
      console.text.clear();
      port.ClearSent();
      session.BaudText = watch.baud;
      session.StatusLineOn = false;
      if (watch.statusLine) SetupStatusLines(), SetStatusMode(1);
      dir.Write("SHOWN.ANS", display.text);
      if (display.text.find('\x01') != std::string::npos) port.Type("\r");
      ShowFile(Fg::kBlack, 0, Fg::kBlack, "shown.ans", dir.Path());
      const std::string screen = ScreenBytes(console.Screen());
      const std::string base = kRecordings + name;
      if (record) {
        std::filesystem::create_directories(kRecordings);
        std::ofstream(base + ".line", std::ios::binary) << port.Sent();
        std::ofstream(base + ".local", std::ios::binary) << console.text;
        std::ofstream(base + ".screen", std::ios::binary) << screen;
        continue;
      }
      EXPECT_TRUE(port.Sent() == ReadWhole(base + ".line")) << "the caller's bytes differ";
      EXPECT_TRUE(console.text == ReadWhole(base + ".local")) << "the local byte stream differs";
      const std::string recorded = ReadWhole(base + ".screen");
      EXPECT_TRUE(screen == recorded) << "the final screen differs at " << FirstDifference(recorded, screen);
    }
  }
}

}  // namespace
}  // namespace doorkit
