/*
 * Drives the first analyser from the sample buffers to the painted waterfall and graph.
 * UpdateSpectrumDisplays runs inner passes, each of which settles the analysis time (acquisition,
 * triggers, buffer limits), reads one block per channel and analyses it into FFTs and perhaps a
 * line; after the passes the display is painted. A T_PumpCall holds what lasts for one call, while
 * the position, averages and spectra live on in Analysis between calls. UpdateLiveAnalysis wraps
 * this for live input and decides how many lines a call may make. Analysis_DrawPendingGraph draws
 * the graph prepared here, at once or later.
 */
#include "analyser/main/analyser_pump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analyser/audio/engine/component_states.h"
#include "analyser/audio/engine/sample_timestamps.h"
#include "analyser/common/clock.h"
#include "analyser/display/correlogram.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/float_array_helpers.h"
#include "analyser/display/spectrum_average.h"
#include "analyser/display/spectrum_graph.h"
#include "analyser/display/waterfall_lines.h"
#include "analyser/main/analyser_fft.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/conditional_actions.h"
#include "analyser/main/file_feed.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/new_spectra.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/startup_state.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/scripting/cli_spectrum_arithmetic.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"
#include "analyser/spectrum/spectrum_from_fft.h"

T_PumpHooks PumpHooks;

