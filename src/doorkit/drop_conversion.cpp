// Stand-in until the conversions land: only the RemoteAccess 2.00 layout is recognised.
#include "doorkit/drop_conversion.h"

#include "doorkit/session.h"
#include "exitconv/exit_info_rec.h"
#include "platform/files.h"
#include "platform/run_error.h"

namespace doorkit {

void ConvertDropFileIn() {
  const auto size = platform::FileSizeOf("exitinfo.bbs");
  if (!size) platform::Halt(5);
  if (*size == static_cast<std::int64_t>(exitconv::kExitInfoSize)) Session().Bbs = BbsType::kRemoteAccess200;
}

void ConvertDropFileBack() {}

}  // namespace doorkit
