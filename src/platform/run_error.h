#pragma once
// The program's single exit path: an end request or a run-time fault unwinds as an exception to
// main(), which runs the kit's exit handler. Nothing else uses exceptions for control flow.
#include <cstdint>
#include <functional>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>

namespace platform {

// The exit code of an end without a fault: the program's body returned, or it asked for this end.
inline constexpr int kNormalExit = 0;

// What the program knows of why it ends, beyond its exit code, for the error log: the step that
// failed and, when a run-time error made it fail, that error's number and site.
struct EndCause {
  std::string step;
  int error = 0;
  std::optional<std::uint32_t> errorSite;
  bool Known() const { return !step.empty(); }
};

// An end of the program with an exit code (the DOS Halt); caught only by main().
struct ProgramEnd {
  int code;
  EndCause cause;
  bool terminatedBySystem = false;  // a termination request (SIGTERM) asked for it
};

// A run-time I/O or range fault: the DOS/run-time error number and a stable id of the call site,
// shown as SSSS:OOOO where the DOS program showed its segment and offset.
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(int code, std::uint32_t site, const std::string& what)
      : std::runtime_error(what), code_(code), site_(site) {}
  int Code() const { return code_; }
  std::uint32_t Site() const { return site_; }

 private:
  int code_;
  std::uint32_t site_;
};

// Run-time error numbers of the original run-time library.
namespace rte {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kBadHandle = 6;
inline constexpr int kBadAccessCode = 12;
inline constexpr int kReadPastEof = 100;
inline constexpr int kDiskWrite = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kWriteProtected = 150;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kDeviceWriteFault = 160;
inline constexpr int kDeviceReadFault = 161;
inline constexpr int kHardwareFailure = 162;
inline constexpr int kRangeCheck = 201;
inline constexpr int kHeapOverflow = 203;
}  // namespace rte

// A stable 32-bit id of a source location (file name and line), the same in every run.
std::uint32_t SiteId(const std::source_location& where);

// The run-time error number for an errno value; `writing` maps the generic failures of a write
// (ENOSPC, EIO, EFBIG ...) to 101 and those of a read to 100.
int DosErrorFromErrno(int err, bool writing);

// The site as the fault address was shown: SSSS:OOOO, the high and the low 16 bits of the id in
// upper-case hexadecimal.
std::string SiteText(std::uint32_t site);

// How the program is ending, as the exit handler reads it: the exit code and, for a run-time
// fault, the fault's site (the DOS ExitCode and ErrorAddr); and whether the system asked for the
// end, which ends with Ctrl-Break's code but is no sysop's doing.
struct ExitState {
  int code = kNormalExit;
  std::optional<std::uint32_t> faultSite;
  EndCause cause;
  bool terminatedBySystem = false;
};
ExitState& ProgramExit();

// The one exit path. Runs body; a return ends with code 0, a ProgramEnd with its code, a
// RunTimeError with its number and site (so does an exhausted heap, as 203, and any other fault,
// as 201). Then runs exitHandler once: an end requested inside it replaces the exit code and
// finishes the handler. Returns ProgramExit() as the handler left it.
ExitState RunToExit(const std::function<void()>& body, const std::function<void()>& exitHandler);

[[noreturn]] void Halt(int code, EndCause cause = {});
// The end a termination request asks for, with its exit code.
[[noreturn]] void HaltOnTermination(int code);
[[noreturn]] void RaiseRunTimeError(int code, const std::string& what,
                                    std::source_location where = std::source_location::current());

}  // namespace platform
