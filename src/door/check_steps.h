#pragma once
// The steps of the check, each the report lines for one part of the set-up, in the order the door
// meets them at a start. Steps that build on what an earlier one found take it from the context.
#include "door/check_report.h"

namespace door {

// The program directory (check_files.cpp): the directory itself, TELVER.CFG and its values (put in
// place for the later steps, the door's own state included), the number lists, the screens and
// the notices.
void CheckProgramDirStep(CheckReport& report, CheckContext& context);
void CheckConfigStep(CheckReport& report, CheckContext& context);
void CheckListsStep(CheckReport& report, CheckContext& context);
void CheckScreensStep(CheckReport& report, CheckContext& context);
void CheckNoticesStep(CheckReport& report, CheckContext& context);

// What the board leaves the door (check_board.cpp): the drop files of the chosen mode read as the
// door reads them (the caller put in place for the later steps), what is off without a board
// type, USERS.BBS and the message base.
void CheckDropFilesStep(CheckReport& report, CheckContext& context);
void CheckFeaturesStep(CheckReport& report, CheckContext& context);
void CheckUsersFileStep(CheckReport& report, CheckContext& context);
void CheckMessageBaseStep(CheckReport& report, CheckContext& context);

// The caller's line the drop files name (check_line.cpp): the device or the inherited descriptor,
// a terminal or not, its lock files under every name and who holds them, its settings and speed,
// and with --check-modem an AT command and its OK. A line that a live lock names or another
// process holds open is never opened; a line is opened only without blocking and without becoming
// the controlling terminal, and every setting is put back as found. Nothing for a local session.
void CheckLineStep(CheckReport& report, CheckContext& context);

// The sysop's local screen (check_console.cpp): where it goes (ZQ_CONSOLE), its terminal type, its
// size and the locale's character set.
void CheckConsoleStep(CheckReport& report, CheckContext& context);

}  // namespace door
