/*
 * Runs a full-screen form whose fields are bound to the caller's variables. For each field
 * visited, the run loop copies the variable's value into a fresh editor, feeds it keys until one
 * asks to leave, then checks the text and writes it back before moving on. A refused text keeps
 * the cursor in the field with the typing intact. Fields must be added before the form is shown or
 * run, and their variables must outlive its use.
 */
#include "tui/input_form.h"

#include <charconv>
#include <stdexcept>

#include "tui/draw.h"
#include "tui/field_editor.h"

namespace tui {
namespace {

// A typed character the record cannot hold (CP437 has no code for it) is refused in the help row
// for a while, then the field's help line comes back.
constexpr std::string_view kNotInCp437 = " That character is not in the PC character set (CP437) and cannot be stored ";
constexpr int kRefusalShownMs = 2000;

// The unary plus promotes the small integer types to int, so a std::uint8_t of 7 becomes the digit
// "7" and is not taken as a character.
std::string ValueText(const FieldTarget& target) {
  return std::visit(
      [](auto* value) -> std::string {
        if constexpr (std::is_same_v<decltype(value), std::string*>) return *value;
        else return std::to_string(+*value);
      },
      target);
}

bool IsNumber(const FieldTarget& target) { return !std::holds_alternative<std::string*>(target); }

}  // namespace

// One slot more than the capacity lets a field's number index the table directly; slot 0 stays
// empty. The later members read settings_, not the moved-from parameter, so settings_ must stay
// declared first.
InputForm::InputForm(FormSettings settings)
    : settings_(std::move(settings)),
      fields_(static_cast<std::size_t>(settings_.capacity) + 1),
      insert_(settings_.insertMode) {}

void InputForm::AddField(FormField field) {
  if (field.number < 1 || field.number > settings_.capacity)
    throw std::logic_error("form field " + std::to_string(field.number) + " is outside the form's room");
  auto& slot = fields_[static_cast<std::size_t>(field.number)];
  if (slot) throw std::logic_error("form field " + std::to_string(field.number) + " is defined twice");
  slot = std::move(field);
}

// A neighbour number left at its default of 0 ends up here as an exception when the cursor is sent
// there.
const FormField& InputForm::Field(int number) const {
  if (number < 1 || number > settings_.capacity || !fields_[static_cast<std::size_t>(number)])
    throw std::logic_error("form field " + std::to_string(number) + " is not defined");
  return *fields_[static_cast<std::size_t>(number)];
}

void InputForm::DrawField(platform::TextScreen& screen, const FormField& field, const std::string& text,
                          std::uint8_t attr) const {
  // Cutting and padding to the picture's width makes a shorter text wipe out the longer one drawn
  // before it.
  std::string shown = text.substr(0, field.picture.size());
  shown.resize(field.picture.size(), ' ');
  WriteAt(screen, field.col, field.row, attr, shown);
}

void InputForm::Display(platform::TextScreen& screen) const {
  for (const auto& field : fields_)
    if (field) DrawField(screen, *field, ValueText(field->target), settings_.fieldAttr);
}

void InputForm::ShowHelp(platform::TextScreen& screen, const std::string& help) const {
  FillRect(screen, 1, settings_.helpRow, platform::TextScreen::kCols, settings_.helpRow, settings_.helpAttr, ' ');
  WriteCentred(screen, settings_.helpRow, settings_.helpAttr, help);
}

// Waits for a key and discards it, then puts the row back cell by cell. Columns count from 1 and
// the saved cells from 0.
void InputForm::ShowMessage(Console& console, const std::string& message) const {
  platform::TextScreen& screen = console.Screen();
  std::vector<platform::Cell> saved;
  for (int col = 1; col <= platform::TextScreen::kCols; ++col) saved.push_back(screen.At(settings_.messageRow, col));
  WriteCentred(screen, settings_.messageRow, settings_.helpAttr, message);
  console.Beep();
  console.ReadKey();
  for (int col = 1; col <= platform::TextScreen::kCols; ++col)
    screen.Put(settings_.messageRow, col, saved[static_cast<std::size_t>(col - 1)].ch,
               saved[static_cast<std::size_t>(col - 1)].attr);
}

bool InputForm::Store(Console& console, const FormField& field, const FieldEditor& editor) const {
  // An untouched field is not parsed: a value of 300 under the picture "##" shows as "30", and
  // storing that would change it.
  if (!editor.Edited()) return true;
  const std::string& text = editor.Text();
  if (!IsNumber(field.target)) {
    *std::get<std::string*>(field.target) = text;
    return true;
  }
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: an empty field is refused, and so is "12a", where parsing
  // stops before the end.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    ShowMessage(console, "Invalid number - press any key ... and make correction!");
    return false;
  }
  // This check comes before the narrowing cast below, which has none of its own, so the field's
  // range has to lie within its variable's type.
  if (value < field.lowest || value > field.highest) {
    ShowMessage(console, "Error value must be in the range " + std::to_string(field.lowest) + " to " +
                             std::to_string(field.highest) + " - press any key & correct");
    return false;
  }
  std::visit(
      [value](auto* target) {
        if constexpr (!std::is_same_v<decltype(target), std::string*>)
          *target = static_cast<std::remove_pointer_t<decltype(target)>>(value);
      },
      field.target);
  return true;
}

