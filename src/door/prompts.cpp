#include "door/prompts.h"

#include <string>

#include "doorkit/input.h"
#include "doorkit/output.h"
#include "doorkit/status_line.h"
#include "doorkit/strings.h"

namespace door {

using platform::Bg;
using platform::Fg;

char AskKey(std::string_view allowed) {
  while (true) {
    const char key = doorkit::UpCase(static_cast<char>(doorkit::GetKey()));
    if (allowed.find(key) != std::string_view::npos) return key;
  }
}

void PressAnyKey() {
  doorkit::PausePrompt(doorkit::TrimRight(doorkit::CenterStr("Press any key to continue", 80, false)), Fg::kWhite);
  // The prompt erases its own text; most of the blanks centring put in front of it go here.
  for (int i = 0; i < 25; ++i) doorkit::BackErase(' ');
  doorkit::DrawStatusLine();
}

}  // namespace door
