#include "door/number_screening.h"

#include <optional>
#include <vector>

#include "door/activity_log.h"
#include "door/door_state.h"
#include "door/notices.h"
#include "door/number_lists.h"
#include "door/prompts.h"
#include "doorkit/fossil.h"
#include "doorkit/output.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"

namespace door {
namespace {

using platform::Bg;
using platform::Fg;

constexpr std::size_t kExchangeLength = 7;  // AAA-EEE

// Characters from..from+count-1 (from 1) of s, as far as s reaches.
std::string_view Chars(std::string_view s, std::size_t from, std::size_t count) {
  return from > s.size() ? std::string_view() : s.substr(from - 1, count);
}

// Numbers no modem answers: emergency, information, premium rate and directory assistance.
struct JokeNumber {
  bool (*matches)(std::string_view number);
  std::vector<std::string_view> message;
};

const std::vector<JokeNumber>& JokeNumbers() {
  static const std::vector<JokeNumber> jokes = {
      {[](std::string_view n) { return n == "911" || Chars(n, 5, 3) == "911"; },
       {"You really didn't think I'd actually call you back at 911 did you?"}},
      {[](std::string_view n) { return n == "411" || Chars(n, 1, 3) == "411"; },
       {"You really didn't think I'd actually call you back at 411 did you?"}},
      {[](std::string_view n) { return Chars(n, 1, 3) == "900"; },
       {"You really didn't think I'd actually call you back at a 900 number did you?"}},
      {[](std::string_view n) { return Chars(n, 5, 8) == "555-1212"; },
       {"You really didn't think I'd actually call you back at Directory", "Assistance did you?"}},
  };
  return jokes;
}

void RefuseJokeNumber(std::string_view number) {
  for (const JokeNumber& joke : JokeNumbers()) {
    if (!joke.matches(number)) continue;
    for (std::string_view line : joke.message) doorkit::WriteLine(Bg::kBlack, Fg::kLightRed, false, line);
    doorkit::NewLine();
    doorkit::WriteLine(Bg::kBlack, Fg::kLightRed, false, "Call back when you want to use your real phone number.");
    LockOut();
  }
}

// Looks the numbers up in a list of the program directory, announcing the check with header; a
// list that cannot be opened is no check. A check without a match ends with an empty line.
std::optional<std::string> LookUpInList(std::string_view listName, std::string_view header,
                                        std::span<const std::string> numbers) {
  std::optional<platform::DosFile> list = OpenNumberList(listName);
  if (!list) return std::nullopt;
  doorkit::WriteLine(Bg::kBlack, Fg::kWhite, false, header);
  std::optional<std::string> match = FirstListedOf(*list, numbers);
  list.reset();  // closed before anything that may end the program
  if (!match) doorkit::NewLine();
  return match;
}

void CheckAlreadyCalled() {
  const std::string number = Door().CallbackNumber.Text();
  const auto called = LookUpInList(kOkListName, "Checking Phone Numbers Already Called.", std::span(&number, 1));
  if (!called) return;
  WriteLog(*called + " Already Called!");
  doorkit::WriteLine(Bg::kBlack, Fg::kLightRed, false,
                     *called + " has been called.  If you think this is in error please leave the");
  doorkit::WriteLine(Bg::kBlack, Fg::kLightRed, false, "System Operator a message about it.");
  doorkit::NewLine();
  UserAbort("Phone Number " + number + " ALREADY Called By ZUZ");
}

// The user file of a RemoteAccess board, in the layout its EXITINFO.BBS showed; QuickBBS keeps
// its users in a file the door does not read.
void CheckUserFileOfBoard(std::span<const std::string> numbers) {
  if (const auto layout = UsersLayoutOfBoard(doorkit::Session().Bbs)) CheckUsersBbs(*layout, numbers);
}

void CheckBarred(std::span<const std::string> numbers) {
  const auto barred = LookUpInList(kBadListName, "Checking Bad Phone Numbers List.", numbers);
  if (!barred) return;
  doorkit::WriteLine(Bg::kBlack, Fg::kLightRed, false,
                     *barred + " has been listed as a number not to dial by the sysop.");
  AddToTwitList(doorkit::Session().CallerName + " " + *barred);
  doorkit::NewLine();
  doorkit::HangUp();
}

}  // namespace

void ScreenNumber() {
  DoorState& door = Door();
  const std::string number = door.CallbackNumber.Text();
  RefuseJokeNumber(number);
  doorkit::WriteLine(Bg::kBlack, Fg::kYellow, false, "Checking to see if this will be a local call.");
  door.IsLocalCall = false;
  ClassifyNumber(doorkit::LeftStr(number, kExchangeLength));
  WriteLog("Using phone # " + door.CallbackNumber.Text());
  door.ScreenedNumber = door.CallbackNumber.Text();
  PressAnyKey();
}

void ClassifyNumber(std::string_view head) {
  DoorState& door = Door();
  if (const auto local = FindLocalExchange(head)) {
    door.IsLocalCall = true;
    door.CallbackNumber.prefix = local->dialPrefix;
    WriteLog(door.CallbackNumber.Text() + " Is a Local Number");
  } else {
    WriteLog(door.CallbackNumber.Text() + " Is Long Distance");
  }
  // A number that will not be dialled needs no further checks.
  if (!door.IsLocalCall && !door.Config.MakeLongDistance) return;

  // The user file and the sysop's bar list hold numbers as callers and sysops write them, without
  // the dial prefix that TELVER.LOC may have added: both forms are looked for there.
  std::vector<std::string> numbers{door.CallbackNumber.Text()};
  if (door.CallbackNumber.chosen != numbers.front()) numbers.push_back(door.CallbackNumber.chosen);
  if (door.Config.CheckDuplicates) {
    if (door.Config.DupCheckUsersBbs) CheckUserFileOfBoard(numbers);
    else CheckAlreadyCalled();
  }
  CheckBarred(numbers);
}

void CheckUsersBbs(UsersLayout layout, std::span<const std::string> numbers) {
  doorkit::WriteLine(Bg::kBlack, Fg::kWhite, false,
                     layout == UsersLayout::kRemoteAccess200 ? "Checking Phone Numbers in RA 2.00 Users.Bbs"
                                                             : "Checking Phone Numbers in RA 1.11 Users.Bbs");
  // A missing user file is a run-time fault (file not found) that the exit routine reports.
  const std::optional<std::string> other = [&] {
    const platform::DosFile users = platform::DosFile::Open(Door().UsersDir + "Users.BBS", platform::OpenMode::kRead);
    return FindOtherUserWithNumber(users, layout, doorkit::Session().CallerName, numbers);
  }();
  if (!other) return;
  const std::string number = Door().CallbackNumber.Text();
  WriteLog(number + " Same # as " + *other);
  doorkit::WriteLine(Bg::kBlack, Fg::kLightRed, false, number + " is listed as someone elses phone number!");
  doorkit::WriteLine(Bg::kBlack, Fg::kCyan, false, "If you think this is in error please leave the System Operator");
  doorkit::WriteLine(Bg::kBlack, Fg::kCyan, false, "a message about it.");
  doorkit::NewLine();
  PressAnyKey();
  UserAbort("Duplicate Number Found In USERS.BBS - Same As " + *other);
}

}  // namespace door
