#include "support/answering_terminal.h"

#include <chrono>

namespace testsupport {

AnsweringTerminal::AnsweringTerminal() { pty_.Resize(25, 80); }

bool AnsweringTerminal::Pump(int ms, std::string_view text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    received_ += pty_.Received(20);
    Answer();
    if (!text.empty() && received_.find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return text.empty();
  }
}

// Each "ESC [ ? 1036 h", "... l" and "... $ p" that arrived whole since the last call, in order.
void AnsweringTerminal::Answer() {
  static constexpr std::string_view kMode = "\x1b[?1036";
  for (std::size_t at; (at = received_.find(kMode, answeredUpTo_)) != std::string::npos;) {
    const std::string_view rest = std::string_view(received_).substr(at + kMode.size());
    if (rest.empty() || (rest[0] == '$' && rest.size() < 2)) return;  // the rest still on its way
    if (rest[0] == 'h') metaSendsEscape_ = true;
    if (rest[0] == 'l') metaSendsEscape_ = false;
    if (rest.starts_with("$p")) pty_.Send(metaSendsEscape_ ? "\x1b[?1036;1$y" : "\x1b[?1036;2$y");
    answeredUpTo_ = at + kMode.size();
  }
}

std::string WithoutControlSequences(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      out.push_back(bytes[i]);
      continue;
    }
    i += 2;
    while (i < bytes.size() && !(bytes[i] >= 0x40 && bytes[i] <= 0x7E)) ++i;
  }
  return out;
}

std::string LineDrawingText(std::string_view bytes) {
  const std::string text = WithoutControlSequences(bytes);
  std::string drawn;
  bool lineDrawing = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::string_view rest = std::string_view(text).substr(i);
    if (rest.starts_with("\x1b(0") || rest.starts_with("\x1b(B")) {
      lineDrawing = rest[2] == '0';
      i += 2;
    } else if (rest[0] == '\x0e' || rest[0] == '\x0f') {  // shift out and in, as tmux records them
      lineDrawing = rest[0] == '\x0e';
    } else if (lineDrawing && static_cast<unsigned char>(rest[0]) >= 0x20) {
      drawn.push_back(rest[0]);
    }
  }
  return drawn;
}

}  // namespace testsupport
