#pragma once
// The text of one form field while the cursor is in it: typing in insert or overwrite mode under
// the field's picture ('#' a digit, any other picture character any character) and its set of
// allowed characters, cursor moves and deletions. The first key, when it is a printable one,
// replaces the old contents; any other key first means the user is editing them.
#include <string>
#include <string_view>

namespace tui {

class FieldEditor {
 public:
  // The text shown is cut to the picture's length.
  FieldEditor(std::string_view text, std::string_view picture, std::string_view allowed);

  enum class TypeResult { kRejected, kAccepted, kFilledLastPosition };
  TypeResult Type(char c, bool insert);
  // false when the cursor is already at that end of the field.
  bool CursorLeft();
  bool CursorRight();
  void Home();
  void End();
  void Backspace();
  void Delete();

  const std::string& Text() const { return text_; }
  int Cursor() const { return cursor_; }
  int Width() const { return static_cast<int>(picture_.size()); }
  // The text was changed since the field was entered.
  bool Edited() const { return edited_; }

 private:
  bool Fits(const std::string& candidate) const;
  int LastCursor() const;

  std::string text_;
  std::string picture_;
  std::string allowed_;
  int cursor_ = 0;
  bool firstKey_ = true;
  bool edited_ = false;
};

}  // namespace tui
