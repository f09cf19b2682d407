// The reader's queue of time stamps and the time of any frame between them.
#include <cmath>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/streams/files/vorbis_context.h"

namespace {

// A double resolves only about 0.24 microseconds at present Unix times, so the long double literal
// keeps the sum in the wider type where the platform has one.
long double StampTime(const T_VtOggBlock& stamp) {
  return stamp.seconds + stamp.nanoseconds * 1e-9L;
}

}  // namespace

// A full queue loses its oldest stamp by shifting, so stamps[0] is the oldest one held and the
// rest follow in order of arrival. stampsTotal goes on counting the stamps shifted out.
void VorbisIO::AddTimestamp(T_VorbisIOContext* c, const T_VtOggBlock& stamp) {
  if (stamp.magic != VT_OGG_BLK_MAGIC) return;
  if (c->stampCount == VORBIS_TIMESTAMP_QUEUE) {
    std::memmove(&c->stamps[0], &c->stamps[1], sizeof c->stamps[0] * (VORBIS_TIMESTAMP_QUEUE - 1));
    --c->stampCount;
  }
  c->stamps[c->stampCount++] = stamp;
  const long double t = StampTime(stamp);
  if (c->stampsTotal == 0) c->streamStart = t;
  const auto position = static_cast<int64_t>(stamp.samplePosition);
  const double rate = stamp.rateFactor * c->nominalRate;
  // Without an earlier stamp and a rising position there is no span to compare. 48000 frames at
  // 48000 S/s give d2 = 1.0; with d1 = 1.00002 the difference of 20 microseconds is logged, but
  // the stamp stays queued.
  if (c->stampsTotal > 0 && position > c->lastStampPosition && rate > 0.0) {
    const double d1 = static_cast<double>(t - c->lastStampTime);
    const double d2 = static_cast<double>(position - c->lastStampPosition) / rate;
    if (std::fabs(d1 - d2) > 15e-6) {
      Log(c, STREAM_ERROR_LINE, static_cast<double>(t),
          "tq_add: timestamps not plausible: d1=%lf, d2=%lf [sec]", d1, d2);
    }
  }
  c->lastStampPosition = position;
  c->lastStampTime = t;
  c->stampLatency = TIM_GetCurrentUnixDateAndTime() - static_cast<double>(t);
  ++c->stampsTotal;
}

T_TimestampLookup VorbisIO::GetTimestampForSample(const T_VorbisIOContext* c, int64_t frame) {
  T_TimestampLookup result{};
  if (c->stampCount == 0) return result;
  int next = -1;
  // Starts at 1 so that a hit has a stamp before it to interpolate from.
  for (int i = 1; i < c->stampCount; ++i) {
    if (static_cast<int64_t>(c->stamps[i].samplePosition) >= frame) {
      next = i;
      break;
    }
  }
  const int nextIndex = next;
  if (next < 0) next = 0;
  const T_VtOggBlock& a = c->stamps[next > 0 ? next - 1 : 0];
  const T_VtOggBlock& b = c->stamps[next];
  const auto positionA = static_cast<int64_t>(a.samplePosition);
  const auto positionB = static_cast<int64_t>(b.samplePosition);
  if (positionA != positionB) {
    // With stamps at position 0 (100.0 s) and 48000 (101.0 s), frame 12000 has u = 0.25 and gets
    // 100.25 s. A frame before stamp a makes u negative, which extends the line backwards.
    const long double u = static_cast<long double>(frame - positionA) / (positionB - positionA);
    result.time = (1.0L - u) * StampTime(a) + u * StampTime(b);
    result.rateFactor = static_cast<double>((1.0L - u) * a.rateFactor + u * b.rateFactor);
    result.flags = a.flags | b.flags;
  } else {
    const double rate = a.rateFactor * c->nominalRate;
    result.time = StampTime(a) + (rate > 0.0 ? (frame - positionA) / rate : 0.0);
    result.rateFactor = a.rateFactor;
    result.flags = a.flags;
  }
  result.found = 1;
  // Points into the queue itself: the next AddTimestamp on a full queue puts another stamp in that
  // place.
  result.previous = &a;
  result.count = static_cast<int>(static_cast<uint32_t>(c->stampsTotal) -
                                  static_cast<uint32_t>(nextIndex > 0 ? nextIndex : 0));
  return result;
}