namespace {

constexpr int kComponentAnalyser = 50;
constexpr int kStateNoInput = 6;
constexpr int kStateLineMade = 1;
// Shared by the inner and the outer loop of UpdateSpectrumDisplays, so it bounds the passes of a
// whole call, even in file mode where a pass without a block doesn't end the loop.
constexpr int kPassBudget = 500;
constexpr int kMomentaryCurves = 0x40;  // DrawingOptions
constexpr int kWatchOnEveryLine = 0x4;  // the watch window's Flags: a step per waterfall line

// What one call of the pump works with.
struct T_PumpCall {
  T_DisplayForm* form;
  int mode;
  int maxLines;
  int channels;
  int componentState;
  int budget = kPassBudget;
  // Cleared as soon as the pump must wait for input or a trigger; it ends the live loop, while
  // file mode works it out anew in each pass.
  bool ok = true;
  bool triggered = false;
  int lines = 0;      // lines of this call
  int passLines = 0;  // lines of the current outer pass
  int passFfts = 0;
  long double oldest = 0;  // earliest oldest and earliest newest sample time over the channels
  long double newest = 0;
  T_FftTimingInfo timing{};
  T_ChunkInfo chunk{};
  // Channel 0's buffer status, against which times are turned into sample indices for the checks
  // common to all channels.
  T_BigBufStatus status0{};
};

// In this mode the inner loop stops after a single pass, so that the display is updated and the
// conditional actions run for each one.
bool OnFftMode() { return (UConfig.ConditionalActions.Active & 0x2) != 0; }

bool Paused() { return Analysis.fPaused != 0; }

void SetAnalysisTime(long double t) { Analysis.AnalysisTime = t < 0 ? 0 : t; }

// The times of the channels' buffers; false when one has no status.
bool ReadChannelTimes(T_PumpCall* p) {
  // Taking the earliest newest time means every channel has samples up to it: with 10.0 and 9.8
  // the result is 9.8.
  bool first = true;
  for (int c = 0; c < p->channels; ++c) {
    T_BigBufStatus st{};
    if (!BigBuf_GetStatus(AnalyserInputBuffer(c), &st)) return false;
    if (c == 0) p->status0 = st;
    if (first || st.UnixTimeOldest < p->oldest) p->oldest = st.UnixTimeOldest;
    if (first || st.UnixTimeNewest < p->newest) p->newest = st.UnixTimeNewest;
    first = false;
  }
  return true;
}

void SetUp(T_PumpCall* p) {
  T_SpectrumDisplayConfig& display = DisplaySettings(0);
  p->componentState = SOUND_GetComponentState(kComponentAnalyser);
  GetFftTimingInfo(&UConfig.Fft[0], &display, &p->timing);
  // The clamp keeps later loops inside Analysis.Channels and guarantees that channel 0 is handled.
  p->channels = std::clamp(p->timing.ActiveInputs, 1, ANALYSIS_CHANNELS);
  ChunkInfo_Init(&p->chunk);
  p->chunk.FullScaleValue = 1.0;
  if (!ReadChannelTimes(p)) {
    p->ok = false;
    p->componentState = kStateNoInput;
  }
  long double& t = Analysis.AnalysisTime;
  // Brings a position left over from an earlier call back into the buffered span before a pass
  // uses it; running ahead by up to one line is tolerated, as that input may be about to arrive.
  if (t < p->oldest && p->oldest > 0) t = p->oldest;
  if (t > p->newest + p->timing.SecondsPerLine) t = p->newest;
}

// Step 2: the buffers fill after a (re)start; the first complete block starts the analysis.
void Acquire(T_PumpCall* p) {
  T_AnalysisState& s = Analysis;
  // A negative percentage means acquisition is over; the values 0 to 99 are progress.
  if (s.iAcquisitionPercent < 0 || p->timing.ValuesPerFft <= 0) return;
  const int64_t have = p->status0.NewestIndex - p->status0.OldestIndex;
  // 2048 frames buffered of a block of 8192 give 25. At 100 the analysis starts with the oldest
  // sample, so nothing gathered during the wait is skipped.
  const int64_t percent = have * 100 / p->timing.ValuesPerFft;
  if (percent >= 100) {
    s.iAcquisitionPercent = -1;
    SetAnalysisTime(p->oldest);
    s.llNextSampleIndex = BigBuf_TimeToIndex(&p->status0, p->oldest);
  } else {
    p->ok = false;
    s.iAcquisitionPercent = static_cast<int>(std::max<int64_t>(percent, 0));
    p->componentState = kStateNoInput;
  }
}

// Moves the sweep through its states: 0 and 2 let it run until no lines are left, 1 looks for the
// next timestamp, 3 has found one whose first block is not fully buffered yet. Clearing ok holds
// the analysis back while no sweep runs.
void SweepTrigger(T_PumpCall* p) {
  T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
  T_AnalysisState& s = Analysis;
  p->triggered = true;
  const double pre = UConfig.Circuit.PretriggerTime;
  switch (w.iTriggerState) {
    case 0:
    case 2:
      if (w.iLinesLeft <= 0) {
        w.iTriggerState = 1;
        p->ok = false;
      }
      break;
    case 1: {
      p->ok = false;
      long double t = std::max(s.AnalysisTime, p->oldest);
      // Searching from the pretrigger time onwards keeps the start from falling before the current
      // position: at time 100 with a pretrigger of 2, the search starts at 102, and a timestamp at
      // 103 starts the sweep at 101.
      if (pre > 0) t += pre;
      t = FindTimestampAfter(t);
      if (t >= 0) {
        if (pre > 0) t -= pre;
        // Time and index move together, as file mode reads by index and live mode by time.
        SetAnalysisTime(t);
        s.llNextSampleIndex = BigBuf_TimeToIndex(&p->status0, t);
        if (p->newest >= t + p->timing.SecondsPerFft) {
          StartTriggeredCapture(0);
          p->ok = true;
        } else {
          w.iTriggerState = 3;
        }
      }
      break;
    }
    case 3:
      if (p->newest >= s.AnalysisTime + p->timing.SecondsPerFft) {
        StartTriggeredCapture(0);
        p->ok = true;
      } else {
        p->ok = false;
        // State 3 gets one look; if the block is still incomplete the search is armed again from
        // the position already set.
        w.iTriggerState = 1;
      }
      break;
    default:
      StartTriggeredCapture(0);
      break;
  }
}

void Triggers(T_PumpCall* p) {
  const int options = UConfig.Fft[0].TrigOptions;
  T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
  // The sweep needs both trigger bits and a waterfall that doesn't scroll; otherwise state 2 marks
  // the analysis as free-running.
  if ((options & 3) == 3 && DisplaySettings(0).WaterScrollEnabled == 0) {
    SweepTrigger(p);
  } else {
    w.iTriggerState = 2;
  }
  // With only the lower bit set, each block waits for a timestamp of its own. This replaces the
  // state 2 set just above, and ok comes back only when the block after the timestamp is
  // completely buffered.
  if ((options & 3) == 1) {
    w.iTriggerState = 1;
    p->ok = false;
    const long double t = FindTimestampAfter(Analysis.AnalysisTime);
    if (t >= 0 && p->newest >= t + p->timing.SecondsPerFft) {
      SetAnalysisTime(t);
      p->ok = true;
    }
  }
}

// Step 4: the analysis time stays inside the buffered span; false when the pump must wait.
bool KeepInsideBuffered(T_PumpCall* p) {
  T_AnalysisState& s = Analysis;
  const double step = p->timing.SecondsPerStep;
  if (s.AnalysisTime < p->oldest - step) SetAnalysisTime(p->oldest - step);
  if (s.AnalysisTime > p->newest && p->newest > 0) {
    // Up to ten steps ahead of the input is a wait, more is taken for a jump of the clock. With a
    // step of 0.1 s and newest at 50, a position of 50.6 waits while 52 is set back to 50.
    if (p->newest >= s.AnalysisTime - 10 * step) {
      p->ok = false;
      p->componentState = kStateNoInput;
      return false;
    }
    SetAnalysisTime(p->newest);
  }
  return true;
}

bool ReadChannels(T_PumpCall* p, long double* blockTime) {
  T_AnalysisState& s = Analysis;
  const int values = p->timing.ValuesPerFft;
  for (int c = 0; c < p->channels && p->ok; ++c) {
    T_AnalysisChannel& ch = s.Channels[c];
    T_BigBuffer* buffer = AnalyserInputBuffer(c);
    T_BigBufStatus st{};
    BigBuf_GetStatus(buffer, &st);
    // File mode reads the same index from each channel. Live, each channel converts the common
    // time with its own status, as the buffers may number their samples differently.
    int64_t index =
        p->mode == PUMP_FILE ? s.llNextSampleIndex : BigBuf_TimeToIndex(&st, s.AnalysisTime);
    int got = 0;
    T_ChunkInfo info;
    ChunkInfo_Init(&info);
    // Sized for re/im pairs, and ComputeAnalyserFft refuses less; if the array can't be had, got
    // stays 0 and the block counts as missing.
    if (FloatArray_SetSize(&ch.Input, 2 * p->timing.FftLength) &&
        FloatArray_GetSize(&ch.Input) >= values) {
      got = BigBuf_ReadSamples(buffer, 0, values, &index, &info, ch.Input.data);
    }
    // Channel 0's chunk is the reference for the rest of the pass: its time stamps the line, and
    // its full-scale value must not be zero because it divides the samples later.
    if (c == 0) {
      s.LatestChunk = info;
      p->chunk = info;
      if (p->chunk.FullScaleValue <= 0) p->chunk.FullScaleValue = 1.0;
      *blockTime = static_cast<long double>(info.UnixDateAndTime);
    }
    if (info.PrecSamplingRate > 0) p->timing.SampleRate[c] = info.PrecSamplingRate;
    // One short channel drops the whole block, so AnalyseBlock never mixes fresh and stale
    // channels.
    if (got < values) {
      p->ok = false;
      p->componentState = kStateNoInput;
      break;
    }
    if (c == 0) {
      // The index is taken as standing behind the block here, so index - values is its start. The
      // step must be computed before llLastIndex is replaced: a start of 10000 after 9000 gives
      // 1000.
      s.llLastIndexStep = index - values - s.llLastIndex;
      s.llLastIndex = index - values;
    }
  }
  if (!p->ok) return false;
  // Without a trigger, a block starting more than a step and a millisecond late pulls the analysis
  // time forward to it; with a trigger the time was chosen on purpose and stays.
  if ((UConfig.Fft[0].TrigOptions & 1) == 0 &&
      *blockTime > s.AnalysisTime + p->timing.SecondsPerStep + 0.001) {
    SetAnalysisTime(*blockTime);  // a gap in the input
  }
  return true;
}

void EndOfInput() {
  T_AnalysisState& s = Analysis;
  if (!IsFileOrStreamInput() || !s.fEndOfInput.load()) return;
  // Acts only while the playlist has a further entry.
  if (AudioPlaylist.CurrentIndex + 1 >= AudioPlaylist.Count) return;
  // The end flag is cleared only once the next entry plays. If that fails, a restart is tried
  // under fRepeat, and failing that the input file is closed.
  if (PlayNextListEntry(&AudioPlaylist, FILE_INPUT_ANALYSE_AND_PLAY)) {
    s.fEndOfInput = 0;
  } else if (!(s.fRepeat && RestartPlaylist())) {
    CloseAudioInputFile();
  }
}

// Combining channels needs plain magnitudes and at least two of them; AnalyseBlock then makes one
// line out of all channels.
bool SpectrumMathApplies(int channels) {
  return DisplaySettings(0).SpectrumMathOptions != 0 && GetDisplayFftMode(0, 0) == 0 &&
         channels > 1;
}

// Builds channel spectrum s from channel c's output.
void BuildSpectrum(T_PumpCall* p, int c, int s, int m, double vfo) {
  T_AnalysisState& a = Analysis;
  const int mode = GetDisplayFftMode(0, c);
  // Held by address because the conversion may put another record in its place or leave none,
  // hence the test after the call.
  T_SPECTRUM** holder = &a.Channels[s].pSpectrum;
  if (*holder == nullptr) *holder = NewDefaultSpectrum();
  // The direction finder compares the phases of channels 0 and 1.
  const float* second =
      mode == FFT_OUTPUT_DIRECTION_FINDER && p->channels > 1 ? a.Channels[1].Output.data : nullptr;
  SpectrumFromFftOutput(holder, mode, UConfig.Fft[0].Params[GetFftConfigChannel(0, c)].WindowFunc,
                        0, a.Channels[c].Output.data, second, m, p->timing.SampleRate[c], vfo,
                        p->timing.FftLength, a.dblDisplayDbOffset, 0, s, AnalyserInputBuffer(c),
                        &p->chunk);
  if (*holder == nullptr) return;
  (*holder)->iChannel = s;
  (*holder)->iAvrgCount = p->timing.FftsPerLine > 1 ? -1 : 1;
}

// The averages of a sweep's lines over the sweeps: counted once a sweep; past the count every
// channel's older sweeps weigh half, so that all channels follow the input alike.
void TriggeredAverage(T_PumpCall* p, int c, int k) {
  const int averages = UConfig.Fft[0].TriggeredAverages;
  if (!p->triggered || averages <= 1) return;
  T_AnalysisState& a = Analysis;
  // Thanks to the short-circuit the count rises only at a sweep's first line and first channel.
  // With 8 averages the ninth sweep makes it 9, the stored sums are scaled to 50 percent and the
  // count becomes 4.
  if (k == 0 && c == 0 && ++a.iTriggeredAverageCount > averages) {
    for (int row = 0; row < p->channels; ++row) ScaleChannelBuffers(row, 50);
    a.iTriggeredAverageCount /= 2;
  }
  if (a.Channels[c].pSpectrum)
    AccumulateSpectrumAverage(c, k, a.Channels[c].pSpectrum, a.Channels[c].pSpectrum);
}

void StoreLine(T_PumpCall* p, int channels, bool separate) {
  T_AnalysisState& a = Analysis;
  T_SPECTRUM* first = a.Channels[0].pSpectrum;
  if (first == nullptr) return;
  // The four values are the minimum and maximum of channel 0, then those of the further channels,
  // so both records carry the full set.
  std::copy(a.InputRange, a.InputRange + 4, first->fltInputRange);
  if (channels > 1 && a.Channels[1].pSpectrum)
    std::copy(a.InputRange, a.InputRange + 4, a.Channels[1].pSpectrum->fltInputRange);
  // Channel 0 goes first, the others follow in order; combined channels and the direction finder
  // store this one record only.
  StoreNewSpectrum(first);
  if (channels > 1 && separate)
    for (int c = 1; c < channels; ++c) StoreNewSpectrum(a.Channels[c].pSpectrum);
  (void)p;
}

// The watch window steps with every line when its options ask for it, at the line's time.
void FeedWatchWindow() {
  if (!(UConfig.Watch.Flags & kWatchOnEveryLine) || SPECMAIN_Peers.WatchWindow == nullptr) return;
  TWatchForm* watch = SPECMAIN_Peers.WatchWindow();
  const T_SPECTRUM* first = Analysis.Channels[0].pSpectrum;
  if (watch != nullptr && watch->isVisible() && SpectrumIsValid(first))
    watch->OnNewData(first->dblUnixTime);
}

// Several FFTs into one direction-finder line: the azimuths of channels 0 and 1 are summed; at
// the count their colour spectrum becomes channel spectrum 0. True when the line is complete.
bool AccumulateAzimuth(T_PumpCall* p, int m) {
  T_AnalysisState& a = Analysis;
  // With a single channel there is no phase to compare, so no summed line is ever completed.
  if (p->channels < 2) return false;
  const int n = p->timing.FftLength;
  // Complex input fills the whole axis given by GetFftOutputCount, real input half the FFT length:
  // 4096 real values give 2048 bins.
  const int axisBins = UConfig.Fft[0].Params[0].ComplexFFT ? GetFftOutputCount(0, 0, n) : n / 2;
  RDF_CalcAzimuthSpectrum(&a.pAzimuth, 1, std::min(axisBins, m / 2), a.Channels[0].Output.data,
                          a.Channels[1].Output.data, p->timing.SampleRate[0], &p->chunk,
                          a.dblDisplayDbOffset, GetFftFirstBinFrequency(0, 0), &UConfig.Fft[0]);
  // Channel 0's line-average counter serves as the FFT count here; AnalyseBlock calls this once
  // per block, at the last channel, so it counts blocks and not channels.
  T_LineAverage& count = a.Channels[0].Average;
  if (++count.iCount < p->timing.FftsPerLine) return false;
  count.iCount = 0;
  if (a.Channels[0].pSpectrum == nullptr) a.Channels[0].pSpectrum = NewDefaultSpectrum();
  RDF_AzimuthToColorSpectrum(&a.pAzimuth, &a.Channels[0].pSpectrum);
  return true;
}

// The direction finder's line at the last channel: channel spectrum 0 from channels 0 and 1
// (unless the summed azimuths made it), stored alone.
void StoreAzimuthLine(T_PumpCall* p, int m, double vfo, bool built, int k) {
  T_AnalysisState& a = Analysis;
  if (!built) BuildSpectrum(p, 0, 0, m, vfo);
  T_SPECTRUM* first = a.Channels[0].pSpectrum;
  if (first == nullptr) return;
  // Set again because a line made from the summed azimuths didn't pass through BuildSpectrum,
  // which would have filled them in.
  first->iChannel = 0;
  first->iAvrgCount = p->timing.FftsPerLine > 1 ? -1 : 1;
  TriggeredAverage(p, 0, k);
  StoreLine(p, p->channels, false);
}

// Steps 8 and 9: the FFTs of every channel, the line when it is complete.
void AnalyseBlock(T_PumpCall* p) {
  T_AnalysisState& a = Analysis;
  const T_SpectrumDisplayConfig& display = DisplaySettings(0);
  for (float& r : a.InputRange) r = 0;
  const int channels = p->channels;
  const bool math = SpectrumMathApplies(channels);
  for (int c = 0; c < channels; ++c) {
    T_AnalysisChannel& ch = a.Channels[c];
    // The input range covers about one line's worth of samples plus an eighth, not the whole
    // overlapping block: 800 samples per line give 900 values out of a block of 8192.
    const int n = std::min(p->timing.ValuesPerFft, p->timing.SamplesPerLine * 9 / 8);
    int s = c;
    bool separate = true;
    if (!FloatArray_SetSize(&ch.Output, 2 * p->timing.FftLength) || ch.Output.data == nullptr)
      continue;
    const int m = std::min(FloatArray_GetSize(&ch.Output), p->timing.ValuesPerFft);
    // Moves the time stamp to the middle of the FFT, once for all channels since they share the
    // chunk: 8192 samples at 8192 samples/s add 0.5 s.
    if (c == 0 && p->chunk.PrecSamplingRate > 0) {
      p->chunk.UnixDateAndTime = static_cast<long double>(p->chunk.UnixDateAndTime) +
                                 p->timing.FftLength * 0.5L / p->chunk.PrecSamplingRate;
    }
    const double vfo = CLI_GetVfoFrequency(0, CLI_HasChannels(c));
    // Channel 0 writes range entries 0 and 1; all later channels share entries 2 and 3.
    ComputeAnalyserFft(0, c, n, p->timing.FftLength,
                       UConfig.Fft[0].Params[GetFftConfigChannel(0, c)].WindowFunc, &p->chunk,
                       &a.InputRange[2 * std::min(c, 1)]);
    if (!display.ReassignmentFlags) {
      // Waits for the last channel, as both operands must be this block's; from here on the line
      // is taken from channel 0's output alone.
      if (math && c == channels - 1) {
        DivideFloatArrays(display.SpectrumMathOptions, &a.Channels[0].Output, &a.Channels[1].Output,
                          p->timing.FftLength / 2);
      }
      if (math) {
        s = 0;
        separate = false;
      }
      if (display.CorrelogramVisible && c == channels - 1) {
        CalcCorrelogramSpectrum(&a.Channels[0].Output,
                                channels > 1 ? &a.Channels[1].Output : nullptr, &p->chunk,
                                p->timing.FftLength / 2, &SpecDispState.pCorrelogram);
      }
    }
    ++p->passFfts;
    ++a.llFftsMade;
    // Advances one step per block, not per channel; the blocks of all channels were already read
    // at the old time.
    if (c == 0) a.AnalysisTime += p->timing.SecondsPerStep;
    const int source = math ? 0 : c;
    const int mode = GetDisplayFftMode(0, c);
    bool complete;
    bool azimuthBuilt = false;
    if (p->timing.FftsPerLine > 1) {
      T_LineAverage& avg = a.Channels[source].Average;
      if (mode == FFT_OUTPUT_DIRECTION_FINDER) {
        // The short-circuit keeps the azimuth from being summed before the last channel's FFT is
        // done.
        complete = c == channels - 1 && AccumulateAzimuth(p, m);
        azimuthBuilt = complete;
      } else if (mode == 0) {
        // Combined channels share channel 0's average, so only the last channel adds to it;
        // otherwise one block would count several times.
        if (!math || c == channels - 1) {
          LineAverage_Accumulate(a.Channels[source].Output.data, &avg, m);
        }
        complete = avg.iCount >= p->timing.FftsPerLine && (!math || c == channels - 1);
        if (complete) LineAverage_Finish(&avg, a.Channels[source].Output.data, m);
      } else {
        // Outputs of the remaining modes are not averaged: the FFTs are merely counted, and the
        // last one's output makes the line.
        ++avg.iCount;
        complete = avg.iCount >= p->timing.FftsPerLine;
        if (complete) avg.iCount = 0;
      }
      // The graph's next paint measures the new line's progress from its start.
      if (complete) a.iLastGraphAverageCount = 0;
    } else {
      complete = !math || c == channels - 1;
    }
    if (!complete) continue;
    p->componentState = kStateLineMade;
    const T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
    // The line's place in the sweep: with a capacity of 400, 390 left and 2 lines made in this
    // pass, k is 12. No lines left counts as a full sweep ahead, giving 0 plus the pass's lines.
    const int k =
        w.iLineCapacity - (w.iLinesLeft > 0 ? w.iLinesLeft : w.iLineCapacity) + p->passLines;
    if (mode == 0 || mode == 2 || mode == 4) {
      // The reassigned spectrogram filled the channel's record itself.
      if (!display.ReassignmentFlags) BuildSpectrum(p, source, s, m, vfo);
      // Must come before the store, so that the stored line holds the average; storing waits for
      // the last channel to keep the channels' lines together.
      TriggeredAverage(p, s, k);
      if (c == channels - 1) StoreLine(p, channels, separate);
    } else if (mode == FFT_OUTPUT_DIRECTION_FINDER && c == channels - 1) {
      StoreAzimuthLine(p, m, vfo, azimuthBuilt, k);
    }
    a.wNewSpectraMask = 0xFFFF;
    if (c == channels - 1) {
      if (PumpHooks.ExportOnTimer) PumpHooks.ExportOnTimer();
      // passLines starts anew with each display update and tells how much to paint; lines runs
      // through the whole call and is held against maxLines.
      ++p->passLines;
      ++p->lines;
      ++a.llLinesMade;
      // The event is raised before the actions run, so that conditions on a new spectrum can see
      // it in the same pass.
      ConditionalActions_RaiseEvent(COND_EVENT_NEW_SPECTRUM);
      if (OnFftMode() && PumpHooks.RunConditionalActions) PumpHooks.RunConditionalActions();
      FeedWatchWindow();
    }
  }
  a.llNextSampleIndex += p->timing.ValuesPerStep;
}

void InnerPass(T_PumpCall* p) {
  T_AnalysisState& a = Analysis;
  if (p->mode == PUMP_FILE) {
    if (!FeedFftInputFromFile(a.llNextSampleIndex, p->timing.FftLength, 2 * p->timing.FftLength)) {
      // Ends both loops after this pass, yet the rest of the pass still runs, so a complete block
      // already in the buffer is analysed.
      p->budget = 0;
      p->componentState = kStateNoInput;
    }
    T_BigBufStatus st{};
    if (BigBuf_GetStatus(AnalyserInputBuffer(0), &st)) {
      p->status0 = st;
      // Samples before the oldest index are overwritten, so a position that fell behind moves up
      // to what is still there.
      if (a.llNextSampleIndex < st.OldestIndex) a.llNextSampleIndex = st.OldestIndex;
      p->ok = a.llNextSampleIndex + p->timing.ValuesPerFft <= st.NewestIndex;
      ReadChannelTimes(p);
    } else {
      p->ok = false;
    }
  }
  // Acquisition comes before the triggers because it may set the analysis time from which they
  // search.
  Acquire(p);
  Triggers(p);
  const T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
  if (p->mode == PUMP_LIVE && p->ok &&
      ((UConfig.Fft[0].TrigOptions & 1) == 0 || w.iTriggerState == 2)) {
    if (!KeepInsideBuffered(p)) return;
  }
  // A block is read only when its end is buffered: starting at index 10000 with 8192 values it
  // needs 18192, so a newest index of 18000 waits for a later call.
  if (p->mode == PUMP_LIVE && p->ok &&
      BigBuf_TimeToIndex(&p->status0, a.AnalysisTime) + p->timing.ValuesPerFft >
          p->status0.NewestIndex) {
    p->ok = false;  // the block is not complete yet
  }
  long double blockTime = 0;
  if (p->ok && !Paused()) ReadChannels(p, &blockTime);
  // Checked even when paused or without a block, as the end of a file is just when no further
  // block comes.
  EndOfInput();
  if (p->ok && !Paused() && DisplaySettings(0).SpectrumActive) AnalyseBlock(p);
}

// A file pass without a complete block goes on, since the next pass feeds more samples; live input
// can only be waited for in a later call.
bool InnerGoesOn(const T_PumpCall* p) {
  return !OnFftMode() && p->lines < p->maxLines && (p->ok || p->mode == PUMP_FILE);
}

// Where the spectrum of channel c that the graph shows lives: its display copy after a pass that
// made lines, else the channel's own spectrum.
T_SPECTRUM* const* ShownSpectrumSlot(T_AnalysisState& a, int c, bool madeLines) {
  // Returns the place and not the spectrum, so that whoever draws later finds the record that is
  // there by then.
  return madeLines && a.DisplayCopies[c] ? &a.DisplayCopies[c] : &a.Channels[c].pSpectrum;
}

void PaintGraph(T_PumpCall* p) {
  T_AnalysisState& a = Analysis;
  const T_SpectrumDisplayConfig& display = DisplaySettings(0);
  if (a.iViewOffset != 0 || display.SpectrumStyleNPos == 0) return;
  // A waterfall line the user clicked stays in the graph while the freeze runs.
  if (MainTimer.iGraphHold_ms > 0 && display.SpectrumStyleNPos != 3) return;
  // Limits the graph to about 20 paints a second; a negative stamp means never painted and passes.
  if (MainClock - a.dblLastGraphPaint <= 0.05 && a.dblLastGraphPaint >= 0) return;
  const int count = a.Channels[0].Average.iCount;
  // With no new line and no further FFT in the average there is nothing new to show, but a repaint
  // still comes once a second.
  if (p->passLines == 0 && count == a.iLastGraphAverageCount && MainClock - a.dblLastGraphPaint < 1)
    return;
  a.dblLastGraphPaint = MainClock;
  a.iLastGraphAverageCount = count;
  // Between two lines the graph follows the momentary FFTs; the reassigned spectrogram writes no
  // FFT output, so its own spectra stay in the graph.
  if (p->passLines == 0 && display.ReassignmentFlags == 0) {
    for (int c = 0; c < p->channels; ++c)
      BuildSpectrum(p, c, c,
                    std::min(FloatArray_GetSize(&a.Channels[c].Output), p->timing.ValuesPerFft), 0);
  }
  const bool math = display.SpectrumMathOptions == 1 || display.SpectrumMathOptions == 2;
  T_SPECTRUM* const* firstSlot = ShownSpectrumSlot(a, 0, p->passLines != 0);
  T_SPECTRUM* const* secondSlot =
      p->channels > 1 && !math ? ShownSpectrumSlot(a, 1, p->passLines != 0) : nullptr;
  const T_SPECTRUM* first = *firstSlot;
  const T_SPECTRUM* second = secondSlot ? *secondSlot : nullptr;
  if (!SpectrumIsValid(first)) return;
  if (second && second->iDataType == SPEC_DT_RDF_SPECTRUM) {
    second = nullptr;
    secondSlot = nullptr;
  }
  // Set before the cursor hook below is called, so the readout works on the same spectra as this
  // paint.
  a.pCursorSpectra[0] = firstSlot;
  a.pCursorSpectra[1] = secondSlot;
  T_SPECTRUM* const* shownSlot = firstSlot;
  if (UConfig.SpectrumRefSubtract && SpecDispState.pRefSpectrum) {
    if (a.pSubtracted == nullptr)
      a.pSubtracted = NewSpectrum(first->iDataType, first->iCompsPerBin, first->iNrOfBins);
    // The difference is shown only if the arithmetic succeeds; otherwise the graph keeps the plain
    // spectrum. UpdateSpectrumDisplays frees the record at the end of the call.
    if (a.pSubtracted && CLI_SpectrumArithmetic(first, SpecDispState.pRefSpectrum, a.pSubtracted))
      shownSlot = &a.pSubtracted;
  }
  const int cursorOptions = UConfig.ReadCursorOpts;
  if (((cursorOptions & 0x8) || UConfig.PeakDetCursor || UConfig.ReadCursorMode == 2) &&
      PumpHooks.UpdateCursorReadout)
    PumpHooks.UpdateCursorReadout();
  // The momentary curves make sense only when a line gathers several FFTs and lasts at least 0.2
  // s.
  const bool momentary = p->timing.FftsPerLine > 1 && p->timing.SecondsPerLine >= 0.2 &&
                         (display.DrawingOptions & kMomentaryCurves);
  T_SPECTRUM* const* graph[4] = {shownSlot, secondSlot,
                                 momentary ? &a.Channels[0].pSpectrum : nullptr,
                                 momentary && p->channels > 1 ? &a.Channels[1].pSpectrum : nullptr};
  std::copy(graph, graph + 4, a.pGraphSpectra);
  // Until the window has been seen the graph stays pending, and a later Analysis_DrawPendingGraph
  // picks it up.
  a.fGraphPending = true;
  if (MainTimer.fWindowSeen) Analysis_DrawPendingGraph(p->form);
}

// A graph spectrum of its place; null where none is or its record is no spectrum (any more).
const T_SPECTRUM* GraphSpectrum(T_SPECTRUM* const* slot) {
  return slot != nullptr && SpectrumIsValid(*slot) ? *slot : nullptr;
}

void ShowViewTime(const T_SPECTRUM* spectrum) {
  if (PumpHooks.ShowViewTime == nullptr || !SpectrumIsValid(spectrum)) return;
  // The spectrum's time is shifted to local time: 3725.6 s with an offset of 3600 s becomes 7325.6
  // and shows 02:02:05.
  const double local = spectrum->dblUnixTime + TIM_TimeZoneOffset_sec.load();
  const int64_t s = static_cast<int64_t>(std::floor(local));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>((s / 3600) % 24),
                static_cast<int>((s / 60) % 60), static_cast<int>(s % 60));
  PumpHooks.ShowViewTime(text);
}

