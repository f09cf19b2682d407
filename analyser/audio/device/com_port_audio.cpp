// Serial-port audio: the opens and closes of both directions and the transport table. The state
// of each CSound lives here from its first open until both directions are closed again.
//
// Sharing: input and output on the same port number use one open port, whichever direction was
// opened first; the second takes the first one's port and rate without configuring it again.
// Closing a direction whose port the other shares closes it for both (the log says so); the other
// direction stays open without a port until this one opens again and hands it the new port.
#include "analyser/audio/device/com_port_audio.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "analyser/audio/device/com_port_params.h"
#include "analyser/audio/device/com_port_state.h"
#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/device/sound_transports.h"
#include "analyser/audio/device/stream_port_failure.h"
#include "analyser/common/com_port_names.h"
#include "analyser/common/debug_run_log.h"
#include "analyser/common/error_history.h"
#include "analyser/common/safe_string.h"
#include "platform/serial/serial_port_list.h"

T_ComAudioRegistry ComAudio_Registry;

namespace {

using platform::serial::PortFailure;
using platform::serial::PortFailureKind;
using platform::serial::SerialPort;

constexpr int kHighestNamedPort = 255;
constexpr int kFastRate = 115199;  // rates above it are worth a line in the log

constexpr T_ComAudioRegistry& registry = ComAudio_Registry;

T_ComAudioState* StateOf(CSound* sound) {
  std::lock_guard<std::mutex> guard(registry.lock);
  std::unique_ptr<T_ComAudioState>& s = registry.states[sound];
  if (!s) {
    s = std::make_unique<T_ComAudioState>();
    s->sound = sound;
  }
  return s.get();
}

const T_ComAudioState* FindState(const CSound* sound) {
  std::lock_guard<std::mutex> guard(registry.lock);
  const auto found = registry.states.find(sound);
  return found == registry.states.end() ? nullptr : found->second.get();
}

// Drops the state once both directions are closed (their threads have been joined by then).
void ForgetIfUnused(CSound* sound) {
  std::lock_guard<std::mutex> guard(registry.lock);
  const auto found = registry.states.find(sound);
  const T_ComAudioState* s = found == registry.states.end() ? nullptr : found->second.get();
  if (s && !s->inputPort && !s->outputPort && s->inputNumber == 0 && s->outputNumber == 0) {
    registry.states.erase(found);
  }
}

std::string DevicePath(int number) {
  std::lock_guard<std::mutex> guard(registry.lock);
  return platform::serial::device_path_of_port(number, registry.deviceFolder);
}

// "COM<n>" (blanks before it allowed), or the number of a "/dev/tty..." device (0 when its tty
// has none); -1 for other names.
int PortNumberOfName(const char* name) {
  if (std::strncmp(name, "/dev/", 5) == 0) return platform::serial::port_number_of_tty(name + 5);
  return ParseComPortNumber(name);
}

// The number of the direction's device name, or the failure when it names no port we can reach.
int PortNumberOrFail(CSound* sound, bool isInput) {
  const char* name =
      isInput ? sound->GetStoredInputDeviceName() : sound->GetStoredOutputDeviceName();
  const int number = PortNumberOfName(name);
  if (number >= 1 && number <= kHighestNamedPort) return number;
  StreamPort_Fail(sound, isInput, SOUND_ERROR_COM_INPUT, 20,
                  isInput ? "CSound::InOpen: %s" : "CSound::OutOpen: %s",
                  "Invalid COM port number (%d)", number);
  return 0;
}

std::unique_ptr<SerialPort> OpenPort(int number, const char* function, PortFailure* failure) {
  const std::string path = DevicePath(number);
  DEBUG_Printf("CSound::%s: trying to open %s", function, path.c_str());
  if (path.empty()) {
    *failure = {PortFailureKind::Missing, ENOENT, "no such port number"};
    return nullptr;
  }
  return SerialPort::open(path, failure);
}

// Closes the port of a direction. A port shared with the other direction is closed for both; the
// other one keeps its port number, so that the next open of this direction on that number gives
// it the port again.
void ClosePort(T_ComAudioState* s, bool input) {
  std::shared_ptr<SerialPort>& mine = input ? s->inputPort : s->outputPort;
  if (!mine) return;
  const bool shared = s->inputPort == s->outputPort;
  (input ? s->inputValid : s->outputValid) = false;
  if (shared) (input ? s->outputValid : s->inputValid) = false;
  if (input || shared) ComAudio_StopReader(s);
  if (!input || shared) ComAudio_StopWriter(s);
  char text[64];
  std::snprintf(text, sizeof text, "CSound: Closed COM%d / %s%s",
                input ? s->inputNumber : s->outputNumber, input ? "input" : "output",
                shared ? (input ? " and output" : " and input") : "");
  {
    std::lock_guard<std::mutex> guard(s->portLock);
    if (input || shared) s->inputPort.reset();
    if (!input || shared) s->outputPort.reset();
  }
  if (input || shared) s->sound->m_InputPort.portOpen = 0;
  if (!input || shared) s->sound->m_OutputPort.portOpen = 0;
  ErrorHistory_AddMessage(10, 0, -1, "%s.", text);
}

void CloseInputComPort(T_ComAudioState* s) { ClosePort(s, true); }
void CloseOutputComPort(T_ComAudioState* s) { ClosePort(s, false); }

void InstallPort(T_ComAudioState* s, bool input, std::shared_ptr<SerialPort> port, int number) {
  std::lock_guard<std::mutex> guard(s->portLock);
  (input ? s->inputPort : s->outputPort) = std::move(port);
  (input ? s->inputNumber : s->outputNumber) = number;
  (input ? s->inputValid : s->outputValid) = true;
}

// A direction that is still open but lost its port when the other direction closed the port
// they shared takes the newly opened port of the other one, and its thread starts again.
void GiveOutputTheInputPort(T_ComAudioState* s) {
  CSound* sound = s->sound;
  InstallPort(s, false, s->inputPort, s->inputNumber);
  sound->m_OutputPort.baud = sound->m_InputPort.baud;
  sound->m_OutputPort.portOpen = 1;
  if (!ComAudio_StartWriter(s)) {
    StreamPort_Fail(sound, false, SOUND_ERROR_OUTPUT_THREAD, 50, "CSound::OutOpen / %s",
                    "Failed to create thread writing to COM%d", s->outputNumber);
  }
}

void GiveInputTheOutputPort(T_ComAudioState* s) {
  CSound* sound = s->sound;
  InstallPort(s, true, s->outputPort, s->outputNumber);
  sound->m_InputPort.baud = sound->m_OutputPort.baud;
  sound->m_InputPort.portOpen = 1;
  if (!ComAudio_StartReader(s)) {
    StreamPort_Fail(sound, true, SOUND_ERROR_COM_INPUT, 50, "CSound::InOpen / %s",
                    "Failed to create thread reading from COM%d", s->inputNumber);
  }
}

T_ComParams DefaultParams(int bits, int channels, int format) {
  T_ComParams p;
  p.bits = bits;
  p.channels = channels;
  p.format = format;
  p.bytesPerFrame = (bits * channels + 7) / 8;
  return p;
}

// Opens and configures a port of the input's own; false with the failure stored.
bool OpenOwnInputPort(T_ComAudioState* s, int number, const T_ComParams& p) {
  CSound* sound = s->sound;
  PortFailure failure;
  std::unique_ptr<SerialPort> port = OpenPort(number, "InOpen", &failure);
  if (!port) {
    StreamPort_Fail(sound, true, SOUND_ERROR_COM_INPUT, 50, "CSound::CreateFile failed: %s",
                    "Could not open COM%d : %s", number, failure.text.c_str());
    return false;
  }
  int actual = 0;
  if (!CSound_ConfigureComPort(*port, p.baud, p.databits, p.parity, p.stopbits, &actual,
                               &failure)) {
    StreamPort_Fail(sound, true, SOUND_ERROR_COM_INPUT, 50, "CSound::InOpen / %s",
                    "SetCommState() failed on COM%d : %s", number, failure.text.c_str());
    return false;
  }
  sound->m_InputPort.baud = actual;
  if (actual > kFastRate) {
    ErrorHistory_AddMessage(5, 0, -1, "CSound::InOpen: Successfully configured COM%d for %ld baud",
                            number, static_cast<long>(actual));
  }
  InstallPort(s, true, std::move(port), number);
  return true;
}

void OpenComInput(CSound* sound, const char* driverParams) {
  T_ComAudioState* s = StateOf(sound);
  const int number = PortNumberOrFail(sound, true);
  if (number == 0) return;
  const bool outputLostThePort =
      sound->IsOutputOpen() && !s->outputPort && s->outputNumber == number;
  const bool sharedBefore = outputLostThePort || (s->outputValid && s->outputPort == s->inputPort &&
                                                  s->outputNumber == number);
  std::snprintf(sound->m_InputPort.portText, sizeof sound->m_InputPort.portText, "COM%d", number);
  T_ComParams p = DefaultParams(sound->GetInputBitsPerSample(), sound->GetInputChannels(),
                                sound->m_InputSampleFormat);
  if (!CSound_ParseComParams(sound, driverParams, true, &p)) return;
  sound->m_InputSampleFormat = p.format;
  sound->m_InputBytesPerFrame = p.bytesPerFrame;
  CloseInputComPort(s);
  SBP_Init(&s->decoder);
  if (!sound->AllocInputFifo(p.channels, sound->GetInputBufferSize())) {
    StreamPort_Fail(sound, true, SOUND_ERROR_MEMORY, 50, "CSound::InOpen / %s",
                    "No memory for the input of COM%d", number);
    return;
  }
  if (s->outputValid && s->outputNumber == number) {
    InstallPort(s, true, s->outputPort, number);  // the output holds this port already
    sound->m_InputPort.baud = sound->m_OutputPort.baud;
  } else if (!OpenOwnInputPort(s, number, p)) {
    return;
  } else if (sharedBefore) {
    GiveOutputTheInputPort(s);
  }
  if (!ComAudio_StartReader(s)) {
    StreamPort_Fail(sound, true, SOUND_ERROR_COM_INPUT, 50, "CSound::InOpen / %s",
                    "Failed to create thread reading from COM%d", number);
    CloseInputComPort(s);
    return;
  }
  sound->m_InputPort.portOpen = 1;
  sound->SetInputOpen(true);
}

// Opens and configures a port of the output's own; false when it cannot be opened (a port that
// does not take the settings stays in use with the settings it had).
bool OpenOwnOutputPort(T_ComAudioState* s, int number, const T_ComParams& p) {
  CSound* sound = s->sound;
  PortFailure failure;
  std::unique_ptr<SerialPort> port = OpenPort(number, "OutOpen", &failure);
  if (!port) {
    const int code =
        failure.kind == PortFailureKind::Busy ? SOUND_ERROR_PORT_OCCUPIED : SOUND_ERROR_OPEN_DEVICE;
    StreamPort_Fail(sound, false, code, 50, "CSound::CreateFile failed: %s",
                    "Could not open COM%d : %s", number, failure.text.c_str());
    return false;
  }
  int actual = 0;
  if (CSound_ConfigureComPort(*port, p.baud, p.databits, p.parity, p.stopbits, &actual, &failure)) {
    sound->m_OutputPort.baud = actual;
    if (actual > kFastRate) {
      ErrorHistory_AddMessage(5, 0, -1,
                              "CSound::OutOpen: Successfully configured COM%d for %ld baud", number,
                              static_cast<long>(actual));
    }
  } else {
    char text[SOUND_ERROR_TEXT_SIZE];
    std::snprintf(text, sizeof text, "SetCommState() failed on COM%d : %s", number,
                  failure.text.c_str());
    SafeStrCopy(sound->m_OutputErrorText, text, SOUND_ERROR_TEXT_SIZE);
    ErrorHistory_AddMessage(50, 0, -1, "CSound::OutOpen / %s", text);
  }
  InstallPort(s, false, std::move(port), number);
  return true;
}

void OpenComOutput(CSound* sound, const char* driverParams) {
  T_ComAudioState* s = StateOf(sound);
  ComAudio_StopWriter(s);
  const int number = PortNumberOrFail(sound, false);
  if (number == 0) return;
  const bool inputLostThePort = sound->IsInputOpen() && !s->inputPort && s->inputNumber == number;
  std::snprintf(sound->m_OutputPort.portText, sizeof sound->m_OutputPort.portText, "COM%d", number);
  T_ComParams p = DefaultParams(sound->GetOutputBitsPerSample(), sound->GetOutputChannels(),
                                sound->m_OutputSampleFormat);
  if (!CSound_ParseComParams(sound, driverParams, false, &p)) return;
  sound->m_OutputSampleFormat = p.format;
  sound->m_OutputBytesPerFrame = p.bytesPerFrame;
  SBP_Init(&s->encoder);
  s->encoder.bitsPerSample = p.bits;
  s->encoder.channels = p.channels;
  s->encoder.sampleRate = sound->GetOutputSampleRate();
  if (s->inputValid && s->inputNumber == number) {
    if (s->outputPort && s->outputPort != s->inputPort) {
      CloseOutputComPort(s);
      ErrorHistory_AddMessage(10, 0, -1, "CSound: Closed COM%d / now duplicating handle.", number);
    }
    InstallPort(s, false, s->inputPort, number);
    sound->m_OutputPort.baud = sound->m_InputPort.baud;
  } else {
    CloseOutputComPort(s);
    if (!OpenOwnOutputPort(s, number, p)) return;
    if (inputLostThePort) GiveInputTheOutputPort(s);
  }
  if (!sound->AllocOutputFifo(p.channels, sound->GetOutputBufferSize())) {
    StreamPort_Fail(sound, false, SOUND_ERROR_MEMORY, 50, "CSound::OutOpen / %s",
                    "No memory for the output of COM%d", number);
    CloseOutputComPort(s);
    return;
  }
  if (!ComAudio_StartWriter(s)) {
    StreamPort_Fail(sound, false, SOUND_ERROR_OUTPUT_THREAD, 50, "CSound::OutOpen / %s",
                    "Failed to create thread writing to COM%d", number);
    CloseOutputComPort(s);
    return;
  }
  sound->m_OutputPort.portOpen = 1;
  sound->SetOutputOpen(true);
}

void CloseComInput(CSound* sound) {
  T_ComAudioState* s = StateOf(sound);
  CloseInputComPort(s);
  ComAudio_StopReader(s);
  s->inputNumber = 0;
  ForgetIfUnused(sound);
}

void CloseComOutput(CSound* sound) {
  T_ComAudioState* s = StateOf(sound);
  CloseOutputComPort(s);
  ComAudio_StopWriter(s);
  s->outputNumber = 0;
  ForgetIfUnused(sound);
}

const T_SoundStreamTransport kComTransport = {OpenComInput, OpenComOutput, CloseComInput,
                                              CloseComOutput};

}  // namespace

void CSound_RegisterComTransport() { CSound_SetStreamTransport(SOUND_KIND_COM, &kComTransport); }

void CSound_SetComDeviceFolder(const std::string& folder) {
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.deviceFolder = folder;
}

int CSound_GetComReaderState(const CSound* sound) {
  const T_ComAudioState* s = FindState(sound);
  return s ? s->reader.state.load() : 0;
}

int CSound_GetComWriterState(const CSound* sound) {
  const T_ComAudioState* s = FindState(sound);
  return s ? s->writer.state.load() : 0;
}

bool CSound_GetComLoopHistory(const CSound* sound, bool input, int32_t bytes[], int32_t micros[]) {
  const T_ComAudioState* s = FindState(sound);
  if (s == nullptr) return false;
  const T_ComWorker& worker = input ? s->reader : s->writer;
  const int loops = worker.loops.load(std::memory_order_relaxed);
  for (int i = 0; i < SOUND_COM_LOOP_HISTORY; ++i) {
    const int slot = (loops + i) % SOUND_COM_LOOP_HISTORY;
    bytes[i] = worker.bytesPerLoop[slot].load(std::memory_order_relaxed);
    micros[i] = worker.microsPerLoop[slot].load(std::memory_order_relaxed);
  }
  return true;
}
