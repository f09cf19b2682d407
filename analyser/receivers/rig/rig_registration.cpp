#include "analyser/receivers/rig/rig_registration.h"

#include "analyser/audio/generator/generator_form.h"
#include "analyser/common/debug_sources.h"
#include "analyser/digimodes/digimode_peers.h"
#include "analyser/receivers/rig/civ_frames.h"
#include "analyser/receivers/rig/rig_status.h"
#include "analyser/receivers/rig/rig_traffic.h"
#include "analyser/receivers/rig/serial_ports.h"
#include "analyser/settings/settings_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_peers.h"

namespace {

void ReadState(T_RigControlState* s) {
  std::lock_guard<std::recursive_mutex> guard(RigControl_Lock());
  const T_RigControl& rig = RigControl;
  s->statusText = RigControl_StatusText(&RigControl);
  s->transport = rig.connectionKind;
  s->linkState = rig.lan[0].connState == 2 ? 1 : 0;
  s->serialStreamState = RigCtrl_ConnStateName(rig.lan[1].connState);
  s->audioStreamState = RigCtrl_ConnStateName(rig.lan[2].connState);
  s->pollState = RigControl_SeqStateName(rig.seqState);
  s->controlSent = rig.lan[0].packetsSent;
  s->controlReceived = rig.lan[0].packetsReceived;
  s->serialSent = rig.lan[1].packetsSent;
  s->serialReceived = rig.lan[1].packetsReceived;
  s->audioSent = rig.lan[2].packetsSent;
  s->audioReceived = rig.lan[2].packetsReceived;
  s->pingLatency_ms = rig.pingRoundTrip_ms;
  s->serialPortInfo = SerialPort_GetInfoString(0);
  s->spectraReceived = rig.sweepsCompleted;
  s->firstSpectrumTime = rig.firstSweepTime;
  for (int i = 0; i < RIG_PORT_SLOTS; ++i) {
    s->portSlots[i] = {static_cast<uint32_t>(rig.ports[i].discardedBytes),
                       static_cast<uint32_t>(rig.ports[i].rxFrames),
                       static_cast<uint32_t>(rig.ports[i].txFrames)};
  }
  s->parameters.clear();
  for (const T_RigParam* p = RigParams; p->id; ++p) {
    T_RigParameterValue v{p->id, p->name, p->unit, p->type, RIG_UNKNOWN_INT, RIG_UNKNOWN_DOUBLE,
                          ""};
    double value = 0;
    RigParam_Read(&rig.state, p->id, &value);
    if (p->type == RIG_PARAM_DOUBLE)
      v.floatValue = value;
    else
      v.intValue = static_cast<int32_t>(value);
    if (p->id == RIG_PARAM_OpMode) v.modeName = RigControl_ModeName(v.intValue);
    s->parameters.push_back(v);
  }
}

const T_RigControlLink RigLink = {
    &RigTraffic_Flags(),
    [](int cursor) { return RigControl_TrafficCount(&RigControl, cursor); },
    [](int* cursor, char* line, int width, int* flags, uint32_t* colour) {
      return RigControl_FormatTraffic(&RigControl, cursor, line, width, flags, colour);
    },
    RigControl_TrafficHeader,
    [] { RigControl_ClearTraffic(&RigControl); },
    [] { RigControl_ResetStats(&RigControl); },
    [] { RigControl_Reconnect(&RigControl); },
    [] { RigControl_Stop(&RigControl); },
    ReadState,
};

}  // namespace

void RigControl_RegisterWithPeers() {
  DigimodePeers.SetPttLine = [](int on) { SetPttLine(on); };
  DigimodePeers.ScheduleKeyingEvent = [](int event, double time) {
    ScheduleKeyingEvent(event, time);
  };
  TGeneratorForm_SetPttLine = [](int on) { SetPttLine(on); };
  // The third output is the fixed-edge flag of the newest sweep.
  SPEC_Peers.RigScopeGetFreqRange = [](double* lower, double* upper, int* fixed) {
    return RigScope_GetFreqRange(&RigControl, lower, upper, fixed);
  };
  SPEC_Peers.GetRigFrequency = [] { return RigControl_GetVfoFrequency(nullptr); };
  DebugSources.RigControl = &RigLink;
  CFG_Peers.TrafficMonitorOptions = [] { return RigTraffic_Flags().options.load(); };
  CFG_Peers.TrafficMonitorColumns = [] { return RigTraffic_Flags().columns.load(); };
}

void RigControl_CopyTrafficMonitorSettings() {
  RigTraffic_Flags().options = UConfig.TrafficMonitorOptions;
  RigTraffic_Flags().columns = UConfig.TrafficMonitorColumns;
  RigTraffic_Flags().suppress = static_cast<uint32_t>(UConfig.CATMonitorFlags);
}
