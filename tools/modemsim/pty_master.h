#pragma once
// The master side of a new pseudo-terminal. Its slave (the /dev/pts/N path) is what a door or a
// terminal program opens as its serial port.
#include <string>

namespace modemsim {

class PtyMaster {
 public:
  // Opens a pseudo-terminal in raw mode, non-blocking; throws std::system_error.
  PtyMaster();
  ~PtyMaster();
  PtyMaster(const PtyMaster&) = delete;
  PtyMaster& operator=(const PtyMaster&) = delete;

  int Fd() const { return fd_; }
  const std::string& SlavePath() const { return slavePath_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Closing the master is what the slave side sees as carrier lost: its reads end.
  void Close();

  // No process holds the slave side open any more. (A slave that was never opened does not
  // count as hung up on current kernels.)
  bool SlaveHungUp() const;
  // The slave side's settings ask for a hang-up on close (HUPCL): closing it drops DTR.
  bool SlaveHangsUpOnClose() const;

 private:
  int fd_ = -1;
  std::string slavePath_;
};

}  // namespace modemsim
