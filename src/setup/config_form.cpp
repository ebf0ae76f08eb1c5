/*
 * Shows the settings of a working copy as one full-screen form and lets the user edit them. Two
 * static tables hold the layout: one places the captions, the other gives the fields their
 * position, picture, range, help line and the member they edit. That member is named without an
 * object, and DefineFields turns it into a pointer into this ConfigForm's working_ or entries_.
 * Edit paints the frame, fills entries_ from working_, runs the form over both, then converts
 * entries_ back. Because the form holds raw pointers, the ConfigForm must stay where it is while a
 * form exists.
 */
#include "setup/config_form.h"

#include <array>
#include <string>
#include <variant>

#include "platform/pc_color.h"
#include "tui/draw.h"

namespace setup {
namespace {

using config::CallbackConfig;
using config::FormEntries;
using platform::Attribute;
using platform::Bg;
using platform::Fg;

// Must equal the number of rows in Fields(): more rows would not compile, while fewer would leave
// trailing fields with a null picture and a null member pointer. It is also the capacity given to
// the form.
constexpr int kFieldCount = 33;

// Columns and rows count from 1. The 24 characters of the first caption start at column 3 and end
// at 26, which leaves column 27 blank before its field at 28.
struct Label {
  int col, row;
  const char* text;
};

// There are fewer captions than fields because the four flag entries on row 23 share the last one.
// Captions and fields are matched only by their positions, so moving one means moving the other.
constexpr Label kLabels[] = {
    {3, 5, "Full Path to Users.BBS :"},
    {3, 6, "Your City & State Location :"},
    {3, 7, "Use RA Extended Log Format :"},
    {3, 8, "Choose Phone Number Format :"},
    {40, 7, "Check for Duplicate Number :"},
    {40, 8, "Message Base to Use 0=None :"},
    {3, 10, "Modem Init STRING  :"},
    {3, 11, "Make Long Distance CallBack:"},
    {3, 12, "# of Times to Redial Number:"},
    {3, 13, "# of PassWORD Attempt allow:"},
    {3, 14, "Wait How Long for Carrier  :"},
    {3, 15, "Delay Before Redial Number :"},
    {40, 11, "Dial Out Prefix :"},
    {40, 12, "Long Distance Prefix :"},
    {40, 13, "Your Area Code       :"},
    {40, 14, "Hangup After L/D Call  :"},
    {40, 15, "Hangup After Local Call:"},
    {3, 17, "Validate Via Auto EMSI     :"},
    {3, 18, "Log Off Twit Not-Valid User:"},
    {3, 19, "LockOut Twit Not-Valid User:"},
    {3, 20, "Allow User to Change Number:"},
    {3, 21, "Make Bulletin of Twit Users:"},
    {3, 22, "Sec. Level to be EXEMPTED  :"},
    {40, 17, "UpDate Users Security After:"},
    {40, 18, "Validated Security Level   :"},
    {40, 19, "Security Level for LD User :"},
    {40, 20, "Non-Validated User SubDays :"},
    {40, 21, "Validated User SubDays     :"},
    {40, 22, "Long Distance User SubDays :"},
    {3, 23, "Validated New ZUZ Flags    :"},
};

// What a field edits: a field of the working copy, an entry buffer, or one of the flag entries.
struct FlagEntry {
  int set;  // 0 = A .. 3 = D
};
using Binding = std::variant<std::string CallbackConfig::*, std::uint8_t CallbackConfig::*,
                             std::uint16_t CallbackConfig::*, std::int16_t CallbackConfig::*,
                             std::string FormEntries::*, std::uint8_t FormEntries::*, FlagEntry>;

// The binding names a member, not an address, so one constant table can serve whichever ConfigForm
// is being set up. The picture and help texts are borrowed pointers, not copies.
struct FieldSpec {
  int col, row;
  const char* picture;
  Binding binding;
  config::Range range;
  const char* help;
};

constexpr const char* kYesNo = "***";
// Given to the fields without numeric limits, the yes/no ones included.
constexpr config::Range kText{0, 0};
constexpr const char* kFlagCharacters = "Xx-?*";

// Field n of the form is kFields[n - 1].
const std::array<FieldSpec, kFieldCount>& Fields() {
  // Static and declared before the table, which keeps their c_str() pointers: they have to exist
  // first and must never be changed. At one column per picture character, the path's 52 from
  // column 28 end at 79, just inside the frame's right edge at 80.
  static const std::string path(52, '*'), location(39, '*'), modem(38, '*'), dial(19, '*'), eight(8, '*');
  // The row order sets the field numbers and so the order of movement: the flag sets are fields 24
  // to 27, ahead of the right-hand security column at 28 to 33. Inserting a row renumbers those
  // after it.
  static const std::array<FieldSpec, kFieldCount> fields = {{
      {28, 5, path.c_str(), &CallbackConfig::UsersBbsPath, kText,
       " Please Enter the Full Path to your Users.bbs file "},
      {32, 6, location.c_str(), &CallbackConfig::BbsLocation, kText, " Please Enter the Location of your BBS "},
      {32, 7, kYesNo, &FormEntries::UseRaExtendedLog, kText,
       " Should TELVER Use Extended RA Log Format (Yes or No) "},
      {32, 8, "#", &CallbackConfig::PhoneFormat, config::kPhoneFormatRange,
       " 0 for USA Style \"(###)###-####\",  1 for European Style \"+##########\""},
      {69, 7, "#", &FormEntries::DuplicateCheckMode, config::kDuplicateCheckModeRange,
       " Check for Duplicate Phone Numbers [ 0) No  1) TELVER.OK  2) Users.BBS ] "},
      {69, 8, "###", &CallbackConfig::MessageBoard, config::kMessageBoardRange,
       " Message Base To Use For Pvt Msgs To Sysop/User [0=No Msgs Will Be Posted] "},
      {24, 10, modem.c_str(), &CallbackConfig::ModemInit, kText,
       " Please Enter Your Modem Initialization STRING followed by a | "},
      {32, 11, kYesNo, &FormEntries::MakeLongDistance, kText, " Should TELVER Make Long Distance Calls (Yes or No)"},
      {32, 12, "###", &CallbackConfig::RedialCount, config::kRedialCountRange,
       " How Many Times Should TELVER Attempt to Re-Dial the Users "},
      {32, 13, "##", &CallbackConfig::PasswordTries, config::kPasswordTriesRange,
       " How Many Tries Should a User to Enter Their PassWORD "},
      {32, 14, "####", &CallbackConfig::CarrierWaitSecs, config::kSecondsRange,
       " How Long Seconds Should TELVER Wait for a Connection After Dialing "},
      {32, 15, "####", &CallbackConfig::RedialDelaySecs, config::kSecondsRange,
       " How Long Should TELVER Wait Between CallBack Attempts "},
      {58, 11, dial.c_str(), &CallbackConfig::DialPrefix, kText,
       " Please Enter Your Dial Out PreFix IE: ATDT (Also 9 And Wait ) "},
      {63, 12, eight.c_str(), &CallbackConfig::LdPrefix, kText,
       " Long Distance Prefix (or Carrier Access #) IE: 1- "},
      {63, 13, "***", &CallbackConfig::AreaCode, kText, " Please Enter Your Area Code Number "},
      {65, 14, kYesNo, &FormEntries::HangupAfterLd, kText, " Should TELVER Hang Up on Long Distance Call Backs ? "},
      {65, 15, kYesNo, &FormEntries::HangupAfterLocal, kText, " Should TELVER Hang Up On Local Call Backs ? "},
      {32, 17, kYesNo, &FormEntries::AutoValidateEmsi, kText,
       " Should EMSI Session Users be Automatically Validated? "},
      {32, 18, kYesNo, &FormEntries::LogOffTwit, kText, " Hang Up and Log Off Local ZUZ Users Who Won't Use ZUZ? "},
      {32, 19, kYesNo, &FormEntries::LockOutTwit, kText,
       " Hang Up and Lock Out Local ZUZ Users Who Won't Use ZUZ? "},
      {32, 20, kYesNo, &FormEntries::AllowNumberChange, kText,
       " Should Users Be Allowed to Change Their Phone Number for ZUZ? "},
      {32, 21, kYesNo, &FormEntries::MakeTwitList, kText, " Should TELVER Make a Twit/Failed ZUZ User List? "},
      {32, 22, "#####", &CallbackConfig::ExemptSecurity, config::kSecurityRange,
       " Please Enter Mininum Security Level to be EXEMPT from using ZUZ "},
      {32, 23, eight.c_str(), FlagEntry{0}, kText,
       " Please Enter A Flags (X = ON) (- = Off) (? = Leave Unchanged) (* = Toggle) "},
      {42, 23, eight.c_str(), FlagEntry{1}, kText,
       " Please Enter B Flags (X = ON) (- = Off) (? = Leave Unchanged) (* = Toggle) "},
      {52, 23, eight.c_str(), FlagEntry{2}, kText,
       " Please Enter C Flags (X = ON) (- = Off) (? = Leave Unchanged) (* = Toggle) "},
      {62, 23, eight.c_str(), FlagEntry{3}, kText,
       " Please Enter D Flags (X = ON) (- = Off) (? = Leave Unchanged) (* = Toggle) "},
      {69, 17, kYesNo, &FormEntries::UpdateSecurity, kText,
       " Please Choose Yes or No to Update Security Level After ZUZ "},
      {69, 18, "#####", &CallbackConfig::ValidatedSecurity, config::kSecurityRange,
       " Security Level to Give User Completing ZUZ "},
      {69, 19, "#####", &CallbackConfig::LdSecurity, config::kSecurityRange,
       " Security Level to Give LD User if NOT Making LD Calls "},
      {69, 20, "#####", &CallbackConfig::TwitSubDays, config::kSubDaysRange,
       " Set TWIT Expiry Date to Today PLUS How Many Days [0=No Change] "},
      {69, 21, "#####", &CallbackConfig::ValidatedSubDays, config::kSubDaysRange,
       " Set Validated Expiry Date to Today PLUS How Many Days [0=No Change] "},
      {69, 22, "#####", &CallbackConfig::LdSubDays, config::kSubDaysRange,
       " Set LD Expiry Date to Today PLUS How Many Days [0=No Change] "},
  }};
  return fields;
}

// Joins several lambdas into one callable, so that std::visit picks the one matching the type a
// binding holds; a type that none accepts stops the build.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void DrawFrame(platform::TextScreen& screen) {
  // Clears a strip wider than the 41-character title, so it has to come before the title is
  // written.
  tui::WriteCentred(screen, 25, Attribute(Bg::kBlack, Fg::kBlack), std::string(47, ' '));
  tui::WriteCentred(screen, 25, Attribute(Bg::kBlack, Fg::kLightCyan), "Velmora - Call Back Verifer Config Editor");
  tui::Box(screen, 1, 4, 80, 24, Attribute(Bg::kBlack, Fg::kLightCyan), tui::FrameStyle::kDouble, true);
  tui::HorizontalLine(screen, 2, 79, 9, Attribute(Bg::kBlack, Fg::kLightCyan), tui::FrameStyle::kDouble);
  tui::HorizontalLine(screen, 2, 79, 16, Attribute(Bg::kBlack, Fg::kLightCyan), tui::FrameStyle::kDouble);
  // The headings sit on the frame's own lines, so they are written after the box and the rules,
  // which would otherwise overwrite them.
  tui::WriteCentred(screen, 4, Attribute(Bg::kBlack, Fg::kWhite), "[ System Information ]");
  tui::WriteCentred(screen, 9, Attribute(Bg::kBlack, Fg::kWhite), "[ Modem Information ]");
  tui::WriteCentred(screen, 16, Attribute(Bg::kBlack, Fg::kWhite), "[ User Information ]");
  tui::WriteCentred(screen, 24, Attribute(Bg::kBlack, Fg::kWhite), "[ Press < F10 > when Finished ]");
  for (const Label& label : kLabels)
    tui::WriteAt(screen, label.col, label.row, Attribute(Bg::kBlack, Fg::kLightMagenta), label.text);
}

}  // namespace

