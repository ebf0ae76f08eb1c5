#pragma once
// A bulletin board laid out for one caller of the door, in the test's program directory: the drop
// files, TELVER.CFG, the door's number lists and notice files, and in the board's system directory
// a USERS.BBS and an empty message base. The caller is remote on the fake port and types on it;
// the sysop types on the fake keyboard.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "config/callback_config.h"
#include "door/users_file.h"
#include "doorkit/session.h"
#include "exitconv/exit_info_rec.h"
#include "platform/run_error.h"
#include "support/terminal_fixture.h"

namespace door {

struct BoardUser {
  std::string name;
  std::string dataPhone;
  std::string voicePhone;
};

// The bytes of a user file of the layout holding these users, one record each.
std::string UsersFileBytes(UsersLayout layout, const std::vector<BoardUser>& users);

// The text a caller's terminal shows of the bytes: colour sequences removed.
std::string WithoutColours(std::string_view bytes);

// How steps of the flow ended.
struct FlowEnd {
  int code = -1;       // the exit code, or -1 when the steps returned
  bool fault = false;  // a run-time fault, whose number is the code
  bool operator==(const FlowEnd&) const = default;
};
inline void PrintTo(const FlowEnd& end, std::ostream* os) {
  if (end.code < 0) *os << "returned";
  else *os << (end.fault ? "fault " : "exit code ") << end.code;
}
inline FlowEnd Returned() { return FlowEnd{}; }
inline FlowEnd Exited(int code) { return FlowEnd{code, false}; }
inline FlowEnd Faulted(int code) { return FlowEnd{code, true}; }

class BoardTest : public testsupport::TerminalTest {
 protected:
  BoardTest();
  ~BoardTest() override;

  // The caller as the drop files tell of them; DORINFO1.DEF holds the names in upper case.
  struct Caller {
    std::string firstName = "JOHN";
    std::string lastName = "MCDONALD";
    std::string location = "Detroit, MI";
    std::string alias = "Johnny";
    std::string voicePhone = "313-555-1234";
    std::string dataPhone = "313-555-9876";
    std::uint16_t security = 10;
    bool emsiSession = false;
  } caller;
  doorkit::BbsType bbs = doorkit::BbsType::kRemoteAccess200;
  config::CallbackConfig cfg;  // written as TELVER.CFG by OpenBoard

  // A text file of the program directory, its lines ending in CR LF.
  void WriteList(std::string_view name, const std::vector<std::string>& lines);
  // USERS.BBS in the board's system directory (the configuration's UsersBbsPath).
  void WriteUsers(UsersLayout layout, const std::vector<BoardUser>& users);

  // Writes the drop files and TELVER.CFG and reads the drop files into the session as the door's
  // start does, with the status line on. TELVER.LOC is written before, by the test or as the
  // default list of the constructor.
  void OpenBoard();

  // Opens the board and takes the caller through the entry checks and the information screen, as a
  // caller who needs a callback; what the caller saw and the log start afresh after it.
  void PassEntryChecks();

  // Runs steps of the flow on the open board.
  FlowEnd Run(const std::function<void()>& steps);

  // The texts of the activity log's entries, after the stamp and node, without the lines that
  // open a new log.
  std::vector<std::string> LogTexts() const;
  // What the caller's terminal showed.
  std::string Seen() const { return WithoutColours(port.Sent()); }
  // The notices posted into the message base, each as its subject, " - " and its last line (the
  // extra text where there is one).
  std::vector<std::string> Notices() const;
  // EXITINFO.BBS as it is on disk now.
  exitconv::ExitInfoRec ExitInfoOnDisk() const;

  std::string systemDir;  // the board's system directory, holding USERS.BBS and the message base
};

// True when the lines appear in text in this order (other text between them).
bool InOrder(std::string_view text, const std::vector<std::string>& lines);

}  // namespace door
