/*
 * Hands a caller's upgrade over as one account change, and can end the run beforehand when a file
 * it needs is unwritable.
 */
#include "door/raise_access.h"

#include "door/activity_log.h"
#include "door/door_state.h"
#include "door/exit_codes.h"
#include "door/upgrade.h"
#include "doorkit/drop_files.h"
#include "platform/run_error.h"

namespace door {

void RaiseAccess(std::uint16_t level, std::int16_t subDays) {
  doorkit::AccountChange change{level, Door().Config.NewFlags, {}};
  // With 0 the change carries an empty subDate; a negative count gives a past date.
  if (subDays != 0) {
    change.subDate = SubDateAfter(subDays);
    WriteLog("Setting SubDate to " + change.subDate);
  }
  doorkit::ChangeAccount(change);
  // Set once ChangeAccount has returned; ReportEnd reads it after a break or lost carrier.
  Door().UpgradeWritten = true;
}

void RequireUpgradeWritable() {
  if (!Door().Config.UpdateSecurity) return;
  const std::string file = doorkit::UnwritableAccountFile();
  if (file.empty()) return;
  platform::EndCause cause;
  cause.step = file + " is not writable: no upgrade possible";
  WriteLog(cause.step);
  platform::Halt(exit_code::kExitInfoMissing, std::move(cause));
}

}  // namespace door
