// Measures the peak memory (and the processor time) of telver through a whole call of the demo:
// the sample RemoteAccess 2.00 board, the virtual modem pair, and the scripted caller of
// demo/caller.script, who takes the callback and gives the password.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "bench_support.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The value of NAME=value in the modem pair's pty file.
std::string PtyValue(const std::string& lines, const std::string& name) {
  const std::size_t at = lines.find(name + "=");
  if (at == std::string::npos) return "";
  const std::size_t start = at + name.size() + 1;
  return lines.substr(start, lines.find('\n', start) - start);
}

}  // namespace

int main() {
  const bench::ScratchDir dir("whole-call");
  const std::string root = dir.File("board") + "/";
  std::filesystem::copy(SOURCE_ROOT "/demo/sample-bbs", root, std::filesystem::copy_options::recursive);
  std::filesystem::create_symlink(TELVER_BINARY, root + "door/telver");

  bench::Process modems({{MODEMSIM_BINARY, "--pty-file", dir.File("ptys"), "--no-echo", "--ring-interval", "1.5s",
                          "--rings", "8", "--time-limit", "120s"}});
  std::string bbsPty, callerPty;
  for (int i = 0; i < 200 && (bbsPty.empty() || callerPty.empty()); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    const std::string lines = ReadAll(dir.File("ptys"));
    bbsPty = PtyValue(lines, "BBS_PTY");
    callerPty = PtyValue(lines, "CALLER_PTY");
  }
  if (bbsPty.empty() || callerPty.empty()) return 1;

  bench::Launch door({root + "door/telver", "/N1"});
  door.dir = root + "node1";
  door.env = {"ZQ_COM1=" + bbsPty, "RA=C:\\RA", "ZQ_DRIVE_C=" + root};
  bench::Process telver(door);
  bench::Process caller({{MODEMCALLER_BINARY, "--output", dir.File("caller.out"), callerPty,
                          SOURCE_ROOT "/demo/caller.script"}});
  const bench::Timing call = telver.Finish();
  const bench::Timing played = caller.Finish();
  modems.Finish(true);
  if (played.status != 0) {
    bench::Row("Peak memory of telver through a whole call", "the scripted caller did not finish its script");
    return 1;
  }
  bench::Row("Peak memory of telver through a whole call (demo, callback)",
             bench::Format("%.1f MiB (exit %.0f; CPU %.1f ms in %.1f s)", call.peakKb / 1024.0, call.status,
                           call.cpuMs, call.wallMs / 1000.0));
  return 0;
}
