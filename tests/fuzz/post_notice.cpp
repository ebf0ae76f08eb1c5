// A notice file of any content posted with caller data of any content: the message lands whole
// in a consistent base, under the notice's first line as its subject; every body line keeps
// within the message's 80 characters and the 100 lines; macro codes never run away (values that
// hold a Ctrl-F are not scanned again), and a line without codes arrives as written.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/drop_files_fixture.h"
#include "common/fuzz_kit.h"
#include "door/door_state.h"
#include "door/notices.h"
#include "exitconv/exit_info_rec.h"
#include "support/hudson_reader.h"

namespace {

using exitconv::ExitInfoRec;
using fuzzsupport::Require;

constexpr char kMacroLead = '\x06';
constexpr std::size_t kLineMax = 79;  // the characters of a message line before its CR
constexpr std::size_t kLinesMax = 100;

std::vector<std::string> MessageLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
    lines.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  Require(start == text.size(), "every message line ends in CR");
  return lines;
}

// A counted value from the input: a length byte and that many bytes.
std::string Value(fuzzsupport::InputBytes& in) { return std::string(fuzzsupport::AsText(in.Take(in.Byte()))); }

constexpr platform::StringField kMacroFields[] = {ExitInfoRec::kUserLocation, ExitInfoRec::kDataPhone,
                                                  ExitInfoRec::kVoicePhone, ExitInfoRec::kSubDate,
                                                  ExitInfoRec::kFirstCallDate};

// True when the caller's name or one of the record's macro values holds ch.
bool AnyValueHolds(const doorkit::DoorSession& session, const ExitInfoRec& rec, char ch) {
  if (session.CallerName.find(ch) != std::string::npos) return true;
  for (const auto field : kMacroFields)
    if (rec.Get(field).find(ch) != std::string::npos) return true;
  return false;
}

}  // namespace

// Input: one byte of switches, then the caller's name, location, data and voice phone,
// subscription and first-call date, each a length byte and its bytes; the rest is the notice.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::InputBytes in(data, size);
  const std::uint8_t switches = in.Byte();
  fuzzsupport::FuzzKit kit;
  kit.session.Bbs = doorkit::BbsType::kRemoteAccess200;
  kit.session.CallerName = Value(in);
  kit.session.SysopName = "Sam Sysop";
  ExitInfoRec rec;
  for (const auto field : kMacroFields) rec.Set(field, Value(in));
  const auto notice = in.Rest();

  const std::string& dir = fuzzsupport::WorkDir();
  const std::string base = dir + "base/";
  std::filesystem::create_directories(base);
  testsupport::WriteHudsonBase(base, 0, 0);
  std::filesystem::remove(dir + "ZUZ01.LOG");
  kit.session.DropDir = dir;
  fuzzsupport::WriteExitInfo(dir, rec);
  const std::string name = (switches & 1) ? "WELCOME.MSG" : "VERIFIED.MSG";
  fuzzsupport::WriteFile(dir + name, notice);
  door::ResetDoor();
  door::Door().Config.MessageBoard = 3;
  door::Door().Config.UsersBbsPath = base;
  const std::string extra = (switches & 2) ? "User Was UpDated" : "";

  Require(fuzzsupport::ExitCodeOf([&] { door::PostNotice(name, extra); }) == -1, "PostNotice returns");
  const testsupport::HudsonBase posted = testsupport::ReadHudsonBase(base);
  Require(posted.problems.empty(), "the base stays consistent");
  Require(posted.messages.size() == 1, "one notice, one message");
  const testsupport::HudsonMessage& message = posted.messages.front();

  const std::vector<std::string> fileLines = fuzzsupport::DosTextLines(fuzzsupport::AsText(notice));
  Require(message.subject == (fileLines.empty() ? "" : fileLines.front().substr(0, 72)), "the first line is the subject");
  const std::vector<std::string> lines = MessageLines(message.text);
  Require(!lines.empty() && lines.size() - 1 <= kLinesMax, "at most 100 lines behind the identification");
  for (std::size_t i = 1; i < lines.size(); ++i) Require(lines[i].size() <= kLineMax, "a message line keeps to 80 characters");
  if (!extra.empty()) Require(lines.back() == extra && lines[lines.size() - 2].empty(), "the extra text ends the message");

  const bool valuesHoldLead = AnyValueHolds(kit.session, rec, kMacroLead);
  const std::size_t bodyLines = lines.size() - 1 - (extra.empty() ? 0 : 2);
  for (std::size_t i = 1; i <= bodyLines; ++i) {
    const std::string& source = fileLines[i];
    if (source.find(kMacroLead) == std::string::npos) {
      if (lines[i] != source.substr(0, kLineMax))
        Require(false, "a line without codes arrives as written (body line " + std::to_string(i) + ")");
    } else if (!valuesHoldLead) {
      Require(lines[i].find(kMacroLead) == std::string::npos, "every code is replaced or dropped");
    }
  }
  return 0;
}
