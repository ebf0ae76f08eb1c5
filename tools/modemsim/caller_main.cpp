// modemcaller: plays a caller script on the caller's side of the virtual modem pair.
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "modemsim/caller_script.h"
#include "modemsim/terminal_line.h"

namespace {

constexpr int kExitStepFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: modemcaller [--output FILE] [--hangup-on-close] DEVICE SCRIPT\n"
    "Plays SCRIPT (a file, or - for standard input) on the serial line DEVICE, usually the\n"
    "caller's side of modemsim, and writes every byte it receives to FILE.\n"
    "  --hangup-on-close  closing the line at the end drops DTR, so the modem hangs up\n"
    "Exit code: 0 when every step was played, 1 when a step failed, 2 for a usage error.\n";

// A file is read in binary mode, so any CR stays in the text and is trimmed later by the script
// parser. An empty file gives a script with no steps.
std::string ReadScript(const std::string& path) {
  std::ostringstream text;
  if (path == "-") {
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read the script " + path);
  text << file.rdbuf();
  return text.str();
}

}  // namespace

int main(int argc, char** argv) {
  std::string outputPath;
  bool hangUpOnClose = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A trailing --output with no value fails this test and ends up below as an unknown option;
    // otherwise the next argument is taken as the file name, whatever it looks like. A lone - is
    // no option, so it reaches positional.
    if (arg == "--output" && i + 1 < argc) {
      outputPath = argv[++i];
    } else if (arg == "--hangup-on-close") {
      hangUpOnClose = true;
    } else if (arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg.starts_with("--")) {
      std::cerr << "modemcaller: unknown option \"" << arg << "\"\n" << kUsage;
      return kExitUsage;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::cerr << kUsage;
    return kExitUsage;
  }
  try {
    // The script is parsed before the output file is truncated and the line opened, so a faulty
    // script leaves both untouched.
    const std::vector<modemsim::ScriptStep> steps = modemsim::ParseCallerScript(ReadScript(positional[1]));
    // Declared ahead of line so that it is destroyed after it: line is given a pointer to this
    // stream.
    std::ofstream output;
    if (!outputPath.empty()) {
      output.open(outputPath, std::ios::binary | std::ios::trunc);
      if (!output) throw std::runtime_error("cannot create " + outputPath);
    }
    modemsim::TerminalLine line(positional[0]);
    line.SetHangUpOnClose(hangUpOnClose);
    if (output.is_open()) line.RecordTo(&output);
    const modemsim::ScriptOutcome outcome = modemsim::RunCallerScript(line, steps);
    // Exceptions thrown while a step plays arrive here too, turned into a failed outcome, and give
    // 1; those thrown by the set-up above reach the handler below and give 2.
    if (!outcome.completed) {
      std::cerr << "modemcaller: " << outcome.failure << "\n";
      return kExitStepFailed;
    }
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "modemcaller: " << error.what() << "\n";
    return kExitUsage;
  }
}
