// Stand-in until the number lists land.
#include "door/ok_list.h"

#include "door/shared_append.h"
#include "doorkit/session.h"
#include "doorkit/strings.h"

namespace door {

void AddToOkList(std::string_view line) {
  AppendShared(doorkit::Session().ProgramDir + "TELVER.OK", doorkit::Cut(line, 80));
}

}  // namespace door
