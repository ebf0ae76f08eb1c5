#pragma once
// The kit's one process-wide session record: who the caller is, which node this is, where the
// files live, which bulletin board wrote the drop files, the kit's switches and the terminal
// state, with the hook tables beside it. Tests start each case from a fresh session.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "doorkit/door_sys.h"
#include "exitconv/exit_info_rec.h"
#include "platform/key_codes.h"
#include "platform/pc_color.h"

namespace doorkit {

enum class BbsType { kNone, kRemoteAccess110, kRemoteAccess200, kQuickBbs275, kQuickBbs276 };

inline bool IsRemoteAccess(BbsType t) { return t == BbsType::kRemoteAccess110 || t == BbsType::kRemoteAccess200; }
inline bool IsQuickBbs(BbsType t) { return t == BbsType::kQuickBbs275 || t == BbsType::kQuickBbs276; }

// The drop file a caller is read from (a DORINFO file with or without EXITINFO.BBS beside it).
enum class DropFileType { kDorinfo, kDoorSys, kDoor32Sys };

using Routine = std::function<void()>;

// What a sysop key pressed while a file is being shown does: it waits for the next key read, acts
// at the display's next check, or ends the display there and then acts.
enum class DuringDisplay : std::uint8_t { kWaitsForKeyRead, kActs, kEndsDisplay };

struct SysopKey {
  std::string code;  // up to 2 characters: an extended key is a zero byte and the scan code
  Routine routine;
  DuringDisplay duringDisplay = DuringDisplay::kWaitsForKeyRead;
};

// The code of an extended key in a SysopKey slot.
inline std::string ExtendedKeyCode(std::uint8_t scanCode) {
  return {static_cast<char>(platform::scan::kExtendedLead), static_cast<char>(scanCode)};
}

inline constexpr int kSysopKeySlots = 20;
inline constexpr int kStatusLayouts = 10;
inline constexpr int kPortStatusEntries = 5;

struct DoorSession {
  // Caller and bulletin board (filled from the drop files).
  std::string CallerName;       // 35, proper case
  std::string CallerFirstName;  // 35
  std::string CallerLastName;   // 35
  std::string CallerLocation;   // 255
  std::uint16_t CallerSecurity = 0;
  std::string BaudText;                 // 35
  std::array<std::string, 4> FlagTexts;  // sets A..D, 8 characters 'X'/'-' each
  exitconv::ExitInfoRec ExitInfo;
  std::string DropPassword;  // DOOR.SYS line 14 without trailing blanks, when there is no EXITINFO.BBS; often blank
  bool ExitInfoRead = false;
  DropFileType DropFileRead = DropFileType::kDorinfo;  // the account operations write back to it
  std::string BbsName;         // 255, upper case
  std::string SysopFirstName;  // 35
  std::string SysopLastName;   // 35
  std::string SysopName;       // 35, proper case

  // Node, directories, program.
  std::string NodeText = "01";      // 2
  std::string DropNode = "1";       // 2
  // Directories and the file names made from them are whole Linux paths, never cut.
  std::string DropDir;              // ends in a backslash; empty: the current directory
  std::string ProgramDir;           // with its trailing separator
  std::string SemaphoreDir;
  std::string OnlineMessageName;
  std::string ProgramName;          // 20
  std::string StartDate;            // MM-DD-YY
  std::string StartTime;            // HH:MM:SS
  BbsType Bbs = BbsType::kNone;
  // The drop files as read: a write-back into one that has changed since (another program
  // rewriting it in place) would keep only a part of it, so none is made.
  int DorinfoLinesRead = 0;  // of the 12 a DORINFO file is read for
  std::int64_t ExitInfoSizeRead = 0;  // 0: not read yet
  TextShape DoorSysShapeRead;
  DoorSysStyle DoorSysStyleRead = DoorSysStyle::kRemoteAccess111;
  bool DropFileConverted = false;
  BbsType ConvertedFrom = BbsType::kNone;  // the layout converted at start; GetSysDir may clear Bbs
  std::string BoardVariableMissing;  // "RA" or "QUICK" when GetSysDir found it unset and cleared Bbs

  // Switches.
  bool DebugEnabled = false;
  bool MultiNode = false;
  bool ExitInfoBased = true;
  bool UseDoorSys = false;
  bool UseDoor32Sys = false;   // GetDorinfo reads DOOR32.SYS
  bool DoorSysResults = false;  // GetDorinfo found a DOOR.SYS to take the account's changes
  bool UseDorinfo1 = true;
  bool RaxitCheck = false;
  bool PostWithoutBbsType = false;
  bool CheckOnlineMessages = false;
  bool OnlineMessageWaiting = false;
  bool ShareLoaded = true;

  // Video.
  bool DesqViewPresent = false;
  std::uint16_t VideoSegment = 0xB800;
  std::uint16_t VideoOffset = 0;
  bool SnowCheck = false;

  // Serial line.
  std::uint8_t ComPort = 0;  // 0 = COM1 .. 3 = COM4
  std::string ComLineName;   // the line a drop file names for ComPort ("fd:N"); empty: ZQ_COMn
  int Door32CommType = -1;   // DOOR32.SYS line 1: 0 local, 1 serial, 2 telnet
  int Door32Handle = -1;     // DOOR32.SYS line 2
  bool LocalMode = true;
  bool FossilPresent = false;
  bool OutBuffered = false;
  bool IgnoreCarrier = false;
  std::array<std::uint16_t, kPortStatusEntries> PortStatus{};

  // Output.
  platform::Bg CurBg = platform::Bg::kBlack;
  platform::Fg CurFg = platform::Fg::kWhite;
  bool CurBlink = false;
  bool Snoop = true;
  std::uint8_t AnsiGraphics = 0;
  bool StatusLineOn = false;

  // Input and time keeping.
  std::int16_t TimeLeft = 5;
  std::uint8_t PageLength = 24;
  std::uint8_t IdleLimit = 5;
  std::uint8_t IdleCount = 5;
  bool Waiting = false;
  std::uint16_t LastMinuteStamp = 0;
  std::uint16_t LastSlotStamp = 0;
  std::int64_t NextPresentMs = 0;  // steady ms from which the periodic check presents the local screen again
  bool ExtendedKey = false;
  bool KeyWasLocal = false;
  bool SysopKeysOn = false;
  std::string HeldLocalKeys;  // local key bytes read during a display, for the next key read
  bool Ending = false;  // the exit handler runs: the program is already ending, the watches are off
  bool UserKeysOn = false;
  std::array<SysopKey, kSysopKeySlots> SysopKeys;
  Routine OnTimeLow = [] {};
  Routine OnExit = [] {};
  // The reason the kit refuses a drop file, for the door's activity log, just before it ends.
  std::function<void(const std::string& reason)> OnDropFileRefused = [](const std::string&) {};

  // Status line.
  std::array<std::string, kStatusLayouts> StatusTop;     // row 24 of layouts 1..10 (index 0 = layout 1)
  std::array<std::string, kStatusLayouts> StatusBottom;  // row 25
  std::uint8_t StatusMode = 1;
};

// The one session of the process.
DoorSession& Session();
// Puts a fresh session in place (tests, and the kit's start).
void ResetSession();

}  // namespace doorkit
