/*
 * Builds the Latin-1 locale once per process and names it to programs through their environment.
 */
#include "support/locales.h"

#include <cstdlib>

#include "support/temp_dir.h"

namespace testsupport {

const std::string& GeneratedLocales() {
  static TempDir dir;
  static const std::string path = [] {
    const std::string command = "localedef -i en_US -f ISO-8859-1 '" + dir.File(kLatin1Locale) + "' >/dev/null 2>&1";
    // When localedef fails the path stays empty, and later calls do not try again.
    return std::system(command.c_str()) == 0 ? dir.Path() : std::string();
  }();
  return path;
}

std::vector<std::string> LocaleEnvironment(const std::string& locale) {
  return {"LANG=" + locale, "LOCPATH=" + GeneratedLocales()};
}

}  // namespace testsupport
