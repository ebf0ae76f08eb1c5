#pragma once
// Everything the modemsim command line can set, and its parser.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "modemsim/modem_pair.h"

namespace modemsim {

struct RunSettings {
  std::string ptyFile;         // where to write the two pseudo-terminal paths
  std::string transcriptFile;  // where to log both sides' traffic and the line's events
  Millis timeLimit{600'000};   // the run ends after this long whatever happens
  Millis linger{1000};         // the run ends once both ports have been closed this long
  std::optional<Millis> dropAfter;  // close the bulletin board's side this long after the start
  bool closeOnHangup = false;  // close the bulletin board's side when the caller ends a call
};

struct Settings {
  PairSettings pair;
  RunSettings run;
  bool help = false;
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses the arguments after the program name; throws UsageError with a message for the user.
Settings ParseArguments(const std::vector<std::string>& args);
// The --help text.
std::string Usage();

}  // namespace modemsim
