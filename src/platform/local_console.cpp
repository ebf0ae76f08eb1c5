#include "platform/local_console.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

void StdoutConsole::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a closed standard output must not end the door
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace platform
