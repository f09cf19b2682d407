/*
 * Presents one JACK server as a double-buffered ASIO-style driver, with all state held in g_asio.
 * AsioWrap_Init must come first, since an open is refused without it. AsioWrap_Open then connects
 * a client, copies the server's figures into the driver record, makes the buffers and fills the
 * slot, and AsioWrap_Start activates the client. From then on ProcessCycle converts samples and
 * runs the user callback once per cycle, alternating between the halves. AsioWrap_Close empties
 * the slot and drops the client together with its buffers.
 */
#include "analyser/audio/device/asio_wrapper.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analyser/common/debug_run_log.h"
#include "analyser/common/safe_string.h"
#include "jack_client.h"

namespace {

constexpr char kClientName[] = "Audalyx";

// The one driver slot. The driver's thread reads the flags at every cycle.
struct T_Slot {
  // Taken by every successful open, including one without params, which leaves hasCallback false.
  std::atomic<bool> inUse{false};
  std::atomic<bool> hasCallback{false};
  // Plain pointers, so they are written before hasCallback and inUse are set: a cycle that sees
  // both flags true also sees these values.
  T_AsioUserCallback callback = nullptr;
  void* user = nullptr;
  T_AsioDriverRecord record{};
};

struct T_Wrapper {
  bool initialised = false;
  // AsioWrap_Init fills at most 32 characters of each entry.
  char driverNames[ASIO_MAX_DRIVERS][256] = {};
  int driverCount = 0;
  bool loaded = false;
  char loadedName[256] = {};
  bool running = false;
  char errorText[256] = {};
  T_Slot slot;
  std::unique_ptr<platform::TJackClient> client;
  // The record's bufferInfos point into this block, so it must not be resized while buffers exist.
  std::vector<int32_t> samples;  // the halves of every created buffer, one block
  // Handed out in turn by AsioWrap_GetChannelInfo while no buffers exist; a returned record is
  // overwritten by the fourth such call after it.
  T_AsioChannelInfo scratch[4] = {};
  int nextScratch = 0;
  // Not reset by a stop or an unload, so the first half used after a start can be 1.
  int doubleBufferIndex = 0;
};

T_Wrapper g_asio;

void SetErrorText(const std::string& text) { SafeStrCopy(g_asio.errorText, text.c_str(), 256); }

// Wraps after about 49.7 days, so differences have to be taken in unsigned arithmetic.
uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Scales by 2^31: 0.5 gives 1073741824, while 1.0 would give 2147483648, one too many, and becomes
// INT32_MAX. The range is checked before the cast because casting an out-of-range double is
// undefined. Double is used since a float cannot hold INT32_MAX exactly.
int32_t ToInt32(float x) {
  const double y = static_cast<double>(x) * 2147483648.0;
  if (!(y > -2147483648.0)) return INT32_MIN;  // NaN too
  if (y >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(y);
}

// One process cycle: the server's float samples become the driver's Int32LSB halves, the user
// callback runs, and the output halves go back to the server as floats.
void ProcessCycle(uint32_t frames, const float* const* inputs, float* const* outputs) {
  T_Slot& slot = g_asio.slot;
  T_AsioDriverRecord& r = slot.record;
  const int index = g_asio.doubleBufferIndex;
  // The halves hold bufferSize samples, so a longer cycle is cut: with 1024 frames and a
  // bufferSize of 512, 512 are converted and the rest of each output is zeroed below.
  const uint32_t n = std::min<uint32_t>(frames, static_cast<uint32_t>(r.bufferSize));
  for (int i = 0; i < r.inputBuffers; ++i) {
    auto* half = static_cast<int32_t*>(r.bufferInfos[i].buffers[index]);
    for (uint32_t k = 0; k < n; ++k) half[k] = ToInt32(inputs[i][k]);
  }
  for (int i = 0; i < r.outputBuffers; ++i) {
    auto* half = static_cast<int32_t*>(r.bufferInfos[r.inputBuffers + i].buffers[index]);
    std::fill(half, half + r.bufferSize, 0);  // channels the callback leaves alone stay silent
  }
  // Both bits, 1 and 2: system time and sample position are valid. The times are set before the
  // callback so that it can read them in the record.
  r.lastTime.flags = 3;
  r.lastTime.systemTime_ns = static_cast<double>(g_asio.client->TimeMicroseconds()) * 1000.0;
  r.lastTime.samplePosition = static_cast<double>(g_asio.client->LastFrameTime());
  r.lastTime.timeCodeSamples = 0.0;
  r.lastSwitchTime_ms = SteadyMilliseconds();
  // Without a callback the cycle still completes and sends the zeros filled in above.
  if (slot.inUse && slot.hasCallback && slot.callback) slot.callback(&r, index, slot.user);
  for (int i = 0; i < r.outputBuffers; ++i) {
    const auto* half =
        static_cast<const int32_t*>(r.bufferInfos[r.inputBuffers + i].buffers[index]);
    // The inverse of ToInt32: 1073741824 gives 0.5. INT32_MAX rounds up to 2^31 as a float and so
    // gives exactly 1.0.
    for (uint32_t k = 0; k < n; ++k)
      outputs[i][k] = static_cast<float>(half[k]) * (1.0f / 2147483648.0f);
    std::fill(outputs[i] + n, outputs[i] + frames, 0.0f);
  }
  g_asio.doubleBufferIndex = 1 - index;
}

// Deactivates before releasing anything, because ProcessCycle uses both the client and the
// samples. The error text is left alone, so a failing open can set it and then unload.
void Unload() {
  if (!g_asio.loaded) return;
  if (g_asio.running) g_asio.client->Deactivate();
  g_asio.running = false;
  g_asio.loaded = false;
  g_asio.client.reset();
  g_asio.samples.clear();
  // Zero counts mean "no buffers": the next open creates them again, and channel queries go back
  // to the server's ports.
  g_asio.slot.record.inputBuffers = g_asio.slot.record.outputBuffers = 0;
}

void FillChannelInfo(T_AsioChannelInfo* info, int index, bool isInput, const std::string& name) {
  *info = {};
  info->channel = index;
  info->isInput = isInput;
  info->isActive = 1;
  info->type = ASIO_TYPE_INT32_LSB;
  SafeStrCopy(info->name, name.c_str(), sizeof info->name);
}

// The driver's figures, as ASIO's queries give them.
void QueryDriver(T_AsioDriverRecord& r) {
  const platform::TJackClient& c = *g_asio.client;
  SafeStrCopy(r.driverName, g_asio.loadedName, sizeof r.driverName);
  r.inputChannels = static_cast<int32_t>(c.CapturePorts().size());
  r.outputChannels = static_cast<int32_t>(c.PlaybackPorts().size());
  // The server has a single buffer size, so minimum, maximum and preferred are equal and there is
  // no step between sizes.
  r.minSize = r.maxSize = r.preferredSize = static_cast<int32_t>(c.BufferSize());
  r.granularity = 0;
  r.sampleRate = c.SampleRate();
  r.postOutput = 0;  // the server takes the outputs at the end of each cycle anyway
}

// Our ports for every driver channel (at most 32 a direction), their halves and channel records.
bool CreateBuffers(T_AsioDriverRecord& r) {
  platform::TJackClient& c = *g_asio.client;
  const int inputs = std::min(r.inputChannels, ASIO_MAX_BUFFERS_PER_DIRECTION);
  const int outputs = std::min(r.outputChannels, ASIO_MAX_BUFFERS_PER_DIRECTION);
  std::string error;
  if (!c.RegisterPorts(inputs, outputs, error)) {
    SetErrorText(error);
    return false;
  }
  r.bufferSize = static_cast<int32_t>(c.BufferSize());
  // Two halves per channel, one after the other. With 2 inputs, 2 outputs and 256 frames the block
  // has 2048 samples, and half 1 of the first output (i = 2) starts at (2 * 2 + 1) * 256 = 1280.
  // The block gets its full size before any pointer into it is taken.
  g_asio.samples.assign(static_cast<size_t>(inputs + outputs) * 2 * r.bufferSize, 0);
  for (int i = 0; i < inputs + outputs; ++i) {
    const bool isInput = i < inputs;
    const int channel = isInput ? i : i - inputs;
    r.bufferInfos[i] = {isInput, channel, {}};
    for (int half = 0; half < 2; ++half) {
      r.bufferInfos[i].buffers[half] =
          &g_asio.samples[(2 * static_cast<size_t>(i) + half) * r.bufferSize];
    }
    FillChannelInfo(&r.channelInfos[i], channel, isInput,
                    isInput ? c.CapturePorts()[channel] : c.PlaybackPorts()[channel]);
  }
  // Set only after the ports are registered and the entries filled, since a nonzero sum tells the
  // other functions that buffers exist.
  r.inputBuffers = inputs;
  r.outputBuffers = outputs;
  r.inputLatency = static_cast<int32_t>(c.PortLatency(true));
  r.outputLatency = static_cast<int32_t>(c.PortLatency(false));
  c.OnProcess = ProcessCycle;
  return true;
}

}  // namespace

// The list is read once; a later call returns at once until AsioWrap_Exit clears the flag. Finding
// no server still counts as success, with a count of 0, and names beyond ASIO_MAX_DRIVERS are
// dropped.
bool AsioWrap_Init() {
  if (g_asio.initialised) return true;
  g_asio.slot.inUse = false;
  DEBUG_Printf("Trying to retrieve ASIO driver names");
  const std::vector<std::string> names = platform::JackServerNames();
  g_asio.driverCount = 0;
  for (const std::string& name : names) {
    if (g_asio.driverCount == ASIO_MAX_DRIVERS) break;
    SafeStrCopy(g_asio.driverNames[g_asio.driverCount++], name.c_str(), 33);
  }
  DEBUG_Printf("Retrieved %d ASIO driver name(s)", g_asio.driverCount);
  g_asio.initialised = true;
  return true;
}

void AsioWrap_Exit() {
  if (g_asio.slot.inUse) AsioWrap_Close(0);
  // Does nothing when the close above has already unloaded the driver.
  Unload();
  g_asio.initialised = false;
}

bool AsioWrap_IsInitialised() { return g_asio.initialised; }
int AsioWrap_GetDriverCount() { return g_asio.driverCount; }

const char* AsioWrap_GetDriverName(int index) {
  return index >= 0 && index < g_asio.driverCount ? g_asio.driverNames[index] : nullptr;
}

bool AsioWrap_MakeParams(T_AsioParams* params, int channels, double sampleRate, int bits) {
  const int n = std::clamp(channels, 1, 32);
  // Shifting a 32-bit value by 32 is undefined, hence the separate case. 2 channels give mask 3;
  // 40 channels are clamped to 32 and give all bits, but the function returns false.
  const uint32_t mask = n == 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
  *params = {sampleRate, std::clamp(bits, 16, 32), mask, mask};
  return bits >= 16 && bits <= 32 && channels >= 1 && channels <= 32;
}

int AsioWrap_Open(const char* name, const T_AsioParams* params, T_AsioUserCallback callback,
                  void* user) {
  if (name && std::strncmp(name, "A: ", 3) == 0) name += 3;
  if (!g_asio.initialised || name == nullptr) return -1;
  g_asio.errorText[0] = '\0';
  if (g_asio.slot.inUse) {
    SetErrorText("Too many drivers opened");
    return -1;
  }
  if (g_asio.loaded && std::strcmp(g_asio.loadedName, name) != 0) Unload();
  if (!g_asio.loaded) {
    std::string error;
    g_asio.client = platform::TJackClient::Open(name, kClientName, error);
    if (!g_asio.client) {
      SetErrorText(std::string("Failed to load driver (") + name + ")");
      return -1;
    }
    SafeStrCopy(g_asio.loadedName, name, sizeof g_asio.loadedName);
    g_asio.loaded = true;
    // A newly loaded driver starts with an empty record, so no buffer counts or figures of an
    // earlier one remain.
    g_asio.slot.record = {};
  }
  T_AsioDriverRecord& r = g_asio.slot.record;
  QueryDriver(r);
  if (params == nullptr) {
    g_asio.slot.hasCallback = false;
    // A query-only open takes the slot as well, so an open with params is refused until this one
    // is closed.
    g_asio.slot.inUse = true;
    return 0;
  }
  // Compared in whole hertz, so 44100.4 matches 44100. The server's rate is fixed here, and any
  // other request fails.
  if (std::lround(params->sampleRate) != std::lround(r.sampleRate)) {
    char text[64];
    std::snprintf(text, sizeof text, "Cannot set %ld samples/second",
                  std::lround(params->sampleRate));
    SetErrorText(text);
    Unload();
    return -1;
  }
  const int driverBits = AsioWrap_SampleTypeToBits(ASIO_TYPE_INT32_LSB);
  // The driver's samples are 32 bits wide, so requests for 16 to 32 bits pass.
  if (r.inputChannels > 0 && driverBits < params->bitsPerSample) {
    char text[64];
    std::snprintf(text, sizeof text, "Want %d bits/sample but driver uses %d",
                  params->bitsPerSample, driverBits);
    SetErrorText(text);
    Unload();
    return -1;
  }
  if (r.inputBuffers + r.outputBuffers == 0 && !CreateBuffers(r)) {
    Unload();
    return -1;
  }
  g_asio.slot.callback = callback;
  g_asio.slot.user = user;
  g_asio.slot.hasCallback = true;
  g_asio.slot.inUse = true;
  return 0;
}

// Clears the flags before unloading, so cycles that still arrive skip the callback. Any other
// handle leaves the slot as it is, and a driver in use stays loaded.
void AsioWrap_Close(int handle) {
  if (handle == 0) {
    g_asio.slot.inUse = false;
    g_asio.slot.hasCallback = false;
  }
  if (!g_asio.slot.inUse) Unload();
}

// A request for a wrong handle or an unopened driver changes nothing and just returns the current
// state, as does starting twice or stopping twice.
bool AsioWrap_Start(int handle, bool start) {
  if (!g_asio.initialised || !g_asio.loaded || handle != 0 || !g_asio.slot.inUse) {
    return g_asio.running;
  }
  if (start && !g_asio.running) {
    std::string error;
    if (g_asio.client->Activate(error)) {
      g_asio.running = true;
    } else if (g_asio.errorText[0] == '\0') {
      char name[40];
      SetErrorText(std::string(AsioWrap_ErrorCodeToName(-999, name)) + " (" + error + ")");
    }
  } else if (!start && g_asio.running) {
    g_asio.client->Deactivate();
    g_asio.running = false;
  }
  return g_asio.running;
}

bool AsioWrap_CanSampleRate(int handle, double rate) {
  // With no driver to ask, every rate is accepted. Otherwise the rounding is that of
  // AsioWrap_Open, so both agree.
  if (handle != 0 || !g_asio.loaded) return true;
  return std::lround(rate) == std::lround(g_asio.client->SampleRate());
}

const T_AsioChannelInfo* AsioWrap_GetChannelInfo(int handle, int index, bool isInput) {
  if (handle != 0 || !g_asio.loaded || index < 0) return nullptr;
  T_AsioDriverRecord& r = g_asio.slot.record;
  if (r.inputBuffers + r.outputBuffers > 0) {
    const int count = isInput ? r.inputBuffers : r.outputBuffers;
    if (index >= count) return nullptr;
    // Outputs follow the inputs: with 2 input buffers, output 1 is record 3.
    return &r.channelInfos[isInput ? index : r.inputBuffers + index];
  }
  const auto& ports = isInput ? g_asio.client->CapturePorts() : g_asio.client->PlaybackPorts();
  if (static_cast<size_t>(index) >= ports.size()) return nullptr;
  T_AsioChannelInfo* info = &g_asio.scratch[g_asio.nextScratch];
  g_asio.nextScratch = (g_asio.nextScratch + 1) % 4;
  FillChannelInfo(info, index, isInput, ports[static_cast<size_t>(index)]);
  return info;
}

// Gives the width of the stored sample, not of its valid bits: ASIO_TYPE_INT32_LSB24 yields 32.
int AsioWrap_SampleTypeToBits(int type) {
  switch (type) {
    case 0:
    case 16:
      return 16;
    case 1:
    case 17:
      return 24;
    case 2:
    case 3:
    case 8:
    case 9:
    case 10:
    case 11:
    case 18:
    case 19:
    case 24:
    case 25:
    case 26:
    case 27:
      return 32;
    case 4:
    case 20:
      return 64;
    case 32:
    case 33:
    case 40:
      return 8;
    default:
      return 0;
  }
}

int AsioWrap_GetBitsPerSample(int handle, int index, bool isInput) {
  const T_AsioChannelInfo* info = AsioWrap_GetChannelInfo(handle, index, isInput);
  return info ? AsioWrap_SampleTypeToBits(info->type) : 0;
}

bool AsioWrap_ShowControlPanel(int) {
  return false;  // a JACK server has no control panel of its own
}

// Handle 0 gets the record even when nothing is open. Its buffer pointers may be used only while
// the buffer counts are nonzero.
T_AsioDriverRecord* AsioWrap_GetDriverRecord(int handle) {
  return handle == 0 ? &g_asio.slot.record : nullptr;
}

// Points to the wrapper's own buffer, which the next AsioWrap_Open clears; copy the text to keep
// it.
const char* AsioWrap_GetErrorText() { return g_asio.errorText; }
