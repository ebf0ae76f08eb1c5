#include "door/notices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "door/activity_log.h"
#include "door/exit_codes.h"
#include "door/door_state.h"
#include "door/shared_append.h"
#include "door/upgrade.h"
#include "doorkit/debug_log.h"
#include "doorkit/devices.h"
#include "doorkit/drop_files.h"
#include "doorkit/fossil.h"
#include "doorkit/message_base.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"
#include "exitconv/exit_info_rec.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/key_codes.h"
#include "platform/run_error.h"

namespace door {
namespace {

using doorkit::MsgHdrRecord;
using doorkit::Session;

constexpr std::string_view kDoorName = "VL Callback Door";
constexpr std::string_view kWelcomeNotice = "WELCOME.MSG";
constexpr std::size_t kMaxNoticeLines = 100;  // body lines and extra lines together
constexpr std::size_t kRawLineMax = 255;      // a notice line as read, before its macros
constexpr std::size_t kTwitEntryMax = 80;     // with its CR LF
constexpr char kMacroLead = platform::ascii::kCtrlF;
constexpr int kDtrDropMs = 700;

// What the Ctrl-F codes of a notice line stand for, gathered once per notice.
struct MacroValues {
  std::string callerName;
  std::string location;
  std::string dataPhone;
  std::string voicePhone;
  std::string security;
  std::string subDate;
  std::string firstCallDate;
};

// A caller's value as one piece of a message line: a CR or LF in it (the caller typed it at
// registration) would end the line early and split the message, so it becomes a blank.
std::string OnOneLine(std::string value) {
  for (char& c : value)
    if (c == '\r' || c == '\n') c = ' ';
  return value;
}

MacroValues MacrosFor(const exitconv::ExitInfoRec& exitInfo) {
  using exitconv::ExitInfoRec;
  const doorkit::DoorSession& s = Session();
  return MacroValues{
      .callerName = OnOneLine(s.CallerName),
      .location = OnOneLine(exitInfo.Get(ExitInfoRec::kUserLocation)),
      .dataPhone = OnOneLine(exitInfo.Get(ExitInfoRec::kDataPhone)),
      .voicePhone = OnOneLine(exitInfo.Get(ExitInfoRec::kVoicePhone)),
      .security = std::to_string(s.CallerSecurity),
      .subDate = OnOneLine(exitInfo.Get(ExitInfoRec::kSubDate)),
      .firstCallDate = OnOneLine(exitInfo.Get(ExitInfoRec::kFirstCallDate)),
  };
}

const std::string* MacroText(const MacroValues& values, char code) {
  switch (doorkit::UpCase(code)) {
    case 'A': return &values.callerName;
    case 'B': return &values.location;
    case 'D': return &values.dataPhone;
    case 'E': return &values.voicePhone;
    case 'O': return &values.security;
    case '3':
    case '6': return &values.subDate;
    case '4': return &values.firstCallDate;
    default: return nullptr;
  }
}

// One pass from left to right: inserted text is never scanned again, so a caller whose name or
// city holds a Ctrl-F cannot make the replacement endless. A Ctrl-F with a code the table does
// not know, or at the end of the line, is a typing error of the sysop's and is dropped.
std::string ReplaceMacros(std::string_view line, const MacroValues& values) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != kMacroLead) {
      out += line[i];
      continue;
    }
    if (i + 1 < line.size()) {
      if (const std::string* text = MacroText(values, line[i + 1])) out += *text;
      ++i;
    }
  }
  return out;
}

// A message line: the text and its CR within the 80 characters of the field.
std::string MessageLine(std::string_view text) { return doorkit::Cut(text, doorkit::kMsgLineMax - 1) + "\r"; }

// The drop file as it is now, so that a subscription date set earlier in this run is the new one.
exitconv::ExitInfoRec ReadExitInfoOrEnd() {
  // Without EXITINFO.BBS the session's record is the caller's account, kept current by the kit.
  if (!Session().ExitInfoBased) return Session().ExitInfo;
  const std::string path = Session().DropDir + "EXITINFO.BBS";
  auto file = platform::DosFile::TryOpen(path, platform::OpenMode::kRead);
  if (!file) platform::Halt(exit_code::kExitInfoMissing, {path + " could not be opened", 0, {}});
  platform::Bytes raw(exitconv::ExitInfoRec::kSize);
  file->ReadExact(0, raw);
  return exitconv::ExitInfoRec::FromBytes(raw);
}

// Fills MsgLines 1.. with the body lines of the notice, macros replaced, and the extra text after
// an empty line; returns the number of the last line. The extra text always gets its room, so an
// overlong notice loses body lines rather than the reason it was posted for.
std::int16_t FillMessageLines(const std::vector<std::string>& fileLines, std::string_view extraText,
                              const MacroValues& macros) {
  doorkit::MessageLines& lines = doorkit::MsgLines();
  const std::size_t extraLines = extraText.empty() ? 0 : 2;
  const std::size_t bodyLines = std::min(fileLines.empty() ? 0 : fileLines.size() - 1, kMaxNoticeLines - extraLines);
  std::size_t last = 0;
  for (std::size_t i = 1; i <= bodyLines; ++i) lines[++last] = MessageLine(ReplaceMacros(fileLines[i], macros));
  if (extraLines != 0) {
    lines[++last] = "\r";
    lines[++last] = MessageLine(extraText);
  }
  return static_cast<std::int16_t>(last);
}

