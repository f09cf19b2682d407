// The rig sequencer: one tick about every 50 ms, from the serial radio port's worker or from the
// LAN serial port's receive thread. It reads the radio at start (model, frequency, mode, scope
// set-up), then sends pending frequencies, scope switches, queued requests and queued client
// frames, and watches the scope stream.
#include <cstdint>

#include "analyser/common/error_history.h"
#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_control.h"
#include "analyser/receivers/rig/rig_lan.h"
#include "analyser/receivers/rig/rig_traffic.h"

namespace {

// The low byte of these words is the log category: 2 shows as "radio ID", 14 as "scope", 31 as
// "other". The radio ID word carries a flag as well.
constexpr int kCatRadioId = 2 | RIG_TRAFFIC_RADIO_ID;
constexpr int kCatVfo = 3, kCatMode = 4, kCatScope = 14, kCatParam = 31;
// Awaited key of commands that the radio answers with a bare OK (FB) instead of data.
constexpr int kKeyOk = 0xFB;
// Indexed by request code minus 50, so the order matters: code 50 reads 0x01, code 57 reads 0x16.
constexpr uint8_t kMeterSubCommands[8] = {0x01, 0x02, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16};

bool SpectrumWanted(const T_RigControl* rig) { return rig->rigFlags & RIG_FLAG_SPECTRUM_WANTED; }

// The key names the awaited reply: the command byte alone, or command and sub-command together, so
// {0x27, 0x14, 0x00} goes with 0x2714. The body's array ends with the calling statement, so the
// pointer passed on is valid just during this call.
void Query(T_RigControl* rig, int flags, const char* text, std::initializer_list<uint8_t> body,
           int key) {
  CIV_SendQuery(rig, flags, text, body.begin(), static_cast<int>(body.size()), key);
}

void SendScopeSwitch(T_RigControl* rig, bool on) {
  if (on)
    Query(rig, kCatScope, "start spectrum", {0x27, 0x11, 0x01}, kKeyOk);
  else
    Query(rig, kCatScope, "stop spectrum", {0x27, 0x11, 0x00}, kKeyOk);
}

void EnterRunning(T_RigControl* rig) {
  rig->seqState = RIG_SEQ_RUNNING;
  const char* model = RigModel_Name(rig->protocol, rig->modelId);
  const char* mode = RigControl_ModeName(rig->state.OpMode);
  const double kHz = rig->state.VFOfreq / 1000.0;
  RigControl_LogText(rig, 0, RIG_SOURCE_UNKNOWN, 0, "RigControl: %s, %.1f kHz, %s", model, kHz,
                     mode);
  ErrorHistory_AddMessage(5, 0, -1, "RigControl: %s, %.1f kHz, %s", model, kHz, mode);
}

// One step of the scope set-up (state 4).
void ScopeSetupStep(T_RigControl* rig) {
  // A radio that has a scope comes here even if nobody wants the spectrum; its stream is then
  // switched off before the normal work starts.
  if (!SpectrumWanted(rig)) {
    SendScopeSwitch(rig, false);
    EnterRunning(rig);
    return;
  }
  if (rig->protocol != RIG_PROTOCOL_CIV) {
    EnterRunning(rig);
    return;
  }
  // The step advances as it is read, so each tick handles one case and the next tick the following
  // one. Steps 0 to 4 ask for settings, 6 sets the speed, 7 starts the stream and 8 ends the
  // set-up.
  switch (rig->scopeStep++) {
    case 0:
      Query(rig, kCatScope, "center/fixed ?", {0x27, 0x14, 0x00}, 0x2714);
      break;
    case 1:
      Query(rig, kCatScope, "scope span ?", {0x27, 0x15, 0x00}, 0x2715);
      break;
    case 2:
      Query(rig, kCatScope, "edge nr ?", {0x27, 0x16, 0x00}, 0x2716);
      break;
    case 3:
      Query(rig, kCatScope, "scope atten. ?", {0x27, 0x18, 0x00}, 0x2718);
      break;
    case 4:
      Query(rig, kCatScope, "ref lvl ?", {0x27, 0x19, 0x00}, 0x2719);
      break;
    // An idle tick. Without this case step 5 would fall to the default and enter the running state
    // before the speed and the start were sent.
    case 5:
      break;
    case 6: {
      // Any speed other than 1 or 2 counts as fast.
      const int speed = rig->state.ScopeSpeed;
      if (speed == 1)
        Query(rig, kCatScope, "scope:MID", {0x27, 0x1A, 0x00, 0x01}, kKeyOk);
      else if (speed == 2)
        Query(rig, kCatScope, "scope:SLOW", {0x27, 0x1A, 0x00, 0x02}, kKeyOk);
      else
        Query(rig, kCatScope, "scope:FAST", {0x27, 0x1A, 0x00, 0x00}, kKeyOk);
      break;
    }
    case 7:
      SendScopeSwitch(rig, true);
      break;
    default:
      EnterRunning(rig);
      // Back to 0, so that a later set-up begins with the first query again.
      rig->scopeStep = 0;
      break;
  }
}

// Takes one code from the ring; equal head and tail mean empty. Code 53, for example, sends {0x15,
// 0x12} and awaits key 0x1512. A code outside 50 to 57 is taken out without a frame, and the
// result is still true, so it uses up the tick.
bool SendQueuedRequest(T_RigControl* rig) {
  if (rig->requestTail == rig->requestHead) return false;
  const int code = rig->requests[rig->requestTail];
  rig->requestTail = (rig->requestTail + 1) % RIG_REQUEST_SLOTS;
  if (code >= 50 && code <= 57) {
    const uint8_t sub = kMeterSubCommands[code - 50];
    Query(rig, kCatParam, "read param", {0x15, sub}, 0x1500 + sub);
  }
  return true;
}

// Counts down in running ticks that had nothing to send. Once below zero it sends the sequencer
// back through the whole scope set-up, provided the spectrum is wanted. The time is reloaded
// either way, or every later tick would end here again.
void WatchScope(T_RigControl* rig) {
  rig->scopeWatchdog_ms -= RIG_TICK_MS;
  if (rig->scopeWatchdog_ms >= 0) return;
  if (SpectrumWanted(rig)) {
    // Logged before the pause below, because a paused log drops new entries.
    RigControl_LogText(rig, 0, RIG_SOURCE_UNKNOWN, 0,
                       "Remote spectrum timeout, trying to kick it alive again");
    RigCtrl_Print("Remote spectrum timeout, trying to kick it alive again");
    RigTraffic_PauseOnError(rig, "Traffic Log paused after SPECTRUM TIMEOUT (as configured)");
    rig->seqState = RIG_SEQ_START_SPECTRUM;
    rig->scopeStep = 0;
  }
  rig->scopeWatchdog_ms = RIG_SCOPE_WATCHDOG_MS;
}

// States 0 and 10: what waits is sent, one thing a tick.
void ServeRequests(T_RigControl* rig) {
  // The order is the priority: a new frequency, the scope switch, a queued request, then a client
  // frame. The stream is watched when none of them waits.
  if (rig->pending & RIG_PENDING_FREQUENCY) {
    rig->pending &= ~RIG_PENDING_FREQUENCY;
    // The new frequency is shown at once, without waiting for the radio's answer.
    rig->state.VFOfreq = rig->pendingFrequency;
    CIV_SendFrequency(rig, rig->pendingFrequency);
  } else if (rig->pending & RIG_PENDING_SCOPE) {
    rig->pending &= ~RIG_PENDING_SCOPE;
    // The wish is read when the frame is sent, so several changes made while the flag was pending
    // end in one frame with the latest state.
    SendScopeSwitch(rig, SpectrumWanted(rig));
  } else if (SendQueuedRequest(rig) || ClientFifo_ForwardOldest(rig)) {
  } else if (rig->seqState == RIG_SEQ_RUNNING) {
    WatchScope(rig);
  }
}

// The reply countdown; true while it still runs (or ran out in this tick).
bool CountDownReply(T_RigControl* rig) {
  // A countdown of two ticks holds back two calls, the one that reaches zero included; the third
  // gets through.
  if (rig->replyCountdown_ms <= 0) return false;
  rig->replyCountdown_ms -= RIG_TICK_MS;
  if (rig->replyCountdown_ms > 0) return true;
  // A missing reply is reported during the start sequence; in the passive and running states it
  // passes silently.
  if (rig->awaitedKey != -1 && rig->seqState != RIG_SEQ_PASSIVE &&
      rig->seqState != RIG_SEQ_RUNNING) {
    RigCtrl_Print("timed out waiting for Cmd 0x%02X, state=%d", rig->awaitedKey, rig->seqState);
    RigTraffic_PauseOnError(rig, "Traffic Log paused after RESPONSE TIMEOUT (as configured)");
  }
  return true;
}

}  // namespace

