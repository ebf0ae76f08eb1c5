#pragma once
// The live values that the ^F (caller) and ^K (system) codes of a shown text file stand for,
// taken from a fresh copy of the caller's EXITINFO.BBS record and from the session.
#include <optional>
#include <string>
#include <string_view>

#include "exitconv/exit_info_rec.h"

namespace doorkit {

struct DoorSession;

struct MacroSource {
  const exitconv::ExitInfoRec& exitInfo;
  const DoorSession& session;
};

// The value of ^F and a code letter; "N/A" for a letter without one.
std::string UserMacroValue(char letter, const MacroSource& source);
// The value of ^K and a code letter (the colour and prompt codes excepted); "N/A" for a letter
// without one.
std::string SystemMacroValue(char letter, const MacroSource& source);
// The text of a ^K] prompt number; nothing for a number without one.
std::optional<std::string> PromptText(std::string_view number);

}  // namespace doorkit
