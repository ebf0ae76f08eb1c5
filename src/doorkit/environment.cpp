#include "doorkit/environment.h"

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/exit_codes.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/share_lock.h"
#include "doorkit/video.h"
#include "doorkit/strings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/run_error.h"

namespace doorkit {
namespace {

constexpr std::size_t kOutBuffLength = 12;
const std::string kCp437Square = "\xFE";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The current directory can be told (a deleted working directory cannot), however long its path.
bool CurrentDirectoryKnown() {
  const std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  return cwd != nullptr;
}

// The directory exists and may be entered (searched), as a DOS change of directory requires.
bool CanEnter(std::string_view path) {
  if (!platform::DirectoryExists(path)) return false;
  return ::access(platform::ResolveName(path).path.c_str(), X_OK) == 0;
}

void WarnVariableMissing(std::string_view variable) {
  LocalWrite(Bg::kBlack, Fg::kWhite, false, kCp437Square + " WARNING!  Environment Variable ");
  LocalWrite(Bg::kBlack, Fg::kYellow, false, std::string(variable) + " ");
  LocalWriteLine(Bg::kBlack, Fg::kWhite, false, "is not set.");
  LocalWriteLine(Bg::kBlack, Fg::kLightMagenta, true, kCp437Square + " Multi-Node FUNCTIONs have been disabled!");
  KitClock().Sleep(2000);
}

// Every field of the session at the record's own default but for what the start's earlier steps
// found: the environment's switches and the video.
void TakeSessionDefaults() {
  DoorSession& s = Session();
  DoorSession fresh;
  fresh.DebugEnabled = s.DebugEnabled;
  fresh.OutBuffered = s.OutBuffered;
  fresh.SemaphoreDir = s.SemaphoreDir;
  fresh.VideoSegment = s.VideoSegment;
  fresh.VideoOffset = s.VideoOffset;
  fresh.SnowCheck = s.SnowCheck;
  fresh.DesqViewPresent = s.DesqViewPresent;
  s = std::move(fresh);
}

}  // namespace

void StartKit(const std::function<void()>& startTerminal, const std::function<void()>& exitRoutine) {
  // Load-time defaults: a fresh session, the program's own directory.
  ResetSession();
  Session().ProgramDir = platform::ProgramDir();
  Session().OnExit = exitRoutine;
  // Every file is opened read-write with sharing allowed to all; the console takes standard
  // output so that colour sequences reach the local screen.
  startTerminal();
  GetEnvironment();
  InitVideo();
  DetectDesqView();
  InitZQDoor();
  Session().OnExit = exitRoutine;
  ClearScreen();
  NewLine();
  LocalWriteLine(Bg::kBlack, Fg::kWhite, false,
                 kCp437Square + ">>> Compiled Using ZQDoor Version 4.1/b1 March 15, 1993");
  KitClock().Sleep(1000);
  DebugLog("ZQDoor Unit Initialization Complete");
}

void GetEnvironment() {
  DoorSession& s = Session();
  s.DebugEnabled = UpperStr(platform::GetEnv("ZQ_DEBUG")) == "ON";
  DebugLog("GetEnvironment Begin");
  s.OutBuffered = UpperStr(Cut(platform::GetEnv("OUTBUFF"), kOutBuffLength)) == "ON";
  if (!s.OutBuffered) EnableCtsRts();
  s.SemaphoreDir = NormalizeDir(platform::GetEnv("RASEM"));
  if (s.SemaphoreDir == "\\") s.SemaphoreDir.clear();
  DebugLog("GetEnvironment End");
}

void InitZQDoor() {
  DebugLog("InitZQDoor Begin");
  TakeSessionDefaults();
  DoorSession& s = Session();
  s.ProgramDir = platform::ProgramDir();
  s.StartDate = DateStr();
  s.StartTime = TimeStr();
  // The kit's exit handler needs no installing: main() runs it at every end of the program.
  s.ShareLoaded = ShareInstalled();
  SetShareRetry(10, 8);
  if (s.DebugEnabled) {
    LocalWriteLine(Bg::kBlack, Fg::kWhite, false, "Debugging Log enabled - ERROR" + s.NodeText + "Log");
    KitClock().Sleep(300);
  }
  DebugLog("InitZQDoor End");
}

std::string GetSysDir() {
  DoorSession& s = Session();
  std::string dir;
  if (IsRemoteAccess(s.Bbs)) dir = platform::GetEnv("RA");
  if (IsQuickBbs(s.Bbs)) dir = platform::GetEnv("QUICK");
  if (dir.empty()) {
    if (s.Bbs != BbsType::kNone) {
      s.BoardVariableMissing = IsQuickBbs(s.Bbs) ? "QUICK" : "RA";
      WarnVariableMissing(s.BoardVariableMissing);
      s.Bbs = BbsType::kNone;
      s.MultiNode = false;
    }
    dir = ".\\";
  }
  dir = NormalizeDir(dir);
  DebugLog("GetSysDir = " + dir);
  return dir;
}

std::string NormalizeDir(std::string_view path) {
  std::string dir(path);
  // One trailing separator goes; a lone "/" is the root and stays.
  if (!dir.empty() && IsSeparator(dir.back()) && dir != "/") dir.pop_back();
  if (!CurrentDirectoryKnown())
    platform::Halt(exit_code::kDirectoryError, {"The current directory cannot be read", 0, {}});
  if (!dir.empty() && !CanEnter(dir)) DirChangeError(dir);
  return dir + "\\";
}

void DirChangeError(std::string_view path) {
  WriteLine(Bg::kBlack, Fg::kWhite, false, "A Directory Change error has occured trying to locate");
  WriteLine(Bg::kBlack, Fg::kLightGreen, false, path);
  if (Session().DebugEnabled) KitClock().Sleep(2000);
  platform::Halt(exit_code::kDirectoryError, {"Cannot change to directory " + std::string(path), 0, {}});
}

}  // namespace doorkit
