#pragma once
// The check that the door's program directory can hold its files, made before any file is written.
#include <optional>
#include <string>

namespace door {

// True when dir can take the door's logs and lists. Otherwise says why on standard error (the
// sysop's screen) and returns false: dir is not writable for the door's user, or it is
// installDir, the directory the programs are installed in, which holds programs and never a
// door's files, whoever may write there.
bool ProgramDirUsable(const std::string& dir, const std::string& installDir);

// Why dir cannot take the door's files, or nothing when it can (ProgramDirUsable's test, said
// without writing anything).
std::optional<std::string> ProgramDirProblem(const std::string& dir, const std::string& installDir);

}  // namespace door
