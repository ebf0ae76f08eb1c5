#include "tui/field_editor.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace tui {

FieldEditor::FieldEditor(std::string_view text, std::string_view picture, std::string_view allowed)
    : text_(text.substr(0, picture.size())), picture_(picture), allowed_(allowed) {}

// The whole candidate is checked, not just the new character, because an insertion shifts the rest
// onto other picture positions.
bool FieldEditor::Fits(const std::string& candidate) const {
  if (candidate.size() > picture_.size()) return false;
  for (std::size_t i = 0; i < candidate.size(); ++i)
    if (picture_[i] == '#' && !std::isdigit(static_cast<unsigned char>(candidate[i]))) return false;
  return true;
}

// The cursor may stand behind the text, but never behind the field's last position.
int FieldEditor::LastCursor() const { return std::min(static_cast<int>(text_.size()), Width() - 1); }

FieldEditor::TypeResult FieldEditor::Type(char c, bool insert) {
  if (!allowed_.empty() && allowed_.find(c) == std::string::npos) return TypeResult::kRejected;
  std::string candidate = firstKey_ ? std::string() : text_;
  const int at = firstKey_ ? 0 : cursor_;
  const auto pos = static_cast<std::size_t>(at);
  if (insert || pos >= candidate.size()) candidate.insert(pos, 1, c);
  else candidate[pos] = c;
  if (!Fits(candidate)) return TypeResult::kRejected;
  firstKey_ = false;
  edited_ = true;
  text_ = std::move(candidate);
  if (at == Width() - 1) return TypeResult::kFilledLastPosition;
  cursor_ = at + 1;
  return TypeResult::kAccepted;
}

bool FieldEditor::CursorLeft() {
  firstKey_ = false;
  if (cursor_ == 0) return false;
  --cursor_;
  return true;
}

bool FieldEditor::CursorRight() {
  firstKey_ = false;
  if (cursor_ >= LastCursor()) return false;
  ++cursor_;
  return true;
}

void FieldEditor::Home() {
  firstKey_ = false;
  cursor_ = 0;
}

void FieldEditor::End() {
  firstKey_ = false;
  cursor_ = LastCursor();
}

// In a full field the cursor on the last position stands for the place behind the text, which
// the field has no room to show: Backspace there takes the last character, however the cursor came.
void FieldEditor::Backspace() {
  firstKey_ = false;
  if (cursor_ == Width() - 1 && static_cast<int>(text_.size()) == Width()) {
    text_.pop_back();
    edited_ = true;
    return;
  }
  if (cursor_ == 0) return;
  text_.erase(static_cast<std::size_t>(--cursor_), 1);
  edited_ = true;
}

void FieldEditor::Delete() {
  firstKey_ = false;
  if (cursor_ >= static_cast<int>(text_.size())) return;
  text_.erase(static_cast<std::size_t>(cursor_), 1);
  edited_ = true;
}

}  // namespace tui
