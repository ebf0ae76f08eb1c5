#pragma once
// Bytes written as readable text and back: printable ASCII as it is, the rest as C escapes
// (\r, \n, \t, \e, \\, \", \xHH). The transcript shows traffic this way and caller scripts
// spell control characters this way.
#include <optional>
#include <string>
#include <string_view>

namespace modemsim {

std::string Escaped(std::string_view bytes);
// The bytes a text with escapes stands for; nothing when an escape is unknown or incomplete.
std::optional<std::string> Unescaped(std::string_view text);

}  // namespace modemsim
