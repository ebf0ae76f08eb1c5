/*
 * Builds a small bulletin board on disk for tests of the door and reads back what the door did
 * there. The constructor makes default settings and files; a test may then change cfg or caller
 * before OpenBoard writes them out as drop files and configuration and starts the session, since
 * later changes do not reach those files. Run executes steps of the door and tells a return from a
 * halt. LogTexts, Notices and ExitInfoOnDisk take their results from the files.
 */
#include "door/board_fixture.h"

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>

#include "config/config_file.h"
#include "door/door_state.h"
#include "door/flow.h"
#include "doorkit/drop_files.h"
#include "platform/files.h"
#include "support/hudson_reader.h"

namespace door {

std::string UsersFileBytes(UsersLayout layout, const std::vector<BoardUser>& users) {
  const UserRecordLayout& fields = RecordLayoutOf(layout);
  std::string bytes;
  for (const BoardUser& user : users) {
    platform::Bytes record(fields.recordSize, 0xE5);  // filler the door must not read
    platform::ByteWriter writer(record);
    writer.Set(fields.name, user.name);
    writer.Set(fields.dataPhone, user.dataPhone);
    writer.Set(fields.voicePhone, user.voicePhone);
    bytes.append(record.begin(), record.end());
  }
  return bytes;
}

std::string WithoutColours(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      const std::size_t end = bytes.find('m', i);
      if (end != std::string_view::npos) {
        // The loop's own step then passes the m: in ESC [31mred the m is at 4, so copying goes on
        // at 5.
        i = end;
        continue;
      }
    }
    // An ESC [ with no m after it also ends up here and is kept as text.
    text += bytes[i];
  }
  return text;
}

bool InOrder(std::string_view text, const std::vector<std::string>& lines) {
  std::size_t at = 0;
  for (const std::string& line : lines) {
    at = text.find(line, at);
    if (at == std::string_view::npos) return false;
    // The search goes on behind the match, so a line listed twice must occur twice.
    at += line.size();
  }
  return true;
}

BoardTest::BoardTest() : systemDir(dir.File("ra/")) {
  ResetDoor();
  std::filesystem::create_directories(systemDir);
  cfg.UsersBbsPath = systemDir;
  cfg.ValidatedSecurity = 100;
  cfg.LdSecurity = 50;
  cfg.AreaCode = "313";
  cfg.LdPrefix = "1-";
  cfg.BbsLocation = "Detroit, Michigan";
  cfg.AllowNumberChange = true;
  cfg.MakeLongDistance = true;
  // Sets A1, clears A2 to A8 and leaves the other three sets alone; applied to the 0x02 that
  // OpenBoard stores, set A becomes 0x01.
  cfg.NewFlags = "X-------????????????????????????";
  WriteList("TELVER.LOC", {"313-555", "313-556"});
  cfg.MessageBoard = 1;
  testsupport::WriteHudsonBase(systemDir, 0, 0);
  for (const char* notice : {"IEMSI", "WELCOME", "NONEED", "LDUPDATE", "NOTUSED"})
    WriteList(std::string(notice) + ".MSG", {notice, std::string(notice) + " body"});
}

BoardTest::~BoardTest() { ResetDoor(); }

void BoardTest::WriteList(std::string_view name, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  dir.Write(name, text);
}

void BoardTest::WriteUsers(UsersLayout layout, const std::vector<BoardUser>& users) {
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // anything reads it.
  std::ofstream(systemDir + "USERS.BBS", std::ios::binary | std::ios::trunc) << UsersFileBytes(layout, users);
}

void BoardTest::OpenBoard() {
  using exitconv::ExitInfoRec;
  ExitInfoRec rec;
  rec.Set(ExitInfoRec::kUserName, caller.firstName + " " + caller.lastName);
  rec.Set(ExitInfoRec::kUserLocation, caller.location);
  rec.Set(ExitInfoRec::kUserAlias, caller.alias);
  rec.Set(ExitInfoRec::kVoicePhone, caller.voicePhone);
  rec.Set(ExitInfoRec::kDataPhone, caller.dataPhone);
  rec.Set(ExitInfoRec::kSecurityLevel, caller.security);
  rec.Set(ExitInfoRec::kSubDate, "01-01-93");
  rec.Set(ExitInfoRec::kEmsiSession, caller.emsiSession ? 1 : 0);
  rec.Set(ExitInfoRec::FlagSet(0), 0x02);  // A2 set, for the flag mask to clear
  const auto raw = rec.Bytes();
  dir.Write("EXITINFO.BBS", std::string(raw.begin(), raw.end()));
  dir.Write("DORINFO1.DEF", "VELMORA BBS\r\nSAM\r\nSYSOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n 0\r\n" + caller.firstName +
                                "\r\n" + caller.lastName + "\r\n" + caller.location + "\r\n1\r\n" +
                                std::to_string(caller.security) + "\r\n30\r\n");
  const config::ConfigBytes cfgBytes = config::EncodeCallbackConfig(cfg);
  dir.Write("TELVER.CFG", std::string(cfgBytes.begin(), cfgBytes.end()));

  doorkit::GetDorinfo("01", dir.Path());
  session.Bbs = bbs;
  GoRemote();
  session.StatusLineOn = true;
  // Drops what was sent while the session started, so a test sees only later output.
  port.ClearSent();
}

void BoardTest::PassEntryChecks() {
  OpenBoard();
  port.Type(" ");
  ASSERT_EQ(Run([] { EntryChecks(); }), Returned());
  port.ClearSent();
  // Without the old log, LogTexts gives only entries written after the entry checks.
  std::filesystem::remove(dir.File("ZUZ01.LOG"));
}

FlowEnd BoardTest::Run(const std::function<void()>& steps) {
  // RunToExit gives an exit state in either case, so this flag, set after the last step, is what
  // tells a normal return from a halt.
  bool returned = false;
  const platform::ExitState end = platform::RunToExit(
      [&] {
        steps();
        returned = true;
      },
      [] {});
  if (returned) return FlowEnd{};
  return FlowEnd{end.code, end.faultSite.has_value()};
}

std::vector<std::string> BoardTest::LogTexts() const {
  std::vector<std::string> texts;
  const auto lines = platform::ReadTextLines(dir.File("ZUZ01.LOG"));
  if (!lines) return texts;
  const std::string marker = " TELVER Node 01 ";
  for (const std::string& line : *lines) {
    const std::size_t at = line.find(marker);
    // Lines without the marker, such as the lone > under the creation line, are not entries.
    if (at == std::string::npos) continue;
    const std::string text = line.substr(at + marker.size());
    if (text != "Log file created.") texts.push_back(text);
  }
  return texts;
}

std::vector<std::string> BoardTest::Notices() const {
  const testsupport::HudsonBase base = testsupport::ReadHudsonBase(systemDir);
  EXPECT_THAT(base.problems, ::testing::IsEmpty());
  std::vector<std::string> notices;
  for (const testsupport::HudsonMessage& message : base.messages) {
    std::string text = message.text;
    if (text.ends_with('\r')) text.pop_back();
    // Takes the last line of the body: from A CR B CR the final CR is already gone, and B follows
    // the one that is left. With no CR left, rfind gives npos, and npos + 1 is 0, so the whole
    // text is used.
    notices.push_back(message.subject + " - " + text.substr(text.rfind('\r') + 1));
  }
  return notices;
}

exitconv::ExitInfoRec BoardTest::ExitInfoOnDisk() const {
  const platform::Bytes raw = platform::ReadWholeFile(dir.File("EXITINFO.BBS"));
  return exitconv::ExitInfoRec::FromBytes(raw);
}

}  // namespace door
