#include "platform/run_error.h"

#include <cerrno>
#include <cstdio>
#include <new>
#include <string_view>
#include <utility>

namespace platform {

std::uint32_t SiteId(const std::source_location& where) {
  // FNV-1a over the file's base name and the line: stable across builds in other directories.
  std::string_view file = where.file_name();
  if (auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
  std::uint32_t hash = 2166136261u;
  auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 16777619u;
  };
  for (char c : file) mix(static_cast<unsigned char>(c));
  for (std::uint32_t line = where.line(); line != 0; line >>= 8) mix(line & 0xFF);
  return hash;
}

int DosErrorFromErrno(int err, bool writing) {
  switch (err) {
    case ENOENT: return rte::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return rte::kPathNotFound;
    case EMFILE:
    case ENFILE: return rte::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY: return rte::kAccessDenied;
    case EBADF: return rte::kBadHandle;
    case EINVAL: return rte::kBadAccessCode;
    case EROFS: return rte::kWriteProtected;
    case ENOMEM: return rte::kHeapOverflow;
    case ENXIO:
    case ENODEV: return rte::kDriveNotReady;
    // A full disk or quota is a write fault even where the call was an open: only a file that is
    // created or grows can meet it.
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return rte::kDiskWrite;
    default: return writing ? rte::kDiskWrite : rte::kReadPastEof;
  }
}

std::string SiteText(std::uint32_t site) {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(site >> 16), static_cast<unsigned>(site & 0xFFFFu));
  return text;
}

ExitState& ProgramExit() {
  static ExitState state;
  return state;
}

namespace {

// Runs part of the program; an end or a fault it raises becomes the program's exit state.
void RunPart(const std::function<void()>& part) {
  ExitState& state = ProgramExit();
  try {
    part();
  } catch (const ProgramEnd& end) {
    state = ExitState{end.code, std::nullopt, end.cause, end.terminatedBySystem};
  } catch (const RunTimeError& fault) {
    state = ExitState{fault.Code(), fault.Site(), {}};
  } catch (const std::bad_alloc&) {
    state = ExitState{rte::kHeapOverflow, SiteId(std::source_location::current()), {}};
  } catch (...) {
    state = ExitState{rte::kRangeCheck, SiteId(std::source_location::current()), {}};
  }
}

}  // namespace

ExitState RunToExit(const std::function<void()>& body, const std::function<void()>& exitHandler) {
  ProgramExit() = ExitState{};
  RunPart(body);
  RunPart(exitHandler);
  return ProgramExit();
}

void Halt(int code, EndCause cause) { throw ProgramEnd{code, std::move(cause)}; }
void HaltOnTermination(int code) { throw ProgramEnd{code, {}, true}; }

void RaiseRunTimeError(int code, const std::string& what, std::source_location where) {
  throw RunTimeError(code, SiteId(where), what);
}

}  // namespace platform
