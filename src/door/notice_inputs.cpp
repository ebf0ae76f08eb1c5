// Stand-in until the configuration copy and the shared append land.
#include "door/notice_inputs.h"

#include "platform/files.h"

namespace door {

NoticeSettings& Settings() {
  static NoticeSettings settings;
  return settings;
}

void AppendShared(std::string_view name, std::string_view line) {
  platform::DosFile file = platform::DosFile::Open(name, platform::OpenMode::kAppendOrCreate);
  file.Append(std::string(line) + "\r\n");
  file.Close();
}

}  // namespace door
