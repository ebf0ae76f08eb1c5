#pragma once
// The check that the door's program directory can hold its files, made before any file is written.
#include <string>

namespace door {

// Why dir cannot take the door's logs and lists, in one sentence; empty when it can. It cannot
// when it is not writable for the door's user, or when it is installDir, the directory the
// programs are installed in, which holds programs and never a door's files, whoever may write there.
std::string ProgramDirProblem(const std::string& dir, const std::string& installDir);

// True when dir can take the door's logs and lists. Otherwise says why on standard error (the
// sysop's screen) and returns false.
bool ProgramDirUsable(const std::string& dir, const std::string& installDir);

}  // namespace door
