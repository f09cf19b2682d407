// The sample time-stamp ring and the block record's GPS position.
#include "analyser/audio/engine/sample_timestamps.h"

#include <algorithm>
#include <atomic>

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/settings/machine_config.h"

namespace {

// One stamp as the exact sum of two doubles under a sequence counter, so that a reader never
// takes half of a stamp being replaced.
struct T_Stamp {
  std::atomic<uint32_t> sequence{0};
  std::atomic<double> hi{-1.0};
  std::atomic<double> lo{0.0};

  void Store(long double t) {
    const uint32_t s = sequence.load(std::memory_order_relaxed);
    sequence.store(s + 1, std::memory_order_relaxed);
    const double h = static_cast<double>(t);
    hi.store(h, std::memory_order_release);
    lo.store(static_cast<double>(t - h), std::memory_order_release);
    sequence.store(s + 2, std::memory_order_release);
  }
  long double Load() const {
    for (;;) {
      const uint32_t s = sequence.load(std::memory_order_acquire);
      const double h = hi.load(std::memory_order_acquire);
      const double l = lo.load(std::memory_order_acquire);
      if ((s & 1) == 0 && sequence.load(std::memory_order_relaxed) == s)
        return static_cast<long double>(h) + l;
    }
  }
};

T_Stamp g_stamps[SAMPLE_TIMESTAMPS];
// The chain pushes; the GUI thread may clear at any time.
std::atomic<int> g_position{0};
T_Stamp g_last;

}  // namespace

void PushSampleTimestamp(long double t) {
  if (t == g_last.Load()) return;
  int position = g_position.load(std::memory_order_relaxed);
  if (position < 0 || position >= SAMPLE_TIMESTAMPS) position = 0;
  g_stamps[position].Store(t);
  g_position.store((position + 1) % SAMPLE_TIMESTAMPS, std::memory_order_relaxed);
  g_last.Store(t);
}

long double FindTimestampAfter(long double t) {
  long double found = -1.0L;
  for (const T_Stamp& stamp : g_stamps) {
    const long double s = stamp.Load();
    if (s > t + 1e-6L && (found < 0.0L || s < found)) found = s;
  }
  return found;
}

long double GetNewestSampleTimestamp() {
  long double newest = -1.0L;
  for (const T_Stamp& stamp : g_stamps) newest = std::max(newest, stamp.Load());
  return newest;
}

void ClearSampleTimestamps() {
  for (T_Stamp& stamp : g_stamps) stamp.Store(-1.0L);
  g_position.store(0, std::memory_order_relaxed);
  g_last.Store(-1.0L);
}

int ChunkInfo_SetGpsPosition(T_ChunkInfo* ci) {
  if (ci == nullptr) return 0;
  double lat = 0.0, lon = 0.0, height = 0.0, speed = 0.0, fixTime = 0.0;
  int count = 0;
  const int answer = SOUND_Peers.GetGpsPosition != nullptr
                         ? SOUND_Peers.GetGpsPosition(&lat, &lon, &height, &speed, &count, &fixTime)
                         : 0;
  if (answer != 0) {
    ci->GpsLatDeg = lat;
    ci->GpsLonDeg = lon;
    ci->GpsMASL = height;
    ci->GpsVelKmh = speed;
    ci->GpsUpdateCount = count;
    ci->GpsFixTime = fixTime;
  } else {
    ci->GpsLatDeg = MConfig.InitialLat_asec / 3600.0;
    ci->GpsLonDeg = MConfig.InitialLon_asec / 3600.0;
  }
  return answer;
}
