#pragma once
// TELVER.CFG on disk: read as its first 500-byte record, written whole and atomically.
#include <optional>
#include <string_view>

#include "config/callback_config.h"
#include "platform/files.h"

namespace config {

inline constexpr std::string_view kConfigFileName = "TELVER.CFG";

// The record of the file at dosPath. Throws platform::RunTimeError when the file cannot be opened
// (2, 5, ...) or holds less than one record (100); a longer file's tail is ignored.
CallbackConfig ReadConfigFile(std::string_view dosPath,
                              platform::DosFile::Where where = platform::DosFile::Where::current());

// Replaces the file with exactly the 500 bytes of the record: written to a temporary file beside
// it, flushed to disk and renamed over it, so an interrupted save leaves the old file whole.
void WriteConfigFile(std::string_view dosPath, const CallbackConfig& config,
                     platform::DosFile::Where where = platform::DosFile::Where::current());

// The door's reading: TELVER.CFG in the program's own directory (programDir ends in a separator).
// Nothing when the file cannot be opened, so the door can tell the sysop to run the editor; a
// file shorter than one record throws platform::RunTimeError 100.
std::optional<CallbackConfig> LoadDoorConfig(std::string_view programDir);

}  // namespace config
