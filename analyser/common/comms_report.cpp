#include "analyser/common/comms_report.h"

#include "analyser/common/date_time_format.h"
#include "analyser/common/number_pattern.h"
#include "analyser/common/report_lines.h"

namespace {

constexpr int kTransportLan = 8;
constexpr int kTransportSerialPort = 10;
constexpr int32_t kInvalidInteger = static_cast<int32_t>(0x80000001u);
constexpr double kInvalidFloat = -9.9e100;
constexpr int kModeParameterId = 2;
constexpr const char* kSlotNames[3] = {"Radio Port", "Client Port #1", "Client Port #2"};

bool IsStreamDevice(int device) {
  return device == SOUND_DEVICE_SERIAL_PORT || device == SOUND_DEVICE_UDP ||
         device == SOUND_DEVICE_TCP;
}

void RigLines(std::string& report, const T_RigControlState& rig) {
  std::string status = "RigControl: " + rig.statusText;
  if (rig.transport == kTransportLan) {
    if (rig.linkState == 1) {
      status += " (UDP-Serial:" + rig.serialStreamState + ", UDP-Audio:" + rig.audioStreamState +
                ", PollState=" + rig.pollState + ")";
    }
    ReportLine(report, status);
    if (rig.linkState == 1) {
      ReportLine(report, ReportFormat("  %ld packets sent, %ld packets rcvd on UDP 'Control' port;",
                                      static_cast<long>(rig.controlSent),
                                      static_cast<long>(rig.controlReceived)));
      ReportLine(report, ReportFormat("  %ld packets sent, %ld packets rcvd on UDP 'Serial' port;",
                                      static_cast<long>(rig.serialSent),
                                      static_cast<long>(rig.serialReceived)));
      ReportLine(report, ReportFormat("  %ld packets sent, %ld packets rcvd on UDP 'Audio' port.",
                                      static_cast<long>(rig.audioSent),
                                      static_cast<long>(rig.audioReceived)));
    }
    if (rig.pingLatency_ms > 0) {
      ReportLine(report, ReportFormat("  UDP 'ping' latency = %d ms.", rig.pingLatency_ms));
    }
  } else if (rig.transport == kTransportSerialPort) {
    ReportLine(report, status + " (" + rig.serialPortInfo + ")");
  } else {
    ReportLine(report, status + " (protocol:" + rig.protocolName + ")");
  }
}

void DeviceLines(std::string& report, const char* direction, const std::string& status,
                 const T_SoundFormatInfo& format) {
  ReportLine(report, direction + status);
  ReportLine(report,
             ReportFormat("  %ld packets rcvd, %ld sent, %ld error(s) .",
                          static_cast<long>(format.packetsReceived),
                          static_cast<long>(format.packetsSent), static_cast<long>(format.errors)));
}

void SpectraAndSlotLines(std::string& report, const T_RigControlState& rig, double now) {
  double seconds = now - rig.firstSpectrumTime;
  if (rig.spectraReceived > 0 && seconds > 1.0) {
    ReportLine(report, ReportFormat("%ld spectra received in %.1lf seconds, %.1f spectra/sec.",
                                    static_cast<long>(rig.spectraReceived), seconds,
                                    rig.spectraReceived / seconds));
  }
  for (int slot = 0; slot < 3; ++slot) {
    const T_RigPortSlotState& s = rig.portSlots[slot];
    if (s.garbageBytes >= 2) {
      ReportLine(report,
                 ReportFormat("%lu garbage bytes received on '%s'.",
                              static_cast<unsigned long>(s.garbageBytes), kSlotNames[slot]));
    }
    if (s.messagesReceived > 0 || s.messagesSent > 0) {
      ReportLine(report, ReportFormat("On '%s', %lu messages received, %lu sent.", kSlotNames[slot],
                                      static_cast<unsigned long>(s.messagesReceived),
                                      static_cast<unsigned long>(s.messagesSent)));
    }
  }
}

void ParameterLines(std::string& report, const T_RigControlState& rig) {
  for (const T_RigParameterValue& p : rig.parameters) {
    std::string line = "RigControl: " + p.name + " = ";
    if (p.type == 1) {
      if (p.intValue == kInvalidInteger) continue;
      line += ReportFormat("%d %s", p.intValue, p.unit.c_str());
      if (p.id == kModeParameterId) line += "= " + p.modeName;
    } else if (p.type == 2) {
      if (p.floatValue == kInvalidFloat) continue;
      line += ReportFormat("%.1lf %s", p.floatValue, p.unit.c_str());
    } else {
      continue;
    }
    ReportLine(report, line);
  }
}

}  // namespace

std::string DebugReport_Comms(const T_DebugSources& sources, double now) {
  std::string report;
  char time[48];
  UTL_FormatDateAndTime("YYYY-MM-DD hh:mm:ss.s", now, time);
  ReportLine(report, std::string(time) + ": Communication status report...");

  T_RigControlState rig{};
  bool hasRig = sources.RigControl && sources.RigControl->ReadState;
  if (hasRig) {
    sources.RigControl->ReadState(&rig);
    RigLines(report, rig);
  }

  T_SoundDeviceState device{};
  if (sources.ReadSoundDevice && sources.ReadSoundDevice(&device)) {
    if (IsStreamDevice(device.inputDevice)) {
      DeviceLines(report, "Audio-IN: ", device.inputStatus, device.inputFormat);
    }
    if (IsStreamDevice(device.outputDevice)) {
      DeviceLines(report, "Audio-OUT: ", device.outputStatus, device.outputFormat);
    }
  }

  T_ShellState shell{};
  if (sources.ReadShell) sources.ReadShell(&shell);
  if (shell.copyDataMessages > 0) {
    ReportLine(report, ReportFormat("WM_COPYDATA messages = %d", shell.copyDataMessages));
  }

  T_ProcessingState processing{};
  if (sources.ReadProcessing) sources.ReadProcessing(&processing);
  if (processing.packetBuffersSent || processing.packetBuffersReceived ||
      processing.packetBuffersLost) {
    ReportLine(report, ReportFormat("Audio-IP-buffers: Sent=%d, Rcvd=%d, Lost=%d",
                                    processing.packetBuffersSent, processing.packetBuffersReceived,
                                    processing.packetBuffersLost));
  }
  if (processing.hasExternalInput) {
    ReportLine(report, "Ext.Input Buffer: " + FormatPattern(processing.externalRate, 1, 1, 1) +
                           " samples/sec,");
    ReportLine(report, ReportFormat("%d bits/sample", processing.externalBits));
    ReportLine(report, ReportFormat("%d channels", processing.externalChannels));
  }

  if (hasRig) {
    SpectraAndSlotLines(report, rig, now);
    ParameterLines(report, rig);
  }
  return report;
}