void DisplayUpdate(T_PumpCall* p, double started) {
  T_AnalysisState& a = Analysis;
  const int64_t elapsed = static_cast<int64_t>((TIM_ReadHighResTimer_sec() - started) * 1e6);
  const T_SpectrumDisplayConfig& display = DisplaySettings(0);
  // Leaving on zero FFTs also protects the division that follows.
  if (p->passFfts == 0 || Paused() || !display.SpectrumActive) return;
  const int64_t perFft = elapsed / p->passFfts;
  a.llPumpTimePerFft_us =
      perFft > a.llPumpTimePerFft_us ? perFft : (3 * a.llPumpTimePerFft_us + perFft) / 4;
  if (p->form == nullptr) return;
  PaintGraph(p);
  if (a.iViewOffset == 0 && p->passLines > 0 && display.SpectrumStyleNPos != 3) {
    PaintNewWaterfallLines(p->form, p->passLines);
    ShowViewTime(a.DisplayCopies[0]);
  }
  if (p->passLines > 0) {
    // Read again after painting, so the figure includes the drawing; it is smoothed slowly: 1600
    // followed by 3200 gives (24000 + 3200) / 16 = 1700.
    const int64_t perLine = (TIM_ReadHighResTimer_sec() - started) * 1e6 / p->passLines;
    a.llDisplayTimePerLine_us = (15 * a.llDisplayTimePerLine_us + perLine) / 16;
  }
}

