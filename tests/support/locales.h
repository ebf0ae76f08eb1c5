#pragma once
// Locales for tests of other character sets than UTF-8: an ISO-8859-1 locale generated with
// localedef into a directory of the test run's own, found by programs through LOCPATH, so the
// tests need no locale installed on the machine (only Debian's locale sources, package locales).
#include <string>
#include <vector>

namespace testsupport {

inline constexpr const char* kLatin1Locale = "en_US.ISO-8859-1";

// The directory holding the generated locale (made on first use), or empty when localedef failed.
const std::string& GeneratedLocales();
// The environment entries that run a program in `locale` (LANG, LOCPATH; LC_ALL and LC_CTYPE
// left unset).
std::vector<std::string> LocaleEnvironment(const std::string& locale);

}  // namespace testsupport
