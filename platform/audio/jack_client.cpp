/*
 * Joins a running JACK server, lists its physical audio ports and passes each process cycle's port
 * buffers to OnProcess. Open creates the object and installs the callbacks, RegisterPorts then
 * fixes the port and buffer vectors, and Activate starts the cycles and makes the connections.
 * Process reads those vectors in JACK's thread without a lock, so they must not change while the
 * client is active. The xrun count is atomic because JACK raises it from a thread of its own.
 */
#include "jack_client.h"

#include <cstdlib>
#include <mutex>

namespace platform {
namespace {

void Quiet(const char*) {}

// JACK prints its own diagnostics to stderr; our callers report failures themselves.
void SilenceJackDiagnostics() {
  // The two handlers are global to the process, not to a client, so one installation serves every
  // later Open, even when several threads open clients at once.
  static std::once_flag once;
  std::call_once(once, [] {
    jack_set_error_function(Quiet);
    jack_set_info_function(Quiet);
  });
}

}  // namespace

std::unique_ptr<TJackClient> TJackClient::Open(const std::string& ServerName,
                                               const std::string& ClientName, std::string& Error) {
  SilenceJackDiagnostics();
  jack_status_t status{};
  // JackServerName tells jack_client_open to read one more variadic argument, the server name; the
  // option and the argument must therefore be given or left out together.
  jack_client_t* client =
      ServerName.empty()
          ? jack_client_open(ClientName.c_str(), JackNoStartServer, &status)
          : jack_client_open(ClientName.c_str(),
                             static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                             &status, ServerName.c_str());
  if (client == nullptr) {
    Error = "No JACK server \"" + (ServerName.empty() ? std::string("default") : ServerName) +
            "\" answers (status 0x" + std::to_string(static_cast<unsigned>(status)) + ")";
    return nullptr;
  }
  std::unique_ptr<TJackClient> self(new TJackClient(client));
  // JACK's notification thread began in jack_client_open, before this object, and learns of it
  // through the server; the release here orders the object before its first increment there.
  self->Xruns.store(0, std::memory_order_release);
  // JACK keeps the bare object pointer, which stays valid because the object is on the heap and
  // cannot be copied. Callbacks have to be set while the client is still inactive.
  jack_set_process_callback(client, &TJackClient::Process, self.get());
  jack_set_xrun_callback(client, &TJackClient::Xrun, self.get());
  return self;
}

// JACK's flags describe a port as the graph sees it: a physical capture port is an output, since
// it delivers samples to clients, and a physical playback port is an input.
TJackClient::TJackClient(jack_client_t* Client)
    : Client(Client),
      Capture(PhysicalPorts(Client, JackPortIsPhysical | JackPortIsOutput)),
      Playback(PhysicalPorts(Client, JackPortIsPhysical | JackPortIsInput)) {}

// Deactivating first ends the process callbacks before the members they use are destroyed.
TJackClient::~TJackClient() {
  Deactivate();
  jack_client_close(Client);
}

std::vector<std::string> TJackClient::PhysicalPorts(jack_client_t* Client, unsigned long Flags) {
  std::vector<std::string> names;
  // The result is null when no port matches, which gives an empty list. The names are copied
  // because the array goes back to JACK here.
  const char** ports = jack_get_ports(Client, nullptr, JACK_DEFAULT_AUDIO_TYPE, Flags);
  for (const char** p = ports; p && *p; ++p) names.emplace_back(*p);
  if (ports) jack_free(ports);
  return names;
}

uint32_t TJackClient::SampleRate() const { return jack_get_sample_rate(Client); }
uint32_t TJackClient::BufferSize() const { return jack_get_buffer_size(Client); }

bool TJackClient::RegisterPorts(int Inputs, int Outputs, std::string& Error) {
  auto add = [&](const char* prefix, unsigned long flags, std::vector<jack_port_t*>& ports) {
    // Numbers start at 1 and follow the ports already held: with two in the vector, the next input
    // is "in_3".
    const std::string name = prefix + std::to_string(ports.size() + 1);
    jack_port_t* port = jack_port_register(Client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);
    if (port == nullptr)
      Error = "JACK refused the port \"" + name + "\"";
    else
      ports.push_back(port);
    return port != nullptr;
  };
  for (int i = 0; i < Inputs; ++i) {
    if (!add("in_", JackPortIsInput, InPorts)) return false;
  }
  for (int i = 0; i < Outputs; ++i) {
    if (!add("out_", JackPortIsOutput, OutPorts)) return false;
  }
  // Sized here, one entry per port, so that Process only overwrites entries and never allocates in
  // the realtime thread.
  InBuffers.assign(InPorts.size(), nullptr);
  OutBuffers.assign(OutPorts.size(), nullptr);
  return true;
}

std::string TJackClient::InputPortName(int Index) const {
  return jack_port_name(InPorts.at(static_cast<size_t>(Index)));
}

std::string TJackClient::OutputPortName(int Index) const {
  return jack_port_name(OutPorts.at(static_cast<size_t>(Index)));
}

bool TJackClient::Activate(std::string& Error) {
  if (Active) return true;
  if (jack_activate(Client) != 0) {
    Error = "JACK refused to activate the client";
    return false;
  }
  // Connections come after activation because JACK refuses to connect ports of an inactive client.
  Active = true;
  // The shorter list sets the limit: with three input ports and two capture ports, in_3 stays
  // unconnected.
  for (size_t i = 0; i < InPorts.size() && i < Capture.size(); ++i) {
    if (!Connect(Capture[i], jack_port_name(InPorts[i]), Error)) return false;
  }
  for (size_t i = 0; i < OutPorts.size() && i < Playback.size(); ++i) {
    if (!Connect(jack_port_name(OutPorts[i]), Playback[i], Error)) return false;
  }
  return true;
}

void TJackClient::Deactivate() {
  if (Active) jack_deactivate(Client);
  Active = false;
}

bool TJackClient::Connect(const std::string& Source, const std::string& Destination,
                          std::string& Error) {
  const int err = jack_connect(Client, Source.c_str(), Destination.c_str());
  // EEXIST means the two ports are connected already, which is the state asked for.
  if (err != 0 && err != EEXIST) {
    Error = "JACK cannot connect " + Source + " to " + Destination;
    return false;
  }
  return true;
}

uint32_t TJackClient::LastFrameTime() const { return jack_last_frame_time(Client); }
uint64_t TJackClient::TimeMicroseconds() const { return jack_get_time(); }

uint32_t TJackClient::PortLatency(bool Input) const {
  const auto& ports = Input ? InPorts : OutPorts;
  // Without a port in that direction there is nothing to ask JACK about, so the latency is 0.
  // Otherwise the upper end of the first port's range is returned.
  if (ports.empty()) return 0;
  jack_latency_range_t range{};
  jack_port_get_latency_range(ports[0], Input ? JackCaptureLatency : JackPlaybackLatency, &range);
  return range.max;
}

int TJackClient::Xrun(void* Self) {
  static_cast<TJackClient*>(Self)->Xruns.fetch_add(1);
  return 0;
}

// Buffer pointers are fetched anew in every cycle, since JACK does not promise that they stay the
// same from one cycle to the next.
int TJackClient::Process(jack_nframes_t Frames, void* Self) {
  auto* self = static_cast<TJackClient*>(Self);
  for (size_t i = 0; i < self->InPorts.size(); ++i) {
    self->InBuffers[i] = static_cast<const float*>(jack_port_get_buffer(self->InPorts[i], Frames));
  }
  for (size_t i = 0; i < self->OutPorts.size(); ++i) {
    self->OutBuffers[i] = static_cast<float*>(jack_port_get_buffer(self->OutPorts[i], Frames));
  }
  if (self->OnProcess) self->OnProcess(Frames, self->InBuffers.data(), self->OutBuffers.data());
  return 0;
}

std::vector<std::string> JackServerNames() {
  const char* named = std::getenv("JACK_DEFAULT_SERVER");
  const std::string server = named && *named ? named : "default";
  std::string error;
  std::vector<std::string> names;
  // The temporary client is destroyed at the end of this condition, so the probe leaves the server
  // at once. The result holds one name or none.
  if (TJackClient::Open(server, "probe", error)) names.push_back(server);
  return names;
}

}  // namespace platform
