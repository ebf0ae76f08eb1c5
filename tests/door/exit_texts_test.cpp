/*
 * Checks the two functions that turn a number into text for the end of a run: ErrorText for run
 * errors, grouped by range, and ExitReasonText for the door's own exit codes. A code without a
 * text of its own falls back to its number.
 */
#include "door/exit_texts.h"

#include <gtest/gtest.h>

#include "doorkit/session.h"

namespace door {
namespace {

TEST(ExitTexts, ErrorTextIsThePrefixOfTheRangeAndTheTextOrNumber) {
  struct Case {
    int code;
    std::string text;
  };
  // The rows sit at the edges of the ranges: 99 is still DOS, 100 to 149 I/O, 150 to 199 critical,
  // up to 249 fatal. Zero, negative codes and 250 are unknown.
  const Case cases[] = {
      {2, "DOS ERROR : File not found"},
      {17, "DOS ERROR : Can't rename across drives"},
      {99, "DOS ERROR : 99"},
      {100, "I/O ERROR : Disk read error, read past eof on Typed File"},
      {101, "I/O ERROR : Disk write error"},
      {149, "I/O ERROR : 149"},
      {150, "CRITICAL ERROR : Disk is write-protected"},
      {162, "CRITICAL ERROR : Hardware failure"},
      {199, "CRITICAL ERROR : 199"},
      {201, "FATAL ERROR : Range check"},
      {203, "FATAL ERROR : Heap overflow (Not enough memory to run)"},
      {207, "FATAL ERROR : Bad floating point operation"},
      {249, "FATAL ERROR : 249"},
      {250, "UNKNOWN ERROR : 250"},
      {0, "UNKNOWN ERROR : 0"},
      {-3, "UNKNOWN ERROR : -3"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

TEST(ExitTexts, ExitReasonNamesTheCodeOrGivesItsNumber) {
  doorkit::ResetSession();
  struct Case {
    int code;
    std::string text;
  };
  const Case cases[] = {
      {0, "Normal Termination"},         {1, "Carrier Lost"},
      {2, "Time Limit Exceeded"},        {3, "User Inactivity Timeout"},
      {4, "Cannot Find Dorinfo1.Def"},   {5, "Cannot Find ExitInfo.Bbs"},
      {6, "Directory Change/Read Error"}, {7, "CTS Timeout"},
      {8, "Forced Exit via RAXIT Semaphore"}, {9, "File Lock Timeout"},
      {10, "User Logged Off"},           {15, "Sysop Attention Required!"},
      {17, "17"},                         {18, "18"},
      {255, "Sysop Hit Ctrl-Break!"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExitReasonText(c.code), c.text) << c.code;
  // The text for code 4 depends on the session, which is why the session is reset before the table
  // and again afterwards.
  doorkit::Session().UseDoorSys = true;
  EXPECT_EQ(ExitReasonText(4), "Cannot Find Door.Sys");
  doorkit::ResetSession();
}

}  // namespace
}  // namespace door
