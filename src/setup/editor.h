#pragma once
// TELSETUP: loads TELVER.CFG (creating an empty one when there is none), shows the main screen
// and runs the pull-down menu until the sysop saves, aborts or leaves, then shows the closing
// screen. The form edits a working copy; the file changes only through a save.
#include <string>

#include "config/callback_config.h"
#include "setup/config_form.h"
#include "tui/console.h"

namespace setup {

class Editor {
 public:
  // configPath names the file to edit (TELVER.CFG in the current directory for the program).
  Editor(tui::Console& console, std::string configPath);

  // Runs the editor to its end and returns the exit code. I/O failures on the file throw
  // platform::RunTimeError, with no closing screen.
  int Run();

 private:
  void Load();
  void RunMenu();
  bool HasChanges() const;
  void Save();
  void DrawMainScreen();

  tui::Console& console_;
  std::string configPath_;
  config::CallbackConfig working_;
  config::CallbackConfig loaded_;
  ConfigForm form_{working_};
};

}  // namespace setup
