// The sample time-stamp ring and the block record's GPS position.
#include "analyser/audio/engine/sample_timestamps.h"

#include <algorithm>
#include <atomic>

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/settings/machine_config.h"

// Keeps the stamps in a ring where -1 marks an empty entry. A push writes at a moving position,
// while the searches scan the whole ring and so do not depend on the order of its entries. The GPS
// function does not touch the ring; it fills a block record from the receiver or from the
// settings.
void PushSampleTimestamp(long double t) {
  if (t == SoundModule.LastStamp.Load()) return;
  int position = SoundModule.StampPosition.load(std::memory_order_relaxed);
  if (position < 0 || position >= SAMPLE_TIMESTAMPS) position = 0;
  SoundModule.Stamps[position].Store(t);
  SoundModule.StampPosition.store((position + 1) % SAMPLE_TIMESTAMPS, std::memory_order_relaxed);
  SoundModule.LastStamp.Store(t);
}

long double FindTimestampAfter(long double t) {
  long double found = -1.0L;
  for (const T_SampleStamp& stamp : SoundModule.Stamps) {
    const long double s = stamp.Load();
    // The result stays negative until a first match, then only shrinks. With stamps 10, 11 and 12,
    // t = 10 gives 11, as the margin rules out 10 itself.
    if (s > t + 1e-6L && (found < 0.0L || s < found)) found = s;
  }
  return found;
}

long double GetNewestSampleTimestamp() {
  long double newest = -1.0L;
  for (const T_SampleStamp& stamp : SoundModule.Stamps) newest = std::max(newest, stamp.Load());
  return newest;
}

void ClearSampleTimestamps() {
  for (T_SampleStamp& stamp : SoundModule.Stamps) stamp.Store(-1.0L);
  SoundModule.StampPosition.store(0, std::memory_order_relaxed);
  SoundModule.LastStamp.Store(-1.0L);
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
    // 3600 arc seconds make a degree, so 187200 gives 52. Height, speed, count and fix time keep
    // what the record already held.
    ci->GpsLatDeg = MConfig.InitialLat_asec / 3600.0;
    ci->GpsLonDeg = MConfig.InitialLon_asec / 3600.0;
  }
  return answer;
}
