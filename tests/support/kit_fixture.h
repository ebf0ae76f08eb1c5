#pragma once
// A fresh kit for every test: a new session, a FakeClock and a console that records the local
// byte stream, all installed as the kit's devices and removed afterwards.
#include <gtest/gtest.h>

#include <string>

#include "doorkit/devices.h"
#include "doorkit/session.h"
#include "platform/clock.h"
#include "platform/local_console.h"
#include "support/temp_dir.h"

namespace testsupport {

// Records the local byte stream and renders it into a screen model, as the real console does.
class RecordingConsole final : public platform::ModelConsole {
 public:
  std::string text;
  // How often the screen was presented, and the screen's generation when it last was.
  int presented = 0;
  std::uint64_t presentedGeneration = 0;
  void Present() override {
    ++presented;
    presentedGeneration = Screen().Generation();
  }

 protected:
  void Emit(std::string_view bytes) override { text.append(bytes); }
};

class KitTest : public ::testing::Test {
 protected:
  KitTest();
  ~KitTest() override;

  platform::FakeClock clock{platform::DateTime{1993, 3, 16, 14, 5, 9}};
  RecordingConsole console;
  TempDir dir;  // the program directory of the session
  doorkit::DoorSession& session;
};

}  // namespace testsupport