// Runs only while form_ is empty. The field targets it stores stay valid across later edits
// because Edit refills entries_ in place.
void ConfigForm::DefineFields(tui::Console& console) {
  tui::FormSettings settings;
  settings.capacity = kFieldCount;
  settings.fieldAttr = Attribute(Bg::kBlack, Fg::kLightGrey);
  settings.editAttr = Attribute(Bg::kBlack, Fg::kWhite);
  settings.helpAttr = Attribute(Bg::kBlack, Fg::kLightCyan);
  settings.insertMode = false;
  // Both texts are seven characters wide, so each fully covers the other on the bottom border. The
  // callback keeps a reference to this console's screen, which must therefore outlive the form.
  settings.onInsertMode = [&screen = console.Screen()](bool insert) {
    tui::WriteAt(screen, 71, 24, Attribute(Bg::kBlack, Fg::kWhite), insert ? "[ INS ]" : "[ OVR ]");
  };
  form_.emplace(std::move(settings));
  for (int number = 1; number <= kFieldCount; ++number) {
    const FieldSpec& layout = Fields()[static_cast<std::size_t>(number - 1)];
    tui::FormField field;
    field.number = number;
    // Up and left both mean the previous field, down and right the next, wrapping at the ends: up
    // from field 1 goes to 33, and down from 33 goes to 1.
    field.up = field.left = number == 1 ? kFieldCount : number - 1;
    field.down = field.right = number == kFieldCount ? 1 : number + 1;
    field.col = layout.col;
    field.row = layout.row;
    // The flag lambda takes only FlagEntry; the two generic ones take members of any type, told
    // apart by their class. A new member type therefore needs an alternative in Binding and a
    // pointer that FieldTarget accepts, but no new lambda.
    field.target = std::visit(Overloaded{
                                  [this](FlagEntry flag) -> tui::FieldTarget {
                                    return &entries_.Flags[static_cast<std::size_t>(flag.set)];
                                  },
                                  [this](auto CallbackConfig::*member) -> tui::FieldTarget { return &(working_.*member); },
                                  [this](auto FormEntries::*member) -> tui::FieldTarget { return &(entries_.*member); },
                              },
                              layout.binding);
    field.picture = layout.picture;
    field.lowest = layout.range.lowest;
    field.highest = layout.range.highest;
    if (std::holds_alternative<FlagEntry>(layout.binding)) field.allowed = kFlagCharacters;
    field.help = layout.help;
    form_->AddField(std::move(field));
  }
}

void ConfigForm::Edit(tui::Console& console) {
  DrawFrame(console.Screen());
  // Refilled on each call, before the form runs, so that a form kept from an earlier call shows
  // the current settings through its old pointers.
  entries_ = config::FormEntriesFrom(working_);
  if (!form_) DefineFields(console);
  form_->Run(console, 1);
  // Only the fields bound to entries_ need this step; those bound to working_ point straight at
  // the setting.
  config::TakeFormEntries(entries_, working_);
}

}  // namespace setup