void FillHeader(std::string_view subject, std::string_view to, std::string_view from) {
  MsgHdrRecord& header = doorkit::MsgHeader();
  header = MsgHdrRecord{};
  header.Set(MsgHdrRecord::kPostDate, doorkit::DateStr());
  header.Set(MsgHdrRecord::kPostTime, doorkit::TimeStr());  // hh:mm, cut to the field
  header.Set(MsgHdrRecord::kMsgAttr, MsgHdrRecord::kAttrPrivate | MsgHdrRecord::kAttrLocal);
  header.Set(MsgHdrRecord::kBoard, Door().Config.MessageBoard);
  header.Set(MsgHdrRecord::kWhoTo, to);
  header.Set(MsgHdrRecord::kWhoFrom, from);
  header.Set(MsgHdrRecord::kSubject, subject);
}

// Another node holds the message base for the moment its own posting takes: the notice waits for
// it, as the list files wait for theirs, instead of being lost. A lock held past the patience
// gives the refusal, which is logged.
std::int16_t PostWaitingForTheBase(std::int16_t last) {
  platform::Clock& clock = doorkit::KitClock();
  const std::int64_t giveUpAt = clock.SteadyMs() + kLockPatienceMs;
  std::int16_t result;
  while ((result = doorkit::PostMsg(last, Door().Config.UsersBbsPath)) == doorkit::post::kLockRefused &&
         clock.SteadyMs() < giveUpAt)
    clock.Sleep(kLockRetryPauseMs);
  return result;
}

}  // namespace

void PostNotice(std::string_view fileName, std::string_view extraText) {
  const doorkit::DoorSession& s = Session();
  const std::string path = s.ProgramDir + std::string(fileName);
  if (!doorkit::FileExists(path) || Door().Config.MessageBoard == 0) return;
  const MacroValues macros = MacrosFor(ReadExitInfoOrEnd());
  const auto fileLines = platform::ReadTextLines(path, kRawLineMax);
  if (!fileLines) return;

  const bool toCaller = doorkit::UpperStr(fileName) == kWelcomeNotice;
  const std::string to = toCaller ? s.CallerName : s.SysopName;
  const std::string from = toCaller ? s.SysopName : std::string(kDoorName);
  const std::int16_t last = FillMessageLines(*fileLines, extraText, macros);
  FillHeader(fileLines->empty() ? std::string() : fileLines->front(), to, from);

  const std::int16_t result = PostWaitingForTheBase(last);
  if (!doorkit::LastPostRepair().empty()) WriteLog("Message Base: " + doorkit::LastPostRepair());
  if (result == doorkit::post::kPosted) {
    const int msgNum = doorkit::MsgHeader().Get(MsgHdrRecord::kMsgNum);
    WriteLog(std::string(fileName) + " Posted To " + to + " (Msg #" + std::to_string(msgNum) + ")");
    return;
  }
  if (result == doorkit::post::kBadBoard)
    WriteLog("Message Board " + std::to_string(Door().Config.MessageBoard) + " Is Not 1..200");
  if (result == doorkit::post::kBaseDamaged) WriteLog("Message Base Damaged: Nothing Posted");
  WriteLog("Error " + std::to_string(result) + " Posting Message To " + to);
}

void UserAbort(std::string_view reason) {
  if (const std::int16_t days = Door().Config.TwitSubDays; days != 0) SetSubDays(days);
  WriteLog("User Aborted");
  PostNotice("NOTUSED.MSG", reason);
  platform::Halt(exit_code::kNormal);
}

void LockOut() {
  doorkit::DoorSession& s = Session();
  doorkit::DiscardQueuedOutput();
  // Local mode before the line is dropped, so that the kit neither writes to it nor ends the
  // program with "carrier lost" when its next tick finds the caller gone.
  s.LocalMode = true;
  doorkit::SetSecurityLevel(0);
  s.CallerSecurity = 0;
  s.TimeLeft = 0;
  AddToTwitList(s.CallerName + " now locked out");
  doorkit::SetDtr(false);
  doorkit::KitClock().Sleep(kDtrDropMs);
  doorkit::SetDtr(true);
  UserAbort("User Has Been Locked Out.");
}

void AddToTwitList(std::string_view text) {
  const std::string entry = doorkit::DateStr() + " - " + doorkit::TimeStr() + " : " + std::string(text);
  AppendShared(Session().ProgramDir + "TELVER.TWT", doorkit::Cut(entry, kTwitEntryMax - 2) + "\r\n");
}

}  // namespace door
