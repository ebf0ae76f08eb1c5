/*
 * Checks which video segment and which debug log lines come out of InitVideo for a console with
 * colour and for one that reports none. The fixture switches the debug log on, and the tests read
 * it back from a file in the fixture's directory to see which detection steps ran. The first test
 * uses the fixture's own console, the second puts another in its place through KitDevices.
 */
#include "doorkit/video.h"

#include <gtest/gtest.h>

#include <string>

#include "support/kit_fixture.h"

namespace doorkit {
namespace {

class MonochromeConsole final : public platform::ModelConsole {
 public:
  platform::ConsoleInfo Info() const override { return {.colour = false}; }
};

class VideoTest : public testsupport::KitTest {
 protected:
  VideoTest() { session.DebugEnabled = true; }
  std::string Log() { return dir.Read("DEBUG01.ZQD"); }
};

TEST_F(VideoTest, ColourTerminalIsAVgaInTextMode3) {
  InitVideo();
  DetectDesqView();
  EXPECT_EQ(session.VideoSegment, 0xB800);
  EXPECT_EQ(session.VideoOffset, 0);
  EXPECT_FALSE(session.SnowCheck);
  EXPECT_FALSE(session.DesqViewPresent);
  const std::string log = Log();
  for (const char* line : {"InitVideo Begin", "Get_Video_Mode Begin", "Get_Video_Mode End", "EGAVGASystem Begin",
                           "VGA Detected", "Color Video Detected", "InitVideo End", "Checking For DesqView",
                           "DesqView Not Detected"}) {
    // The indent and the CR LF are part of the search, so a longer line that merely contains the
    // words does not count.
    EXPECT_NE(log.find(std::string("   ") + line + "\r\n"), std::string::npos) << line;
  }
  EXPECT_LT(log.find("VGA Detected"), log.find("Color Video Detected"));
  EXPECT_EQ(log.find("EGAVGASystem End"), std::string::npos);
}

TEST_F(VideoTest, TerminalWithoutColourIsMonochromeWithoutTheAdapterTest) {
  MonochromeConsole mono;
  KitDevices().console = &mono;
  InitVideo();
  EXPECT_EQ(session.VideoSegment, 0xB000);
  EXPECT_FALSE(session.SnowCheck);
  EXPECT_EQ(Get_Video_Mode(), 7);
  EXPECT_NE(Log().find("MonoChrome Video Detected"), std::string::npos);
  EXPECT_EQ(Log().find("EGAVGASystem"), std::string::npos);
  // The fixture's destructor runs after mono is gone, so the device table must not still point at
  // it.
  KitDevices().console = &console;
}

}  // namespace
}  // namespace doorkit
