#pragma once
// The local console: the kit's local byte stream (what a DOS console driver with ANSI support
// would have received: text, CR LF, BS, BEL and colour sequences) rendered into an 80x25 text
// screen model, which direct writes (the status line, clears, scrolls) also reach. The model is
// the only way anything reaches the sysop's terminal.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_interpreter.h"
#include "platform/text_screen.h"

namespace platform {

class ConsoleCharset;
class ConsoleOutput;
class CursesRenderer;
struct TerminalType;

// Writes all of `bytes` to `fd`, retrying interruptions; a closed output is let be.
void WriteOut(int fd, std::string_view bytes);

// What the console runs on, for the video detection.
struct ConsoleInfo {
  bool colour = true;
  int rows = TextScreen::kRows;
  int cols = TextScreen::kCols;
};

class LocalConsole {
 public:
  virtual ~LocalConsole() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Writes the bytes as one write, keeping the cursor in rows 1..lastRow: whenever a byte leaves it
  // below, rows 1..lastRow scroll up by one, the last of them is blanked in the colours it had, and
  // the cursor goes back to it in its column, before the next byte is taken (the status line's
  // rows below stay as they are).
  virtual void WriteAbove(std::string_view bytes, int lastRow) = 0;
  // Writes colour lines (see TextForm) as Write does (lastRow 0) or WriteAbove: the model then
  // passes over those that scroll out of sight without checking them again.
  virtual void WriteColourLines(std::string_view bytes, int lastRow) = 0;
  // The screen model, for writes at a position that bypass the byte stream.
  virtual TextScreen& Screen() = 0;
  // Shows what changed on the sysop's terminal (nothing when there is no terminal). Writes only
  // change the model: the kit presents it at its periodic check and before every wait, so a
  // display costs one comparison of the model with the terminal per check, not one per line.
  virtual void Present() {}
  virtual ConsoleInfo Info() const { return {}; }
};

// A console that keeps only the model: the byte stream is passed on whole, as it comes, to what
// the console shows it on (Emit), and interpreted into the screen when the screen is next looked
// at (Screen, Present). So a long display costs the interpretation of what can still be seen at
// its end: the lines of text and colours that scroll out of sight before anyone looks are passed
// over, and the screen is, cell for cell, what interpreting every byte would have made it.
class ModelConsole : public LocalConsole {
 public:
  ModelConsole() = default;
  ModelConsole(const ModelConsole&) = delete;
  ModelConsole& operator=(const ModelConsole&) = delete;
  void Write(std::string_view bytes) final;
  void WriteAbove(std::string_view bytes, int lastRow) final;
  void WriteColourLines(std::string_view bytes, int lastRow) final;
  TextScreen& Screen() override;

 protected:
  AnsiInterpreter& Driver() { return driver_; }
  // The bytes of one write.
  virtual void Emit(std::string_view) {}

 private:
  // A stretch of the held bytes written with the same last row (0: all rows) and of one form.
  struct HeldRun {
    std::size_t size;
    int lastRow;
    TextForm form;
  };
  // At most so much is held: the model then catches up, which keeps a long display's memory small.
  static constexpr std::size_t kMostHeld = 256 * 1024;
  void Hold(std::string_view bytes, int lastRow, TextForm form);
  void CatchUp();
  void Interpret(std::string_view bytes, int lastRow, TextForm form);
  void Feed(std::string_view bytes, int lastRow);

  TextScreen screen_;
  AnsiInterpreter driver_{screen_};
  std::string held_;  // bytes written and not interpreted yet
  std::vector<HeldRun> heldRuns_;
  // The buffer the last catch-up read, emptied: the next bytes are held in it, so a long display
  // reuses the same two buffers rather than growing a new one for every catch-up.
  std::string spare_;
};

// The headless console: the model is kept, and the local byte stream goes to the output
// (standard output, or a terminal through its ConsoleOutput) unchanged, as DOS output redirected
// to a file would.
class StdoutConsole final : public ModelConsole {
 public:
  explicit StdoutConsole(int outFd = 1) : outFd_(outFd) {}
  explicit StdoutConsole(ConsoleOutput& output) : output_(&output) {}

 protected:
  void Emit(std::string_view bytes) override;

 private:
  int outFd_ = -1;
  ConsoleOutput* output_ = nullptr;
};

// The model drawn on a terminal. Each presentation first takes a resize of the terminal and a
// redraw the sysop asked for, then draws what changed.
class TerminalConsole final : public ModelConsole {
 public:
  TerminalConsole(const TerminalType& type, const ConsoleCharset& charset, int inFd, int outFd,
                  ConsoleOutput& output);
  ~TerminalConsole() override;
  void Present() override;
  ConsoleInfo Info() const override;
  CursesRenderer& Renderer() { return *renderer_; }
  // Asked at each presentation whether the sysop asked for the whole screen to be redrawn.
  void SetRedrawRequest(std::function<bool()> requested) { redrawRequested_ = std::move(requested); }

 private:
  std::unique_ptr<CursesRenderer> renderer_;
  ConsoleOutput& output_;
  std::function<bool()> redrawRequested_;
};

}  // namespace platform
