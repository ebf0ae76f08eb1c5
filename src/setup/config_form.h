#pragma once
// The one form of the editor, with every setting of the working copy. Its field table is built
// the first time it is opened and reused afterwards; each time it is left, with F10 or Esc, the
// entries are taken into the working copy (nothing is written to the file here).
#include <optional>

#include "config/callback_config.h"
#include "config/form_entries.h"
#include "tui/console.h"
#include "tui/input_form.h"

namespace setup {

class ConfigForm {
 public:
  explicit ConfigForm(config::CallbackConfig& working) : working_(working) {}

  void Edit(tui::Console& console);
  // Drops the field table (after saving); a later Edit builds it again.
  void Release() { form_.reset(); }

 private:
  void DefineFields(tui::Console& console);

  config::CallbackConfig& working_;
  config::FormEntries entries_;
  std::optional<tui::InputForm> form_;
};

}  // namespace setup
