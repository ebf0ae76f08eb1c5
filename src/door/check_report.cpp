#include "door/check_report.h"

#include <algorithm>

#include "door/exit_texts.h"
#include "platform/run_error.h"

namespace door {
namespace {

std::string EndText(const platform::ProgramEnd& end) {
  std::string text = "the door would end here with exit code " + std::to_string(end.code) + " (" +
                     ExitReasonText(end.code) + ")";
  if (end.cause.Known()) text += ": " + CauseText(end.cause);
  return text;
}

}  // namespace

Verdicts Guarded(const std::string& item, const std::function<Verdicts()>& check) {
  try {
    return check();
  } catch (const platform::ProgramEnd& end) {
    return {Error(item, EndText(end))};
  } catch (const platform::RunTimeError& fault) {
    return {Error(item, "run-time error " + std::to_string(fault.Code()) + " (" + ErrorText(fault.Code()) + "): " +
                            fault.what())};
  }
}

std::string ReportLine(const Verdict& verdict) {
  static constexpr const char* kWords[] = {"ok      ", "warning ", "error   "};
  return kWords[static_cast<int>(verdict.level)] + verdict.item + ": " + verdict.text;
}

int CheckExitCode(const Verdicts& verdicts) {
  Level worst = Level::kOk;
  for (const Verdict& v : verdicts) worst = std::max(worst, v.level);
  return static_cast<int>(worst);
}

}  // namespace door
