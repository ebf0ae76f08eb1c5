#include "soft_modem.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartPatience = 10s;
constexpr const char* kIaxModem = "/usr/bin/iaxmodem";
constexpr const char* kPython = "/usr/bin/python3";
// iaxmodem takes the name of a configuration file below this directory, and nothing else.
constexpr const char* kConfigDir = "/etc/iaxmodem";
// iaxmodem keeps the device name in a buffer of 64 bytes.
constexpr std::size_t kDeviceNameMax = 63;

bool Await(const std::function<bool()>& ready) {
  for (auto deadline = std::chrono::steady_clock::now() + kStartPatience; std::chrono::steady_clock::now() < deadline;) {
    if (ready()) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// The device's owner as iaxmodem wants it, "user:group": the test's own.
std::string Owner() {
  const passwd* user = ::getpwuid(::geteuid());
  const group* grp = ::getgrgid(::getegid());
  return std::string(user != nullptr ? user->pw_name : "root") + ":" + (grp != nullptr ? grp->gr_name : "root");
}

// No registration (refresh 0): the modem calls the peer at its address straight away. Port -1
// lets the system choose the modem's own port, so no two runs ever ask for the same one.
std::string Configuration(const std::string& device, int peerPort) {
  return "device " + device + "\nowner " + Owner() +
         "\nmode 660\nport -1\nrefresh 0\nserver 127.0.0.1:" + std::to_string(peerPort) +
         "\npeername telver\nsecret telver\ncidname TELVER\ncidnumber 5550000\ncodec slinear\n";
}

int OpenRaw(const std::string& device) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open the soft modem's line " + device);
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  return fd;
}

}  // namespace

std::optional<std::string> SoftModem::Unavailable() {
  if (!std::filesystem::exists(kIaxModem)) return "iaxmodem is not installed";
  if (!std::filesystem::is_directory(kConfigDir)) return std::string(kConfigDir) + " is missing";
  if (!std::filesystem::exists(kPython)) return "python3 is not installed";
  if (::geteuid() != 0) return "iaxmodem runs only as root";
  return std::nullopt;
}

SoftModem::SoftModem(const std::vector<std::string>& outcomes) {
  const std::string device = dir_.File("ttyIAX");
  if (device.size() > kDeviceNameMax) throw std::runtime_error("temporary directory too deep for iaxmodem: " + device);
  std::vector<std::string> peerArgs = {kPython, SOURCE_ROOT "/tests/integration/iax_peer.py", dir_.File("peer.port"),
                                       dir_.File("peer.log")};
  peerArgs.insert(peerArgs.end(), outcomes.begin(), outcomes.end());
  peer_.emplace(peerArgs, ChildProgram::Options{dir_.Path(), {"PATH=/usr/bin:/bin"}, dir_.File("peer.out")});
  if (!Await([this] { return dir_.Exists("peer.port"); }))
    throw std::runtime_error("the IAX2 peer did not start: " + Output());
  dir_.Write("modem.cfg", Configuration(device, std::stoi(dir_.Read("peer.port"))));
  // The name is taken relative to the configuration directory.
  modem_.emplace(std::vector<std::string>{kIaxModem, "../.." + dir_.File("modem.cfg")},
                 ChildProgram::Options{dir_.Path(), {"PATH=/usr/bin:/bin"}, dir_.File("iaxmodem.out")});
  if (!Await([&device] { return std::filesystem::is_symlink(device); }))
    throw std::runtime_error("iaxmodem made no device: " + Output());
  line_ = OpenRaw(device);
}

SoftModem::~SoftModem() {
  if (line_ >= 0) ::close(line_);
}

std::string SoftModem::PeerLog() const { return dir_.Exists("peer.log") ? dir_.Read("peer.log") : ""; }

std::string SoftModem::Output() const {
  std::string output;
  for (const char* name : {"iaxmodem.out", "peer.out"})
    if (dir_.Exists(name)) output += std::string(name) + ":\n" + dir_.Read(name);
  return output;
}

}  // namespace testsupport