// Smooth scrolling's limit against channel 0's ring. The limit spreads the lines over the ticks;
// ticks off the line rate let the analysis fall behind the input, and the catch-up term is too
// slow to stop the ring from overwriting what was due. So once the analysis lags by half of what
// the ring holds beyond one block, it catches up at once: the limit never costs input.
int LimitByTheRing(int limit, double L) {
  T_AnalysisState& a = Analysis;
  T_BigBufStatus st{};
  if (!BigBuf_GetStatus(AnalyserInputBuffer(0), &st) || st.CapacityFrames <= 0 ||
      st.FramesBuffered <= 0)
    return limit;
  const int trigger = SpecDispState.Analysers[0].iTriggerState;
  T_FftTimingInfo timing{};
  GetFftTimingInfo(&UConfig.Fft[0], &DisplaySettings(0), &timing);
  const double capacity =
      st.DecimatedSampleRate > 0 ? st.CapacityFrames / st.DecimatedSampleRate : 0;
  // A ring of 10 s with FFTs of 2 s leaves 8 s spare, so a lag above 4 s lifts the limit. The lag
  // below leaves out one FFT length, because the newest block can't be analysed before it is
  // complete.
  const double spare = capacity - timing.SecondsPerFft;
  if (a.AnalysisTime < st.UnixTimeOldest) {
    SetAnalysisTime(st.UnixTimeOldest);
    return 999;
  }
  // While a trigger is awaited, lag is no sign of falling behind, so the catch-up doesn't apply.
  if ((UConfig.Fft[0].TrigOptions & 1) && (trigger == 1 || trigger == 3)) return 50;
  // Input that lies more than two lines before the position means time went backwards; the
  // position follows it.
  if (st.UnixTimeNewest < a.AnalysisTime - 2 * L) {
    SetAnalysisTime(st.UnixTimeNewest);
    return 50;
  }
  if (spare > 0 && st.UnixTimeNewest - timing.SecondsPerFft - a.AnalysisTime > 0.5 * spare)
    return 999;
  return limit;
}

}  // namespace

