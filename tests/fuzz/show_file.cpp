// ShowFile on a text file of any content, with each combination of colours, pausing, graphics,
// local echo and status line: the display ends (at the end of the file, at a No to the more
// prompt, or once the caller's keys run out, with the carrier or the time limit), nothing
// reaches the line in local mode, and the cursor stays off the status line while it is shown.
#include <cstdint>
#include <string>

#include "common/drop_files_fixture.h"
#include "common/fuzz_kit.h"
#include "doorkit/fossil.h"
#include "doorkit/show_file.h"
#include "doorkit/time_keeping.h"

namespace {

using fuzzsupport::Require;

constexpr int kCarrierLost = 1;
constexpr int kTimeLimit = 2;
constexpr int kLastTextRow = 23;

}  // namespace

// Input: one byte of switches, one of colours, one of page length; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::InputBytes in(data, size);
  const std::uint8_t switches = in.Byte();
  const std::uint8_t colours = in.Byte();
  const std::uint8_t pageLength = in.Byte();
  const auto file = in.Rest();
  const bool remote = (switches & 1) != 0;
  const std::string& dir = fuzzsupport::WorkDir();

  fuzzsupport::FuzzKit kit;
  doorkit::DoorSession& s = kit.session;
  s.TimeLeft = 3;
  s.DropDir = dir;
  s.AnsiGraphics = (switches >> 1) & 1;
  s.Snoop = ((switches >> 2) & 1) == 0;
  s.StatusLineOn = ((switches >> 3) & 1) != 0;
  s.PageLength = pageLength;
  // Caller data as a bulletin board may hand it over, control characters and all.
  s.CallerName = "JOHN \x1b[2J\x1b[25;1HDOE";
  s.CallerFirstName = "JOHN\a\x0c";
  s.CallerLocation = "SPRINGFIELD\r\n";
  s.BaudText = "2400 BAUD";
  fuzzsupport::WriteExitInfo(dir, fuzzsupport::SampleExitInfo(fuzzsupport::Hash(file)));
  fuzzsupport::WriteFile(dir + "SHOWN.TXT", file);
  // A few answers for ^A and the prompts, then silence.
  const std::string keys = (switches & 0x10) ? "\r\rY\r" : "\ry\rn";
  if (remote) {
    s.LocalMode = false;
    Require(doorkit::FossilInstalled(), "the fake line answers as a FOSSIL driver");
    kit.port.Type(keys);
    kit.port.DropCarrierAt(kit.clock.SteadyMs() + 1000);
  } else {
    kit.keyboard.Type(keys);
  }
  const int pauseMode = (switches >> 5) & 3;
  const int code = fuzzsupport::ExitCodeOf([&] {
    doorkit::DoorTick();  // the minute of the start, as the door's first tick counts it
    doorkit::ShowFile(colours & 0x0F, pauseMode, colours >> 4, "shown.txt", dir);
  });
  Require(code == -1 || code == (remote ? kCarrierLost : kTimeLimit), "the display ends, or the call does");
  if (!remote) Require(kit.port.Sent().empty(), "nothing reaches the line in local mode");
  if (s.StatusLineOn) Require(kit.console.Screen().CursorRow() <= kLastTextRow, "the cursor stays off the status line");
  return 0;
}
