/*
 * Fills the session's video fields from a single fact, whether the console reports colour.
 * InitVideo turns it into a segment and a snow flag by way of Get_Video_Mode and EGAVGASystem,
 * while DetectDesqView sets its flag without any test. Each step also leaves lines in the debug
 * log.
 */
#include "doorkit/video.h"

#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/session.h"
#include "platform/local_console.h"

namespace doorkit {
namespace {

constexpr std::uint8_t kColourTextMode = 3;
constexpr std::uint8_t kMonochromeMode = 7;
constexpr std::uint16_t kMonochromeSegment = 0xB000;
constexpr std::uint16_t kColourSegment = 0xB800;

}  // namespace

std::uint8_t Get_Video_Mode() {
  DebugLog("Get_Video_Mode Begin");
  const std::uint8_t mode = KitConsole().Info().colour ? kColourTextMode : kMonochromeMode;
  DebugLog("Get_Video_Mode End");
  return mode;
}

// A colour terminal answers like a VGA: the first test succeeds and the routine ends there.
bool EGAVGASystem() {
  DebugLog("EGAVGASystem Begin");
  if (KitConsole().Info().colour) {
    // This path returns before the "EGAVGASystem End" line, so a colour start logs no end for it.
    DebugLog("VGA Detected");
    return true;
  }
  DebugLog("EGAVGASystem End");
  return false;
}

void InitVideo() {
  DoorSession& s = Session();
  DebugLog("InitVideo Begin");
  if (Get_Video_Mode() == kMonochromeMode) {
    s.VideoSegment = kMonochromeSegment;
    s.SnowCheck = false;
    DebugLog("MonoChrome Video Detected");
  } else {
    s.VideoSegment = kColourSegment;
    // Reached only in colour mode, where EGAVGASystem reads the same colour flag and answers true,
    // so SnowCheck becomes false here too.
    s.SnowCheck = !EGAVGASystem();
    DebugLog("Color Video Detected");
  }
  s.VideoOffset = 0;
  DebugLog("InitVideo End");
}

void DetectDesqView() {
  DebugLog("Checking For DesqView");
  Session().DesqViewPresent = false;
  DebugLog("DesqView Not Detected");
}

}  // namespace doorkit
