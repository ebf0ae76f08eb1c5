#pragma once
// The input form: a table of numbered fields, each bound to a variable, with its neighbours for
// the arrow keys, a picture, a range for numbers, a set of allowed characters and a help line.
// Up, Down, Tab, Shift-Tab and Enter move between fields, Left and Right too at a field's ends;
// Ins switches between insert and overwrite; F10 or Esc finishes. A field is checked and stored
// in its variable when the cursor leaves it, and only when its text was changed, so a value the
// field cannot show in full is kept as it was.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/pc_color.h"
#include "tui/console.h"

namespace tui {

class FieldEditor;

using FieldTarget = std::variant<std::string*, std::uint8_t*, std::uint16_t*, std::int16_t*>;

struct FormField {
  int number = 0;
  int up = 0, down = 0, left = 0, right = 0;  // neighbours' numbers
  int col = 0, row = 0;
  FieldTarget target;
  std::string picture;  // one character per position: '#' a digit, '*' any character
  int lowest = 0;       // the range of a number
  int highest = 0;
  std::string allowed;  // the characters the field takes; empty: all
  std::string help;
};

struct FormSettings {
  int capacity = 0;
  // Fields not being edited, the field being edited, help lines and error messages.
  std::uint8_t fieldAttr = platform::Attribute(platform::Bg::kBlack, platform::Fg::kLightGrey);
  std::uint8_t editAttr = platform::Attribute(platform::Bg::kBlack, platform::Fg::kWhite);
  std::uint8_t helpAttr = platform::Attribute(platform::Bg::kBlack, platform::Fg::kLightCyan);
  int helpRow = 25;
  int messageRow = 24;
  bool insertMode = false;
  // Called when the form starts and whenever Ins switches the mode.
  std::function<void(bool insert)> onInsertMode;
};

enum class FormExit { kFinished, kEscaped };

class InputForm {
 public:
  explicit InputForm(FormSettings settings);

  // Throws std::logic_error for a number outside the room given or defined twice.
  void AddField(FormField field);
  // Shows every field from its variable.
  void Display(platform::TextScreen& screen) const;
  // Edits from field firstField until F10 (kFinished) or Esc (kEscaped).
  FormExit Run(Console& console, int firstField);

 private:
  // Where a key sends the cursor: another field, or out of the form.
  struct Leave {
    int field;
    std::optional<FormExit> exit;
  };
  const FormField& Field(int number) const;
  std::optional<Leave> HandleKey(Console& console, const Key& k, const FormField& field, FieldEditor& editor);
  // Checks the edited text and stores it; false (after showing why) when it is not acceptable.
  bool Store(Console& console, const FormField& field, const FieldEditor& editor) const;
  void ShowMessage(Console& console, const std::string& message) const;
  void ShowHelp(platform::TextScreen& screen, const std::string& help) const;
  void DrawField(platform::TextScreen& screen, const FormField& field, const std::string& text,
                 std::uint8_t attr) const;

  FormSettings settings_;
  std::vector<std::optional<FormField>> fields_;
  bool insert_;
};

}  // namespace tui
