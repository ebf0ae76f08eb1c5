#pragma once
// The program's own path, its environment, and the command interpreter of the sysop's shell.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The directory of the program as it was invoked, with a trailing "/": the directory part of
// argv0 when it names a path (so a symlink in a door directory makes that directory the program
// directory), else the directory of /proc/self/exe.
std::string ProgramDirFromInvocation(std::string_view argv0);

// The variable that names the door directory for hosts that cannot start the door through a
// symlink in it.
inline constexpr std::string_view kDoorDirVariable = "ZQ_DOORDIR";

// Records argv[0] of this run for ProgramDir().
void RecordInvocation(std::string_view argv0);
// The program directory, with a trailing "/": the directory ZQ_DOORDIR names when it is set,
// else ProgramDirFromInvocation of the recorded argv[0] (of /proc/self/exe when none was recorded).
std::string ProgramDir();

// An environment variable, or empty when unset.
std::string GetEnv(std::string_view name);

// What the console must do around the sysop's shell: leave the screen and the keyboard to the
// shell before it runs, take them back after it. The console layer registers these.
struct ShellHandoff {
  std::function<void()> leave;
  std::function<void()> resume;
  int terminalFd = -1;  // the shell's terminal when the console is not on standard input and output
  std::string terminalType = {};  // the shell's TERM when it is not the program's own
};
void SetShellHandoff(ShellHandoff handoff);

// The command interpreter of the sysop's shell: COMSPEC, else SHELL, else /bin/sh.
std::string CommandInterpreter();

// Runs the command interpreter interactively, with no arguments, on the program's own terminal and
// waits for it to end. Ctrl-C and Ctrl-\ belong to the shell meanwhile; a hang-up of the line is
// still recorded. Returns the shell's exit status, or -1 when it could not be started.
int RunCommandInterpreter();

}  // namespace platform
