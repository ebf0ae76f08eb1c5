/*
 * Puts the door in the state from which a callback starts and reads back what the callback left
 * behind. The constructor makes the scripted modem the kit's port, resets the door, sets the
 * options for the password and the upgrade, and last writes and reads the drop files. The reading
 * helpers take the log and the record from disk at each call, so they show the state at that
 * moment.
 */
#include "callback_fixture.h"

#include <regex>

#include "doorkit/devices.h"
#include "doorkit/drop_files.h"
#include "doorkit/fossil.h"
#include "exitconv/password_crc.h"
#include "platform/files.h"

namespace door {

CallbackTest::CallbackTest() : door(Door()) {
  doorkit::KitDevices().port = &modem;
  StartAfresh();
  config::CallbackConfig& config = door.Config;
  config.PasswordTries = 3;
  config.UpdateSecurity = true;
  config.ValidatedSecurity = 100;
  config.NewFlags = "X-?*";
  config.ValidatedSubDays = 30;
  config.BbsLocation = "Springfield, IL";
  door.ScreenedNumber = "555-1234";
  door.IsLocalCall = true;
  WriteDropFiles();
}

void CallbackTest::StartAfresh(std::int16_t redialCount) {
  ResetDoor();
  config::CallbackConfig& config = door.Config;
  config.ModemInit = "ATZ";
  config.DialPrefix = "ATDT";
  config.RedialCount = redialCount;
  config.CarrierWaitSecs = 30;
  config.RedialDelaySecs = 5;
  door.CallbackNumber = {.chosen = "555-1234"};
  // Assigned in place, so the kit's pointer to modem stays good while the scripted replies and the
  // log of the old one are gone.
  modem = testsupport::ScriptedModem{clock};
}

void CallbackTest::WriteDropFiles(const std::function<void(exitconv::ExitInfoRec&)>& change) {
  exitconv::ExitInfoRec rec;
  rec.Set(exitconv::ExitInfoRec::kUserName, "JANE CALLER");
  rec.Set(exitconv::ExitInfoRec::kPasswordCrc, exitconv::PasswordCrc("SECRET"));
  rec.Set(exitconv::ExitInfoRec::kSecurityLevel, 10);
  rec.Set(exitconv::ExitInfoRec::FlagSet(0), 0b0000'1010);  // A2 and A4 set
  rec.Set(exitconv::ExitInfoRec::kSubDate, "01-01-93");
  rec.Set(exitconv::ExitInfoRec::kTimeLimit, 60);
  // Runs after the defaults so that it can override them; an empty function is skipped.
  if (change) change(rec);
  const auto bytes = rec.Bytes();
  dir.Write("EXITINFO.BBS", std::string(bytes.begin(), bytes.end()));
  dir.Write("DORINFO1.DEF",
            "VELMORA BBS\r\nJOHN\r\nSYSOP\r\nCOM1\r\n2400 BAUD,N,8,1\r\n 0\r\nJANE\r\nCALLER\r\nSPRINGFIELD\r\n0\r\n"
            "10\r\n60\r\n");
  doorkit::GetDorinfo("1", dir.Path());
  EXPECT_TRUE(doorkit::FossilInstalled());
  // Drops whatever the set-up sent, so that a test can compare the whole log exactly.
  modem.ClearLog();
}

exitconv::ExitInfoRec CallbackTest::DropFileRecord() const {
  const std::string bytes = dir.Read("EXITINFO.BBS");
  return exitconv::ExitInfoRec::FromBytes(
      platform::ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::vector<std::string> CallbackTest::LogTexts() const {
  // "> 16-Mar 14:05:09 TELVER Node 01 " comes before every text.
  constexpr std::size_t kStampLength = 33;
  std::vector<std::string> texts;
  const auto lines = platform::ReadTextLines(dir.File("ZUZ01.LOG"));
  if (!lines) return texts;
  for (const std::string& line : *lines)
    if (line.size() >= kStampLength && line.starts_with("> ")) texts.push_back(line.substr(kStampLength));
  return texts;
}

int CallbackTest::LogSecondOf(const std::string& text) const {
  const auto lines = platform::ReadTextLines(dir.File("ZUZ01.LOG"));
  for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
    // The length is checked first because substr throws when it starts past the end.
    if (line.size() < 33 || !line.substr(33).starts_with(text)) continue;
    // By the stamp's fixed columns, 14:05:09 gives 50400 + 300 + 9 = 50709.
    return std::stoi(line.substr(9, 2)) * 3600 + std::stoi(line.substr(12, 2)) * 60 + std::stoi(line.substr(15, 2));
  }
  ADD_FAILURE() << "no log line " << text;
  return -1;
}

std::string CallbackTest::LocalText() const {
  return std::regex_replace(console.text, std::regex("\x1b\\[[0-9;]*[A-Za-z]"), "");
}

}  // namespace door
