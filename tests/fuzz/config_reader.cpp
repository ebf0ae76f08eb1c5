// TELVER.CFG of any content and length: the door's reading either gives a record or ends with
// run-time error 100 for a short file; a record written back reads as the same record; and the
// editor, opening and saving it without an edit, settles after one save.
#include <cstdint>
#include <string>

#include "common/fuzz_kit.h"
#include "config/callback_config.h"
#include "config/config_file.h"
#include "config/form_entries.h"
#include "platform/run_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzsupport::Require;
  const std::string& dir = fuzzsupport::WorkDir();
  fuzzsupport::WriteFile(dir + "TELVER.CFG", std::span(data, size));

  std::optional<config::CallbackConfig> loaded;
  const int code = fuzzsupport::ExitCodeOf([&] { loaded = config::LoadDoorConfig(dir); });
  if (size < config::kCallbackConfigSize) {
    Require(code == platform::rte::kReadPastEof, "a short TELVER.CFG is run-time error 100");
    return 0;
  }
  Require(code == -1 && loaded.has_value(), "a TELVER.CFG of one record or more loads");
  const config::CallbackConfig& cfg = *loaded;

  const config::ConfigBytes encoded = config::EncodeCallbackConfig(cfg);
  Require(config::DecodeCallbackConfig(encoded) == cfg, "a record written back reads as the same record");

  // The editor's form, taken back without an edit, and once more: the second save changes nothing.
  config::CallbackConfig saved = cfg;
  config::TakeFormEntries(config::FormEntriesFrom(saved), saved);
  config::CallbackConfig savedAgain = saved;
  config::TakeFormEntries(config::FormEntriesFrom(savedAgain), savedAgain);
  Require(savedAgain == saved, "saving an unedited form twice gives the same record");
  Require(config::DecodeCallbackConfig(config::EncodeCallbackConfig(saved)) == saved, "the saved record reads back");
  return 0;
}