// Returns nothing while the key is dealt with inside the field. A result without an exit names the
// next field; one with an exit ends the form.
std::optional<InputForm::Leave> InputForm::HandleKey(Console& console, const Key& k, const FormField& field,
                                                     FieldEditor& editor) {
  using namespace platform::scan;
  if (k.IsExtended(kF10)) return Leave{field.number, FormExit::kFinished};
  if (k.Is(platform::ascii::kEsc)) return Leave{field.number, FormExit::kEscaped};
  if (k.IsExtended(kUp) || k.IsExtended(platform::scan::kShiftTab)) return Leave{field.up, {}};
  if (k.IsExtended(kDown) || k.Is(platform::ascii::kTab) || k.Is(platform::ascii::kEnter)) return Leave{field.down, {}};
  // The editor moves its cursor as part of this test; only when it is already at the start does
  // the key lead to the neighbour.
  if (k.IsExtended(kLeft) && !editor.CursorLeft()) return Leave{field.left, {}};
  if (k.IsExtended(kRight) && !editor.CursorRight()) return Leave{field.right, {}};
  if (k.IsExtended(kHome)) editor.Home();
  if (k.IsExtended(kEnd)) editor.End();
  if (k.IsExtended(kDel)) editor.Delete();
  if (k.Is(platform::ascii::kBackspace)) editor.Backspace();
  if (k.IsExtended(kIns)) {
    insert_ = !insert_;
    if (settings_.onInsertMode) settings_.onInsertMode(insert_);
  }
  if (k.IsExtended(platform::scan::kNotInCp437)) {
    ShowHelp(console.Screen(), std::string(kNotInCp437));
    console.Beep();
    // The help text is copied into the action, but the form and the console are only referred to,
    // so the action must not outlive them; Run cancels it on leaving.
    console.After(kRefusalShownMs, [this, &console, help = field.help] { ShowHelp(console.Screen(), help); });
  }
  if (k.IsPrintable()) {
    switch (editor.Type(static_cast<char>(k.code), insert_)) {
      case FieldEditor::TypeResult::kRejected: console.Beep(); break;
      case FieldEditor::TypeResult::kFilledLastPosition:
        // With the picture "##" in insert mode, typing "12" goes on to the next field by itself;
        // in overwrite mode the cursor stays on the last position.
        if (insert_) return Leave{field.down, {}};
        break;
      case FieldEditor::TypeResult::kAccepted: break;
    }
  }
  return std::nullopt;
}

FormExit InputForm::Run(Console& console, int firstField) {
  platform::TextScreen& screen = console.Screen();
  // Every field takes typed text: "é" is a letter there, not Alt-I.
  const platform::TextExpected text(&console.Keyboard());
  if (settings_.onInsertMode) settings_.onInsertMode(insert_);
  Display(screen);
  int current = firstField;
  for (;;) {
    const FormField& field = Field(current);
    console.After(0, nullptr);  // a refusal shown in the last field's help row ends with it
    ShowHelp(screen, field.help);
    // A new editor for each visit makes the first printable key replace the old contents again.
    FieldEditor editor(ValueText(field.target), field.picture, field.allowed);
    std::optional<Leave> leave;
    while (!leave) {
      DrawField(screen, field, editor.Text(), settings_.editAttr);
      screen.SetCursor(field.row, field.col + editor.Cursor());
      leave = HandleKey(console, console.ReadKey(), field, editor);
      if (!leave) continue;
      // Shown before it is checked: a message names a value that the field shows.
      DrawField(screen, field, editor.Text(), settings_.editAttr);
      // F10 and Esc pass through this check too, so an edited number that is refused holds the
      // user in the form.
      if (!Store(console, field, editor)) leave.reset();
    }
    // Redrawn from the variable, not from the typing: "007" in a number field turns into "7".
    DrawField(screen, field, ValueText(field.target), settings_.fieldAttr);
    if (leave->exit) {
      // A help line still due would otherwise be drawn over whatever the caller shows next.
      console.After(0, nullptr);
      return *leave->exit;
    }
    // The lookup throws for an undefined neighbour before the cursor moves there.
    current = Field(leave->field).number;
  }
}

}  // namespace tui
