// The radio's scope sweeps: waveform fragments collected into a ring of four sweeps, each handed
// out once its last fragment arrived.
#include <cstdio>
#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/receivers/rig/civ_frames.h"

namespace {

constexpr int kFirstFragmentHeader = 15;  // bytes before the waveform of fragment 1
constexpr int kFragmentHeader = 3;

// BCD digits of the fragment data, which holds `count` bytes (no closing byte).
long LittleEndianBcd(const uint8_t* data, int count, int offset, int digits) {
  // The frame readers stop before a closing byte; the fragment has none, so one is allowed for.
  return CIV_ReadLittleEndianBcd(data, count + 1, offset, digits);
}

void CompleteSweep(T_RigControl* rig, T_RigScopeSweep& sweep) {
  sweep.points = rig->sweepPoints;
  sweep.startFrequency = rig->sweepStart;
  sweep.binWidth = (rig->sweepEnd - rig->sweepStart) / (rig->sweepPoints - 1);
  if (++rig->sweepIndex >= RIG_SWEEPS) {
    rig->sweepIndex = 0;
    rig->sweepsWrapped = 1;
  }
  rig->sweepPoints = 0;
  if (rig->firstSweepTime == 0.0) rig->firstSweepTime = sweep.time;
  ++rig->sweepsCompleted;
}

}  // namespace

void RigScope_AddFragment(T_RigControl* rig, const uint8_t* data, int count, char* text,
                          int textSize) {
  if (count < kFragmentHeader || data[0] != 0) return;
  const int number = static_cast<int>(LittleEndianBcd(data, count, 1, 2));
  const int total = static_cast<int>(LittleEndianBcd(data, count, 2, 2));
  if (number < 1 || number > total) return;
  rig->sweepIndex %= RIG_SWEEPS;
  T_RigScopeSweep& sweep = rig->sweeps[rig->sweepIndex];
  int first = kFragmentHeader;
  if (number == 1) {
    if (count < kFirstFragmentHeader) return;
    rig->sweepPoints = 0;
    sweep.time = TIM_GetCurrentUTC_sec();
    const double a = static_cast<double>(LittleEndianBcd(data, count, 4, 10));
    const double b = static_cast<double>(LittleEndianBcd(data, count, 9, 10));
    if (data[3] == 0) {
      rig->sweepStart = a - b;
      rig->sweepEnd = a + b;
      sweep.centreFrequency = a;
      sweep.fixedEdges = 0;
      std::snprintf(text, textSize, "%ld+-%ld kHz", static_cast<long>(a / 1000),
                    static_cast<long>(b / 1000));
    } else {
      rig->sweepStart = a;
      rig->sweepEnd = b;
      sweep.centreFrequency = (a + b) / 2;
      sweep.fixedEdges = 1;
      std::snprintf(text, textSize, "%ld..%ldkHz", static_cast<long>(a / 1000),
                    static_cast<long>(b / 1000));
    }
    first = kFirstFragmentHeader;
  } else {
    std::snprintf(text, textSize, "fragment %d/%d", number, total);
  }
  for (int i = first; i < count && rig->sweepPoints < RIG_SWEEP_POINTS; ++i) {
    sweep.levels[rig->sweepPoints++] = data[i];
  }
  sweep.constant8 = 8;
  sweep.levelOffset = -146.0f;
  if (number == total && rig->sweepPoints > 1) CompleteSweep(rig, sweep);
}

bool RigScope_GetFragment(T_RigControl* rig, int* index, T_RigScopeSweep* sweep) {
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  if (rig->sweepsCompleted == 0) return false;
  int i = *index;
  if (i == -2)
    i = rig->sweepIndex + RIG_SWEEPS - 1;
  else if (i == -1)
    i = rig->sweepsWrapped ? rig->sweepIndex + 1 : 0;
  i = ((i % RIG_SWEEPS) + RIG_SWEEPS) % RIG_SWEEPS;
  if (i == rig->sweepIndex % RIG_SWEEPS) return false;           // being filled
  if (!rig->sweepsWrapped && i > rig->sweepIndex) return false;  // never filled
  *sweep = rig->sweeps[i];
  *index = (i + 1) % RIG_SWEEPS;
  return true;
}

int RigScope_GetFreqRange(T_RigControl* rig, double* startHz, double* endHz, int* fixedEdges) {
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  int newest = -2;
  T_RigScopeSweep sweep;
  if (RigScope_GetFragment(rig, &newest, &sweep)) {
    const double half = (sweep.points - 1) * sweep.binWidth / 2;
    *startHz = sweep.centreFrequency - half;
    *endHz = sweep.centreFrequency + half;
    if (fixedEdges) *fixedEdges = sweep.fixedEdges;
    return 1;
  }
  const double vfo = rig->state.VFOfreq;
  const double span = rig->state.ScopeSpan;
  const double half = (span != RIG_UNKNOWN_DOUBLE && span > 0) ? span : 500000.0;
  *startHz = vfo - half;
  *endHz = vfo + half;
  if (fixedEdges) *fixedEdges = 0;
  return 0;
}
