/*
 * Turns the numbers of the rig control into short texts for display. The status line checks the
 * record's life cycle first, then the kind of connection, and goes on to the LAN handshake or to
 * the sequencer state with its frame count. Fixed texts are literals; those with a number or host
 * name are built in one buffer per thread, so a caller has to use or copy such a text before it
 * asks for another.
 */
#include "analyser/receivers/rig/rig_status.h"

#include <cstdio>

namespace {

char* Buffer() {
  thread_local char buffer[96];
  return buffer;
}

// The format must hold exactly one int conversion. Step 12 of the handshake, for example, gives
// "Connecting, SubState=12?".
const char* Formatted(const char* format, int value) {
  std::snprintf(Buffer(), 96, format, value);
  return Buffer();
}

const char* HandshakeStepText(int step) {
  switch (step) {
    case 0:
      return "Sending 'Connect' Request";
    case 1:
      return "Waiting for 'Connect' Response";
    case 2:
      return "Sending 'Are You Ready'";
    case 3:
      return "Waiting for 'I Am Ready'";
    case 4:
      return "Sending Log-In request";
    case 5:
      return "Waiting for Log-In response";
    case 6:
      return "Log-In accepted";
    case 7:
      return "Log-In rejected";
    case 8:
      return "Waiting for 'Connection info'";
    case 9:
      return "Waiting for 'Status', etc";
    case 10:
      return "Waiting for 'CIV' and 'AUDIO' ports";
    default:
      return Formatted("Connecting, SubState=%d?", step);
  }
}

// Judges the LAN by its control port, slot 0; the handshake step is looked at just while that port
// is connecting (state 1).
const char* LanStatus(const T_RigControl* rig) {
  const T_RigLanPort& control = rig->lan[0];
  switch (control.connState) {
    case 0:
      return "Off";
    case 1:
      return HandshakeStepText(control.step);
    case 2:
      // The 96 bytes leave room for 82 characters of the host name; a longer one is cut.
      std::snprintf(Buffer(), 96, "Connected to %s", rig->host);
      return Buffer();
    case 3:
      return "Stopped after 'too many errors'";
    default:
      return Formatted("ConnState=%d?", control.connState);
  }
}

}  // namespace

// The null test has to come before the lock and the fields. The text outlives the lock because it
// is a literal or belongs to the calling thread.
const char* RigControl_StatusText(T_RigControl* rig) {
  if (!rig) return "Deleted";
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  if (rig->enabled == RIG_NOT_INITIALISED) return "NoInit";
  if (rig->enabled == RIG_STOPPING) return "Stopped";
  if (rig->connectionKind == RIG_CONN_OFF) return "off";
  if (rig->connectionKind == RIG_CONN_UDP) return LanStatus(rig);
  if (rig->connectionKind != RIG_CONN_COM) return "illegal";
  // Port 0 is the radio's; frames from client ports do not count here.
  const int frames = rig->ports[0].rxFrames;
  if (frames > 0) {
    std::snprintf(Buffer(), 96, "%s, rcvd %d msgs", RigControl_SeqStateName(rig->seqState), frames);
  } else {
    std::snprintf(Buffer(), 96, "%s, no RX yet", RigControl_SeqStateName(rig->seqState));
  }
  return Buffer();
}

// A state without a name comes back as its number, 7 as "?7?", in the thread's buffer.
const char* RigControl_SeqStateName(int state) {
  switch (state) {
    case RIG_SEQ_PASSIVE:
      return "passive";
    case RIG_SEQ_START_READING:
      return "start reading";
    case RIG_SEQ_READ_VFO:
      return "read VFO freq";
    case RIG_SEQ_READ_MODE:
      return "read op-mode";
    case RIG_SEQ_START_SPECTRUM:
      return "start spectrum";
    case RIG_SEQ_RUNNING:
      return "running";
    default:
      return Formatted("?%d?", state);
  }
}

// The same numbering as in the LAN status line: 2 is connected, 3 stopped after errors.
const char* RigCtrl_ConnStateName(int state) {
  switch (state) {
    case 0:
      return "off";
    case 1:
      return "connecting";
    case 2:
      return "connected";
    case 3:
      return "ErrorStop";
    default:
      return "illegal";
  }
}

const char* RigCtrl_PortName(int slot) {
  switch (slot) {
    case 0:
      return "Radio Port";
    case 1:
      return "Client Port #1";
    case 2:
      return "Client Port #2";
    default:
      return "Invalid port";
  }
}

// LAN sources count up from 0, the others are negative. -1 is a valid "unknown", unlike numbers
// outside the list.
const char* RigCtrl_SourceName(int source) {
  switch (source) {
    case 0:
      return "Control";
    case 1:
      return "Serial";
    case 2:
      return "Audio";
    case -4:
      return "PTT";
    case -3:
      return "GPS";
    case -2:
      return "COM/CI-V";
    case -1:
      return "unknown";
    default:
      return "Invalid";
  }
}
