#pragma once
// The codes the programs name: the ASCII control characters of the line, the keyboard and DOS
// text files, and the PC scan codes of the extended keys, which the BIOS gives as a zero byte
// followed by the scan code.
#include <cstdint>

namespace platform {

namespace ascii {
inline constexpr char kCtrlA = 0x01;
inline constexpr char kCtrlB = 0x02;
inline constexpr char kCtrlC = 0x03;
inline constexpr char kCtrlD = 0x04;
inline constexpr char kCtrlE = 0x05;
inline constexpr char kCtrlF = 0x06;
inline constexpr char kBel = 0x07;
inline constexpr char kBackspace = 0x08;
inline constexpr char kTab = 0x09;
inline constexpr char kLf = 0x0A;
inline constexpr char kCtrlK = 0x0B;
inline constexpr char kFormFeed = 0x0C;  // also the Ctrl-L key
inline constexpr char kCr = 0x0D;
inline constexpr char kEnter = kCr;  // the key types CR
inline constexpr char kCtrlN = 0x0E;
inline constexpr char kCtrlO = 0x0F;
inline constexpr char kCtrlP = 0x10;
inline constexpr char kCtrlQ = 0x11;
inline constexpr char kCtrlW = 0x17;
inline constexpr char kCtrlZ = 0x1A;  // the end of a DOS text file
inline constexpr char kEsc = 0x1B;
inline constexpr char kCtrlBackslash = 0x1C;
inline constexpr char kDelete = 0x7F;
}  // namespace ascii

namespace scan {
// The byte before an extended key's scan code.
inline constexpr std::uint8_t kExtendedLead = 0x00;

inline constexpr std::uint8_t kShiftTab = 0x0F;
inline constexpr std::uint8_t kF1 = 0x3B;
inline constexpr std::uint8_t kF2 = 0x3C;
inline constexpr std::uint8_t kF3 = 0x3D;
inline constexpr std::uint8_t kF4 = 0x3E;
inline constexpr std::uint8_t kF5 = 0x3F;
inline constexpr std::uint8_t kF6 = 0x40;
inline constexpr std::uint8_t kF7 = 0x41;
inline constexpr std::uint8_t kF8 = 0x42;
inline constexpr std::uint8_t kF9 = 0x43;
inline constexpr std::uint8_t kF10 = 0x44;
inline constexpr std::uint8_t kHome = 0x47;
inline constexpr std::uint8_t kUp = 0x48;
inline constexpr std::uint8_t kPgUp = 0x49;
inline constexpr std::uint8_t kLeft = 0x4B;
inline constexpr std::uint8_t kRight = 0x4D;
inline constexpr std::uint8_t kEnd = 0x4F;
inline constexpr std::uint8_t kDown = 0x50;
inline constexpr std::uint8_t kPgDn = 0x51;
inline constexpr std::uint8_t kIns = 0x52;
inline constexpr std::uint8_t kDel = 0x53;

// Alt and a letter.
inline constexpr std::uint8_t kAltA = 0x1E;
inline constexpr std::uint8_t kAltB = 0x30;
inline constexpr std::uint8_t kAltC = 0x2E;
inline constexpr std::uint8_t kAltD = 0x20;
inline constexpr std::uint8_t kAltE = 0x12;
inline constexpr std::uint8_t kAltF = 0x21;
inline constexpr std::uint8_t kAltG = 0x22;
inline constexpr std::uint8_t kAltH = 0x23;
inline constexpr std::uint8_t kAltI = 0x17;
inline constexpr std::uint8_t kAltJ = 0x24;
inline constexpr std::uint8_t kAltK = 0x25;
inline constexpr std::uint8_t kAltL = 0x26;
inline constexpr std::uint8_t kAltM = 0x32;
inline constexpr std::uint8_t kAltN = 0x31;
inline constexpr std::uint8_t kAltO = 0x18;
inline constexpr std::uint8_t kAltP = 0x19;
inline constexpr std::uint8_t kAltQ = 0x10;
inline constexpr std::uint8_t kAltR = 0x13;
inline constexpr std::uint8_t kAltS = 0x1F;
inline constexpr std::uint8_t kAltT = 0x14;
inline constexpr std::uint8_t kAltU = 0x16;
inline constexpr std::uint8_t kAltV = 0x2F;
inline constexpr std::uint8_t kAltW = 0x11;
inline constexpr std::uint8_t kAltX = 0x2D;
inline constexpr std::uint8_t kAltY = 0x15;
inline constexpr std::uint8_t kAltZ = 0x2C;

// Not a PC key: a character typed on the terminal that CP437 has no code for, which the programs
// refuse rather than store as another character.
inline constexpr std::uint8_t kNotInCp437 = 0xFF;
}  // namespace scan

}  // namespace platform
