/*
 * Saves process-wide state on construction and restores it on destruction, so nested objects for
 * the same setting must end in reverse order.
 */
#include "support/scoped_env.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace testsupport {

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // A variable that was unset leaves saved_ without a value, which is different from one set to
  // empty text.
  if (const char* old = ::getenv(name_.c_str())) saved_ = old;
  if (value)
    ::setenv(name_.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (saved_)
    ::setenv(name_.c_str(), saved_->c_str(), 1);
  else
    ::unsetenv(name_.c_str());
}

ScopedCurrentDir::ScopedCurrentDir(const std::string& dir) : saved_(std::filesystem::current_path().string()) {
  if (::chdir(dir.c_str()) != 0) throw std::runtime_error("cannot enter " + dir);
}

ScopedCurrentDir::~ScopedCurrentDir() { [[maybe_unused]] const int ignored = ::chdir(saved_.c_str()); }

}  // namespace testsupport
