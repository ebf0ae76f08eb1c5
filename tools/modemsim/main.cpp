// modemsim: two Hayes modems on a virtual telephone line, each on its own pseudo-terminal.
#include <sys/signalfd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "modemsim/settings.h"
#include "modemsim/simulator.h"

namespace {

constexpr int kExitTimeLimit = 1;
constexpr int kExitUsage = 2;

// The signals that end a run arrive on a descriptor the run loop polls, so an interrupted run
// still ends through its own path with the transcript complete.
int StopSignalsDescriptor() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) return -1;
  return signalfd(-1, &signals, SFD_CLOEXEC);
}

}  // namespace

int main(int argc, char** argv) {
  modemsim::Settings settings;
  try {
    settings = modemsim::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const modemsim::UsageError& error) {
    std::cerr << "modemsim: " << error.what() << "\n(modemsim --help lists the options)\n";
    return kExitUsage;
  }
  if (settings.help) {
    std::cout << modemsim::Usage();
    return 0;
  }
  try {
    const int stopFd = StopSignalsDescriptor();
    if (stopFd < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
    modemsim::Simulator simulator(settings);
    std::cout << simulator.PtyListing() << std::flush;
    return simulator.Run(stopFd) == modemsim::RunEnd::kTimeLimit ? kExitTimeLimit : 0;
  } catch (const std::exception& error) {
    std::cerr << "modemsim: " << error.what() << "\n";
    return kExitUsage;
  }
}
