// Whole runs of the door against a caller's line that misbehaves: line noise and binary garbage
// at each prompt, everything typed at once faster than the door reads, the carrier lost at each
// prompt and in the middle of each write, and a modem that answers the callback's commands wrong. Every run ends through the exit routine with one of the
// door's documented exit codes and leaves a line in its logs; none hangs (the clock is a fake, so
// a wait that never ends would show as the inactivity end) and none crashes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "door/board_fixture.h"
#include "door/scripted_modem.h"
#include "door/exit_texts.h"
#include "door/start_up.h"
#include "exitconv/password_crc.h"
#include "doorkit/environment.h"
#include "doorkit/time_keeping.h"
#include "platform/process.h"
#include "support/scoped_env.h"

namespace door {
namespace {

using ::testing::AnyOf;
using ::testing::Eq;
using ::testing::HasSubstr;

// The caller's line, passed through to the fake port, with the carrier dropped half way through
// one of the writes to the caller, or after a number of the caller's bytes were read.
class CuttableLine final : public platform::SerialPort {
 public:
  explicit CuttableLine(platform::FakePort& port) : port_(port) {}

  // Drops the carrier in the middle of the write-th write from now (1 for the next).
  void CutDuringWrite(int write) { writesLeft_ = write; }
  int Writes() const { return writes_; }
  void CutAfterRead(std::size_t bytes) { readLeft_ = bytes; }

  std::uint16_t Initialise(platform::FossilInit service, std::uint8_t port) override {
    return port_.Initialise(service, port);
  }
  bool Transmit(std::span<const std::uint8_t> bytes) override {
    ++writes_;
    if (writesLeft_ && --*writesLeft_ == 0) {
      writesLeft_.reset();
      const bool done = port_.Transmit(bytes.first(bytes.size() / 2));
      port_.SetCarrier(false);
      return done;
    }
    return port_.Transmit(bytes);
  }
  platform::LineStatus Status() override { return port_.Status(); }
  std::uint8_t Receive() override {
    const std::uint8_t byte = port_.Receive();
    if (readLeft_ && --*readLeft_ == 0) {
      readLeft_.reset();
      port_.SetCarrier(false);
    }
    return byte;
  }
  void SetDtr(bool on) override { port_.SetDtr(on); }
  void PurgeInput() override { port_.PurgeInput(); }
  void PurgeOutput() override { port_.PurgeOutput(); }
  void EnableCtsRts() override { port_.EnableCtsRts(); }

 private:
  platform::FakePort& port_;
  std::optional<int> writesLeft_;
  int writes_ = 0;
  std::optional<std::size_t> readLeft_;
};

// The keys of a caller who picks the voice number, which is long distance on a board that makes
// no long-distance callbacks: a key after the information screen, the voice line, a key after the
// screening and one after the refusal. Each element is one prompt's answer.
const std::vector<std::string> kAnswers{" ", "1", " ", " "};

class CallerFaultsTest : public BoardTest {
 protected:
  CallerFaultsTest() {
    platform::RecordInvocation(dir.File("telver"));
    caller.voicePhone = "212-555-1234";
    cfg.MakeLongDistance = false;
    cfg.UpdateSecurity = true;
    WriteList("NOTUSED.MSG", {"Not used", "Reason follows"});
    OpenBoard();
    originalExitInfo = dir.Read("EXITINFO.BBS");
    originalDorinfo = dir.Read("DORINFO1.DEF");
    doorkit::KitDevices().port = &line;
  }

  struct RunEnd {
    int code;
    std::string errorLog;
    std::string activityLog;
  };

  // One whole run of the door with the caller typing typed, from a fresh log.
  RunEnd RunDoor(std::string_view typed, bool carrier = true) {
    for (const char* log : {"ZUZ01.LOG", "TELVER01.ERR"}) std::filesystem::remove(dir.File(log));
    dir.Write("EXITINFO.BBS", originalExitInfo);
    dir.Write("DORINFO1.DEF", originalDorinfo);
    port.PurgeInput();
    port.SetCarrier(carrier);
    port.Type(typed);
    const platform::ExitState end = platform::RunToExit(
        [] {
          doorkit::StartKit([] {});
          StartDoor({});
          RunMainSequence();
        },
        doorkit::KitExitHandler);
    EXPECT_FALSE(end.faultSite) << "a run-time fault: " << end.code;
    return RunEnd{end.code, dir.Read("TELVER01.ERR"), dir.Read("ZUZ01.LOG")};
  }