bool UpdateSpectrumDisplays(T_DisplayForm* form, int maxLines, int mode) {
  T_PumpCall p;
  p.form = form;
  p.mode = mode;
  p.maxLines = maxLines;
  T_SpectrumDisplayConfig& display = DisplaySettings(0);
  if (display.AutoScrollSpeed) display.WaterScrollInterval = GetFftLineInterval(0);
  if (AnalyserInputBuffer(0) == nullptr) {
    SOUND_SetComponentState(kComponentAnalyser, kStateNoInput);
    return false;
  }
  SetUp(&p);
  do {
    const double started = TIM_ReadHighResTimer_sec();
    p.passLines = 0;
    p.passFfts = 0;
    do {
      InnerPass(&p);
    } while (--p.budget >= 0 && InnerGoesOn(&p));
    // The outer loop repeats only in the per-pass mode; otherwise one round of passes and one
    // display update make up the call.
    DisplayUpdate(&p, started);
  } while (--p.budget >= 0 && OnFftMode() && p.lines < p.maxLines && (p.ok || p.mode == PUMP_FILE));
  SOUND_SetComponentState(kComponentAnalyser, p.componentState);
  DeleteSpectrum(&Analysis.pSubtracted);
  // The result tells whether lines were made, not whether input was present; UpdateLiveAnalysis
  // picks the stamp to renew by it.
  return p.lines > 0;
}

