#pragma once
// The drop files of a call in the work directory, laid out for the reader targets, and the
// checks every reading must pass whatever the files held.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "exitconv/exit_info_rec.h"

namespace fuzzsupport {

// The lines of a DOS text file as the door reads them: ended by CR LF, LF or CR, the text ended
// by ^Z; each line cut to 255 characters.
std::vector<std::string> DosTextLines(std::string_view text);

// A caller's EXITINFO.BBS record with a few fields filled, whose values vary with seed.
exitconv::ExitInfoRec SampleExitInfo(std::uint64_t seed);
// Writes rec as exitinfo.bbs in dir.
void WriteExitInfo(const std::string& dir, const exitconv::ExitInfoRec& rec);
exitconv::ExitInfoRec ReadExitInfo(const std::string& dir);

// The session fields every drop-file reading fills stay within their counted strings.
void RequireSessionWithinLimits();

}  // namespace fuzzsupport