  // The end is one the door documents, and the logs tell of it: the activity log of a normal end,
  // the error log of any other.
  static void ExpectDocumentedEnd(const RunEnd& end) {
    EXPECT_THAT(end.code, AnyOf(Eq(0), Eq(1), Eq(2), Eq(3), Eq(10), Eq(17)));
    if (end.code == 0) {
      EXPECT_THAT(end.activityLog, HasSubstr(" TELVER Node 01 "));
    } else {
      EXPECT_THAT(end.errorLog, HasSubstr("   " + ExitReasonText(end.code) + "\r\n"));
    }
  }

  static std::string Joined(const std::vector<std::string>& answers) {
    std::string text;
    for (const std::string& answer : answers) text += answer;
    return text;
  }

  testsupport::ScopedCurrentDir inNodeDir{dir.Path()};
  testsupport::ScopedEnv noDebug{"ZQ_DEBUG", std::nullopt};
  testsupport::ScopedEnv noSemaphores{"RASEM", std::nullopt};
  testsupport::ScopedEnv systemDirVariable{"RA", systemDir};
  CuttableLine line{port};
  std::string originalExitInfo;
  std::string originalDorinfo;
};

TEST_F(CallerFaultsTest, APoliteCallerEndsNormally) {
  const RunEnd end = RunDoor(Joined(kAnswers));
  EXPECT_EQ(end.code, 0);
  EXPECT_THAT(end.activityLog, HasSubstr("NOT Calling LD User"));
}

// Noise before each answer in turn: bursts of random bytes (NUL, ESC sequences, CP437 graphics,
// CR and LF among them), each seed its own burst.
TEST_F(CallerFaultsTest, LineNoiseAtAnyPromptEndsAsDocumented) {
  std::mt19937 random(1993);
  std::uniform_int_distribution<int> byte(0, 255);
  const std::vector<std::string> fixedNoise{std::string(1, '\0'), "\x1b[2J\x1b]0;title\x07", "\r\n\r\n\r\n",
                                            std::string(300, '\xff'), "+++ATH0\r"};
  for (std::size_t prompt = 0; prompt < kAnswers.size(); ++prompt) {
    for (std::size_t seed = 0; seed < fixedNoise.size() + 5; ++seed) {
      std::string noise;
      if (seed < fixedNoise.size()) {
        noise = fixedNoise[seed];
      } else {
        for (int i = 0; i < 64; ++i) noise += static_cast<char>(byte(random));
      }
      SCOPED_TRACE("prompt " + std::to_string(prompt) + ", noise " + std::to_string(seed));
      std::vector<std::string> answers = kAnswers;
      answers[prompt] = noise + answers[prompt];
      ExpectDocumentedEnd(RunDoor(Joined(answers)));
    }
  }
}

// A caller who types everything at once and keeps typing: the door reads what it needs and ends.
TEST_F(CallerFaultsTest, ACallerTypingFasterThanTheDoorReads) {
  ExpectDocumentedEnd(RunDoor(Joined(kAnswers) + std::string(100'000, '1')));
  std::string flood;
  for (int i = 0; i < 20'000; ++i) flood += "3\r\x08Q\x1b[A";
  ExpectDocumentedEnd(RunDoor(flood));
}

// The carrier lost after each of the caller's keys in turn, and before the first one.
TEST_F(CallerFaultsTest, CarrierLostAtAnyPromptEndsWithCarrierLost) {
  const std::string keys = Joined(kAnswers);
  for (std::size_t read = 0; read < keys.size(); ++read) {
    SCOPED_TRACE("carrier lost after key " + std::to_string(read));
    if (read > 0) line.CutAfterRead(read);
    const RunEnd end = RunDoor(keys.substr(0, read), read > 0);
    EXPECT_EQ(end.code, 1);
    ExpectDocumentedEnd(end);
  }
}

// The carrier lost half way through each write to the caller in turn, from the banner to the
// closing banner: each run ends with carrier lost, or normally when the cut came in a write after
// the door stopped watching the carrier (the closing banner).
TEST_F(CallerFaultsTest, CarrierLostDuringAnyWriteEndsWithCarrierLost) {
  const std::string keys = Joined(kAnswers);
  const int before = line.Writes();
  RunDoor(keys);
  const int writes = line.Writes() - before;
  ASSERT_GT(writes, 20);
  int lost = 0;
  for (int write = 1; write <= writes; ++write) {
    SCOPED_TRACE("carrier lost in write " + std::to_string(write));
    line.CutDuringWrite(write);
    const RunEnd end = RunDoor(keys);
    ExpectDocumentedEnd(end);
    EXPECT_THAT(end.code, AnyOf(Eq(0), Eq(1)));
    if (end.code == 1) ++lost;
  }
  EXPECT_GT(lost, writes / 2);
}

// The modem answering garbage, nothing or ERROR to each command of the callback in turn, and to
// the dial: the run ends with a documented code (10 when no call back connects, 17 when the modem
// never says OK) and its log line, never with a hang.
class ModemFaultsTest : public CallerFaultsTest {
 protected:
  ModemFaultsTest() {
    caller.voicePhone = "313-555-1234";
    cfg.MakeLongDistance = true;
    cfg.ModemInit = "ATZ";
    cfg.DialPrefix = "ATDT";
    cfg.PasswordTries = 3;
    cfg.RedialCount = 1;
    cfg.CarrierWaitSecs = 30;
    cfg.RedialDelaySecs = 5;
    OpenBoard();
    exitconv::ExitInfoRec rec = ExitInfoOnDisk();
    rec.Set(exitconv::ExitInfoRec::kPasswordCrc, exitconv::PasswordCrc("SECRET"));
    originalExitInfo = std::string(rec.Bytes().begin(), rec.Bytes().end());
    originalDorinfo = dir.Read("DORINFO1.DEF");
  }

  RunEnd RunWithModem(const std::function<void(testsupport::ScriptedModem&)>& misbehave) {
    testsupport::ScriptedModem modem(clock);
    modem.CallerTypes(" 1  YxYx");
    misbehave(modem);
    modem.CallerTypesOnCallBack("xsecret\r");
    doorkit::KitDevices().port = &modem;
    RunEnd end = RunDoor("");
    doorkit::KitDevices().port = &line;
    return end;
  }
};

TEST_F(ModemFaultsTest, GarbageNothingOrErrorAtEachStepEndsAsDocumented) {
  EXPECT_EQ(RunWithModem([](testsupport::ScriptedModem& m) { m.OnDial("CONNECT 2400"); }).code, 0);
  const std::vector<std::string> answers{"ERROR", "", "\x01\xff~~ NO CARRIER? \x1b[2J"};
  for (const std::string command : {"ATZ", "ATH0", "ATH1", "ATH\r"}) {
    for (const std::string& answer : answers) {
      SCOPED_TRACE("the modem answers \"" + answer + "\" to " + command);
      const RunEnd end = RunWithModem([&](testsupport::ScriptedModem& m) {
        m.ReplyTo(command, answer);
        m.OnDial("CONNECT 2400");
      });
      EXPECT_THAT(end.code, AnyOf(Eq(0), Eq(10), Eq(17)));
      if (end.code == 17) {
        EXPECT_THAT(end.activityLog, HasSubstr("Modem Problem!"));
      }
      ExpectDocumentedEnd(end);
    }
  }
  for (const std::string dialed : {"ERROR", "BUSY", "\x01\xffgarbage", "NO DIAL TONE"}) {
    SCOPED_TRACE("the dial gives " + dialed);
    const RunEnd end = RunWithModem([&](testsupport::ScriptedModem& m) {
      m.OnDial(dialed);
      m.OnDial(dialed);
    });
    EXPECT_THAT(end.code, AnyOf(Eq(0), Eq(10)));
    ExpectDocumentedEnd(end);
  }
  SCOPED_TRACE("the dials ring unanswered");
  ExpectDocumentedEnd(RunWithModem([](testsupport::ScriptedModem&) {}));
}

}  // namespace
}  // namespace door