void UpdateLiveAnalysis(T_DisplayForm* form) {
  if (StartupState.fTerminating) return;
  T_AnalysisState& a = Analysis;
  const double now = TIM_ReadHighResTimer_sec();
  // A negative stamp means there was none yet and counts as a very long time.
  const double s1 = a.dblLastLineStamp < 0 ? 999 : now - a.dblLastLineStamp;
  const double s2 = a.dblLastEmptyStamp < 0 ? 999 : now - a.dblLastEmptyStamp;
  const double L = GetWaterfallSecondsPerLine(0);
  const T_SpectrumDisplayConfig& display = DisplaySettings(0);
  int limit = 9999;
  if (display.SmoothScroll && L > 0 && L <= 0.5) {
    // After a pause, or when the clock ran backwards, the elapsed time says nothing about the
    // lines due; both stamps restart and a generous limit lets the analysis catch up.
    if (s1 < 0 || s1 > 2 * L + 0.05) {
      limit = 250;
      a.dblLastLineStamp = a.dblLastEmptyStamp = now;
    } else {
      // The lines due since the last one, plus a small push that grows with the time since the
      // last empty call. With L 0.1, s1 0.12 and s2 0.05 the sum is 1.215, so 1 line; with s1 0.05
      // it is 0.
      limit = static_cast<int>(s1 / L + 0.1 * s2 + 0.01);
    }
    limit = LimitByTheRing(limit, L);
  }
  // Leaves both stamps alone, so the elapsed time keeps growing until a line is due.
  if (limit <= 0) return;
  if (UpdateSpectrumDisplays(form, limit, PUMP_LIVE)) {
    a.dblLastLineStamp = now;
  } else {
    a.dblLastEmptyStamp = now;
  }
}

void Analysis_DrawPendingGraph(T_DisplayForm* form) {
  T_AnalysisState& a = Analysis;
  if (!a.fGraphPending) return;
  // Cleared before drawing, so each prepared graph is drawn at most once, and is dropped if its
  // first spectrum is gone by now.
  a.fGraphPending = false;
  T_SPECTRUM* const* const* g = a.pGraphSpectra;
  if (GraphSpectrum(g[0]) == nullptr) return;
  DrawSpectrumGraph(form, &form->Img_SpectrumPlot.Bitmap, GraphSpectrum(g[0]), GraphSpectrum(g[1]),
                    GraphSpectrum(g[2]), GraphSpectrum(g[3]));
}
