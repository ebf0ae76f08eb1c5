// Stand-in until the terminal layer lands: texts reach the local console only.
#include "doorkit/output.h"

#include <string>

#include "doorkit/devices.h"
#include "platform/local_console.h"

namespace doorkit {

void SetColor(int, int, bool) {}
void WriteOut(std::string_view text, std::string_view mode, int, int, bool) {
  KitConsole().Write(text);
  if (mode.substr(0, 5) == "CrLf") KitConsole().Write("\r\n");
}
void WriteLine(int bg, int fg, bool blink, std::string_view text) { WriteOut(text, "CrLf", bg, fg, blink); }
void WriteText(int bg, int fg, bool blink, std::string_view text) { WriteOut(text, "NoCrLf", bg, fg, blink); }
void LocalWriteLine(int, int, bool, std::string_view text) {
  KitConsole().Write(text);
  KitConsole().Write("\r\n");
}
void LocalWrite(int, int, bool, std::string_view text) { KitConsole().Write(text); }
void NewLine() { KitConsole().Write("\r\n"); }
void BackErase(char ch) { KitConsole().Write(std::string{'\b', ch, '\b'}); }
void ClearScreen() {}
void AnsiGotoXY(int, int) {}
void ProtectStatusLine() {}

}  // namespace doorkit