// One tick, under the control lock from start to end. The caller is a LAN slot number or -2 for
// the serial worker.
void RigControl_Handler(T_RigControl* rig, int caller) {
  if (!rig) return;
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  if (rig->enabled != RIG_ENABLED) return;
  if (caller >= 0 && caller < RIG_PORT_SLOTS) {
    RigLan_Handler(rig, caller);
    // Until the control port is connected (state 2) the LAN ticks serve the connection alone.
    if (rig->lan[RIG_LAN_CONTROL].connState != 2) return;
  }
  // One LAN port drives the sequencer. If all of them did, steps and countdowns would run several
  // times too fast.
  if (caller != RIG_LAN_SERIAL && caller != -2) return;
  if (CountDownReply(rig)) return;
  switch (rig->seqState) {
    case RIG_SEQ_START_READING:
      Query(rig, kCatRadioId, "get radio ID", {0x19, 0x00}, 0x1900);
      // The state moves on when the question is sent, not when it is answered, so a radio that
      // stays silent delays the start but does not stop it.
      rig->seqState = RIG_SEQ_READ_VFO;
      break;
    case RIG_SEQ_READ_VFO:
      Query(rig, kCatVfo, "read VFO freq", {0x03}, 0x03);
      rig->seqState = RIG_SEQ_READ_MODE;
      break;
    case RIG_SEQ_READ_MODE:
      Query(rig, kCatMode, "read op. mode", {0x04}, 0x04);
      if (SpectrumWanted(rig) || (rig->capabilities & RIG_CAP_SCOPE)) {
        rig->seqState = RIG_SEQ_START_SPECTRUM;
        rig->scopeStep = 0;
      } else {
        EnterRunning(rig);
      }
      break;
    case RIG_SEQ_START_SPECTRUM:
      ScopeSetupStep(rig);
      break;
    case RIG_SEQ_PASSIVE:
    case RIG_SEQ_RUNNING:
      ServeRequests(rig);
      break;
    default:
      break;
  }
}
