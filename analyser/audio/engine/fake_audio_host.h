// Test support: an audio-I/O plug-in host of the test's own, so that the sound thread reads and
// writes "fake.so" through the real CSound. The input delivers a ramp (value = frame number mod
// 30000 / 32768) or, on request, blocks until released, returns an error code or sets one of the
// device layer's error codes; the output keeps what it is given.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

struct FakeAudioHost {
  static std::mutex mutex;
  static std::condition_variable changed;
  static bool block;                  // reads wait until released
  static int readsWaiting;            // reads inside, waiting
  static int readResult;              // < 0: the read fails with this library code; 0: frames asked
  static int points;                  // > 0: frames delivered per read
  static int deviceErrorCode;         // set as CSound's input error code at each read (0 none)
  static bool empty;                  // reads deliver nothing
  static int lateEvery;               // > 0: every so many reads time out empty (code 2114)
  static int reads;                   // reads so far
  static int failOpens;               // so many input opens fail
  static int64_t frame;               // next ramp frame
  static std::vector<float> written;  // the output, channels interleaved
  static int writtenChannels;
  static double openedRate;
  // Reads wait while the input runs more than `window` frames ahead of what the test marked as
  // consumed (0: never); Release ends the waiting.
  static int64_t window;
  static int64_t consumed;
  static void Consumed(int64_t frames);

  static void Reset();
  static void Install();  // as CSound's plug-in host
  static void Release();  // lets blocked reads return
  // Waits until a read blocks (true), at most `seconds`.
  static bool WaitForBlockedRead(double seconds);
  static float Ramp(int64_t frame);
  // The input's signal by frame number (Ramp unless set).
  static float (*signal)(int64_t frame);
};
