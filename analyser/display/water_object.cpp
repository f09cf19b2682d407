/*
 * Interprets the waterfall members of the command language: settings that can be read and
 * assigned, values that can only be read, and commands. EvalWaterObject matches the name and an
 * optional index, then goes to Command, Read or Assign, depending on the member and on whether a
 * value is wanted. All of it works on the first display's settings and the shared display state,
 * and changes to what is shown end in a repaint request.
 */
#include "analyser/display/water_object.h"

#include <algorithm>
#include <cstdint>

#include "analyser/display/display_object_args.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_timing.h"
#include "analyser/display/spectrum_3d.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_value.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_buffer.h"

namespace {

constexpr int kInterpreterLineSlot = 7;  // the context slot that runs with the line number
constexpr int kStyle3D = 4;              // SpectrumStyleNPos of the 3D view

// The order must match kMembers, whose matched position is used as the enum value. Members from
// kClear on are treated as commands, so a new readable one belongs before it.
enum Member {
  kFMin,
  kFMax,
  kFOffset,
  kFOffset2,
  kContrast,
  kBrightness,
  kCount,
  kAverageCount,
  kAverageMax,
  kLineNr,
  kLines,
  kSweeps,
  kClear,
  kNewStrip,
  kNewStripTime,
};

constexpr const char* kMembers =
    "f_min,f_max,f_offset,f_offset2,ctr,brt,count,avrg_cnt,avrg_max,line_nr,lines,sweeps,clear,"
    "new_strip,new_strip_time";

void RequestRepaint() {
  if (SPECDISP_Peers.RequestScaleAndWaterfallRepaint)
    SPECDISP_Peers.RequestScaleAndWaterfallRepaint();
}

int LineNumber(const T_CLI_Context* context) {
  const T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
  int line = w.iCurrentLine;
  if (context->source_kind == kInterpreterLineSlot) {
    line = w.iInterpreterLine;
  } else if (w.iRedrawLine >= 0) {
    line = w.iLineCapacity - w.iRedrawLine;
  }
  // Keeps the result a valid line: the -1 left by Clear reads as 0, as does an empty waterfall
  // with capacity 0.
  return std::clamp(line, 0, std::max(w.iLineCapacity - 1, 0));
}

double Read(const T_CLI_Context* context, int member, int n) {
  const T_SpectrumDisplayConfig& d = UConfig.Display[0];
  // The index may be as large as 65535, so it is wrapped to stay inside the channel array.
  const T_SpectrumChannelDisplay& channel = d.Channels[n % CFG_DISPLAY_PARTS];
  const T_AnalyserDisplayState& w = SpecDispState.Analysers[0];
  switch (member) {
    case kFMin:
      return channel.FreqMin;
    case kFMax:
      return channel.FreqMax;
    // Both names share one stored offset.
    case kFOffset:
    case kFOffset2:
      return d.FreqOffset;
    case kContrast:
      return channel.ColorPalContrast;
    case kBrightness:
      return channel.ColorPalBrightness;
    case kCount:
      return SPECDISP_Peers.WaterfallLinesMade
                 ? static_cast<double>(SPECDISP_Peers.WaterfallLinesMade())
                 : 0.0;
    case kAverageCount:
      // Averages exist per analyser, so a larger index reads 0 instead of running past the array.
      return n < SPECDISP_ANALYSERS ? SpecDispState.WaterfallAverages[n].iCount : 0;
    case kAverageMax: {
      T_FftTimingInfo info{};
      GetFftTimingInfo(&UConfig.Fft[0], &d, &info);
      return info.FftsPerLine;
    }
    case kLineNr:
      return LineNumber(context);
    case kLines:
      return w.iLineCapacity;
    // Only kSweeps gets here, since the commands are sorted out before Read is called.
    default:
      return w.iSweepCount;
  }
}

// An assignment to one of the settings; 0, 1 when the member takes none, or the error.
int Assign(T_CLI_Context* context, int member, int n) {
  T_SpectrumDisplayConfig& d = UConfig.Display[0];
  T_SpectrumChannelDisplay& channel = d.Channels[n % CFG_DISPLAY_PARTS];
  double* target = member == kFMin                             ? &d.Channels[0].FreqMin
                   : member == kFMax                           ? &d.Channels[0].FreqMax
                   : member == kFOffset || member == kFOffset2 ? &d.FreqOffset
                                                               : nullptr;
  // Read-only members leave before anything is parsed; the caller turns the 1 into a syntax error.
  if (target == nullptr && member != kContrast && member != kBrightness) return 1;
  double x = 0.0;
  const int assigned = ParseNumberAssignment(context, &x);
  // A member named without an assignment also gives 1, so a bare setting used as a command is a
  // syntax error as well.
  if (assigned <= 0) return assigned < 0 ? assigned : 1;
  if (target != nullptr) {
    *target = x;
  } else {
    // Contrast and brightness are stored as integers, so the number is converted first.
    int32_t& setting = member == kContrast ? channel.ColorPalContrast : channel.ColorPalBrightness;
    setting = CLI_TruncateToInt(x);
  }
  RequestRepaint();
  return CLI_OK;
}

void Clear() {
  if (SPECDISP_Peers.SpectrumBuffer != nullptr) SPECDISP_Peers.SpectrumBuffer->Clear();
  RequestRepaint();
  // No line is current after clearing.
  SpecDispState.Analysers[0].iCurrentLine = -1;
  if (UConfig.Display[0].SpectrumStyleNPos == kStyle3D && SPECDISP_Peers.View3D != nullptr)
    WfBmp_Clear(SPECDISP_Peers.View3D);
}

// Every free slot of the pending strip times takes t; with none free, the earliest is replaced.
void AddStripTime(double t) {
  double(&times)[4] = SpecDispState.Analysers[0].dblStripStartTimes;
  bool written = false;
  for (double& slot : times) {
    // 0 marks a free slot. Times {0, 5, 0, 9} with t = 7 become {7, 5, 7, 9}; a full {3, 5, 7, 9}
    // with t = 11 becomes {11, 5, 7, 9}.
    if (slot == 0.0) {
      slot = t;
      written = true;
    }
  }
  if (!written) *std::min_element(std::begin(times), std::end(times)) = t;
}

int Command(T_CLI_Context* context, int member) {
  if (member == kClear) {
    Clear();
    return CLI_OK;
  }
  if (member == kNewStrip) {
    // Only leaves a request in the state; no strip is started here.
    SpecDispState.Analysers[0].iNewStripRequest = 1;
    return CLI_OK;
  }
  double t = 0.0;
  // Without an assignment nothing is added and the command still succeeds.
  const int assigned = ParseNumberAssignment(context, &t);
  if (assigned == 1) AddStripTime(t);
  return assigned < 0 ? assigned : CLI_OK;
}

}  // namespace

// The index is parsed for every member, commands included, and defaults to 0.
int EvalWaterObject(T_CLI_Context* context, T_CLI_Value* value) {
  CLI_SkipSpaces(context);
  const int member = CLI_MatchKeywordList(context, kMembers);
  if (member < 0) return CLI_ERR_CMD_UNKNOWN;
  int n = 0;
  const int error = CLI_ParseIndexInBrackets(context, &n, 0, 65535);
  if (error < 0) return error;
  // Must come before the test of value: commands run even when a value is asked for, and leave it
  // untouched.
  if (member >= kClear) return Command(context, member);
  if (value != nullptr) {
    CLI_SetFloatValue(value, Read(context, member, n));
    return CLI_OK;
  }
  // Assign's 1 is an internal mark for "nothing assigned" and must not leave this function as a
  // result code.
  const int assigned = Assign(context, member, n);
  return assigned == 1 ? CLI_ERR_SYNTAX : assigned;
}
