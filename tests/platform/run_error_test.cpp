/*
 * Checks how a call site becomes a printable number and how the end of a program body becomes an
 * ExitState. RunToExit takes a body and a handler, and the state it returns holds the exit code
 * and, after an error, the fault site. The handler reaches the same state through ProgramExit(),
 * so what it changes there shows in the returned value.
 */
#include "platform/run_error.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace platform {
namespace {

TEST(RunError, SiteIsShownAsTwoGroupsOfFourUpperCaseHexDigits) {
  EXPECT_EQ(SiteText(0x0001ABCDu), "0001:ABCD");
  EXPECT_EQ(SiteText(0xFFFF0000u), "FFFF:0000");
  EXPECT_EQ(SiteText(0), "0000:0000");
}

TEST(RunError, SiteIdIsStableForOneCallSiteAndDiffersBetweenSites) {
  // The default argument is evaluated where the lambda is called, so each written call passes its
  // own location; the loop below runs one such call twice.
  auto here = [](std::source_location where = std::source_location::current()) { return SiteId(where); };
  std::vector<std::uint32_t> sameSite;
  for (int i = 0; i < 2; ++i) sameSite.push_back(here());
  EXPECT_EQ(sameSite[0], sameSite[1]);
  const std::uint32_t first = here();
  const std::uint32_t second = here();
  EXPECT_NE(first, second);
}

TEST(ExitPath, BodyEndsDecideTheExitState) {
  int handlerRuns = 0;
  auto handler = [&] { ++handlerRuns; };
  ExitState state = RunToExit([] {}, handler);
  EXPECT_EQ(state.code, 0);
  EXPECT_FALSE(state.faultSite);

  state = RunToExit([] { Halt(3); }, handler);
  EXPECT_EQ(state.code, 3);
  EXPECT_FALSE(state.faultSite);

  state = RunToExit([] { throw RunTimeError(101, 0x12345678u, "disk full"); }, handler);
  EXPECT_EQ(state.code, 101);
  EXPECT_EQ(state.faultSite, 0x12345678u);

  state = RunToExit([] { throw std::bad_alloc(); }, handler);
  EXPECT_EQ(state.code, rte::kHeapOverflow);
  // bad_alloc brings no site of its own, so only the presence of one is checked.
  EXPECT_TRUE(state.faultSite);
  // One run for each of the four endings above, the plain return included.
  EXPECT_EQ(handlerRuns, 4);
}

TEST(ExitPath, HandlerSeesTheStateAndMayClearTheFault) {
  int seenCode = -1;
  const ExitState state = RunToExit([] { RaiseRunTimeError(5, "denied"); },
                                    [&] {
                                      seenCode = ProgramExit().code;
                                      ProgramExit().faultSite.reset();
                                    });
  EXPECT_EQ(seenCode, 5);
  EXPECT_EQ(state.code, 5);
  EXPECT_FALSE(state.faultSite);
}

TEST(ExitPath, EndInsideTheHandlerReplacesTheCodeAndFinishesTheHandler) {
  bool afterHangUp = false;
  const ExitState state = RunToExit([] { Halt(18); },
                                    [&] {
                                      // Halt leaves the handler at once: 10 replaces the body's 18
                                      // and the assignment below is not reached.
                                      Halt(10);
                                      afterHangUp = true;
                                    });
  EXPECT_EQ(state.code, 10);
  EXPECT_FALSE(afterHangUp);
}

}  // namespace
}  // namespace platform
