// A clock of the tests' own for the analyser's clock module: "now" is the time set, exactly (no
// counter adds a fraction between settings), until the clock goes and the system's clocks come
// back. One at a time: the clock module has one source.
#pragma once

class TTestClock {
 public:
  explicit TTestClock(double unixSeconds);
  ~TTestClock();
  TTestClock(const TTestClock&) = delete;
  TTestClock& operator=(const TTestClock&) = delete;

  void set(double unixSeconds);
  void advance(double seconds);
};
