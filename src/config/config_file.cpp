/*
 * Moves the settings record between disk and memory. Both readers share one helper that fills a
 * whole record buffer before decoding it; they differ only in how a failed open reaches the
 * caller, as an exception or as an empty result. Writing encodes first and leaves the file
 * handling to the atomic replace.
 */
#include "config/config_file.h"

#include <string>

namespace config {
namespace {

CallbackConfig ReadRecord(const platform::DosFile& file, platform::DosFile::Where where) {
  ConfigBytes bytes{};
  // Decoding is reached only with a full buffer, since a short file throws here.
  file.ReadExact(0, bytes, where);
  return DecodeCallbackConfig(bytes);
}

}  // namespace

CallbackConfig ReadConfigFile(std::string_view dosPath, platform::DosFile::Where where) {
  platform::DosFile file = platform::DosFile::Open(dosPath, platform::OpenMode::kRead, where);
  CallbackConfig config = ReadRecord(file, where);
  file.Close(where);
  return config;
}

void WriteConfigFile(std::string_view dosPath, const CallbackConfig& config, platform::DosFile::Where where) {
  platform::ReplaceFileAtomically(dosPath, EncodeCallbackConfig(config), where);
}

std::optional<CallbackConfig> LoadDoorConfig(std::string_view programDir) {
  const std::string path = std::string(programDir) + std::string(kConfigFileName);
  std::optional<platform::DosFile> file = platform::DosFile::TryOpen(path, platform::OpenMode::kRead);
  if (!file) return std::nullopt;
  const auto where = platform::DosFile::Where::current();
  CallbackConfig config = ReadRecord(*file, where);
  file->Close(where);
  return config;
}

}  // namespace config
