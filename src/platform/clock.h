#pragma once
// Time of day, date and waits. The kit reads every time through a Clock so that tests of minute
// ticks, time limits, inactivity and midnight run instantly on a FakeClock.
#include <cstdint>

namespace platform {

struct DateTime {
  int year = 1993;  // four digits
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int weekday = 0;  // 0 Sunday .. 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime Now() const = 0;
  // Milliseconds on a steady count that never goes back (for waits and time-outs).
  virtual std::int64_t SteadyMs() const = 0;
  virtual void Sleep(int ms) = 0;
};

class RealClock final : public Clock {
 public:
  DateTime Now() const override;
  std::int64_t SteadyMs() const override;
  void Sleep(int ms) override;
};

// A clock that moves only when told: Sleep advances it instead of waiting.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(DateTime start = {});
  DateTime Now() const override;
  std::int64_t SteadyMs() const override { return steadyMs_; }
  void Sleep(int ms) override { Advance(ms); }
  void Advance(std::int64_t ms);
  void Set(const DateTime& when);
  std::int64_t TotalSleptMs() const { return steadyMs_; }

 private:
  std::int64_t epochMs_;  // milliseconds since 1970-01-01 00:00 of the fake local time
  std::int64_t steadyMs_ = 0;
};

// Days since 1970-01-01 for a civil date and back (proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day);
DateTime CivilFromDays(std::int64_t days);

}  // namespace platform
