#pragma once
// The video detection of the kit's start-up. There is no PC video adapter here: the answers come
// from what the console layer found (a colour terminal counts as a VGA in text mode 3, anything
// else as a monochrome adapter in mode 7), and DesqView is never present. The debug lines stay.
#include <cstdint>

namespace doorkit {

std::uint8_t Get_Video_Mode();
bool EGAVGASystem();
// Sets VideoSegment, VideoOffset and SnowCheck.
void InitVideo();
// Sets DesqViewPresent.
void DetectDesqView();

}  // namespace doorkit
