#pragma once
// The kit's start-up: defaults of the session, environment variables, the bulletin board's system
// directory and directory checks.
#include <string>
#include <string_view>

namespace doorkit {

void GetEnvironment();
void InitZQDoor();
std::string GetSysDir();
std::string NormalizeDir(std::string_view path);
[[noreturn]] void DirChangeError(std::string_view path);

}  // namespace doorkit
