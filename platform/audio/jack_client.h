// A client of a JACK server: the analyser's stand-in for an ASIO driver. The server's physical
// capture ports are the driver's input channels and its physical playback ports the output
// channels, in the server's order; our own ports "in_<n>" and "out_<n>" are connected to them when
// the client is activated. JACK then calls OnProcess once a cycle in its own thread.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class TJackClient {
 public:
  // Connects to the server ServerName ("" for the default one) as ClientName; never starts a
  // server. Nothing, with the reason in Error, when no such server answers.
  static std::unique_ptr<TJackClient> Open(const std::string& ServerName,
                                           const std::string& ClientName, std::string& Error);
  ~TJackClient();  // deactivates and leaves the server
  TJackClient(const TJackClient&) = delete;
  TJackClient& operator=(const TJackClient&) = delete;

  uint32_t SampleRate() const;  // frames per second of the server
  uint32_t BufferSize() const;  // frames of one process cycle
  // The server's physical ports that deliver (capture) and take (playback) audio.
  const std::vector<std::string>& CapturePorts() const { return Capture; }
  const std::vector<std::string>& PlaybackPorts() const { return Playback; }

  // Registers Inputs ports "in_1" ... and Outputs ports "out_1" ...; once, before Activate.
  bool RegisterPorts(int Inputs, int Outputs, std::string& Error);
  std::string InputPortName(int Index) const;   // full name ("client:in_1") of an input port
  std::string OutputPortName(int Index) const;  // full name of an output port

  // Starts the process callback and connects in_<n> to the n-th capture port and out_<n> to the
  // n-th playback port (as far as there are such ports). False with the reason in Error.
  bool Activate(std::string& Error);
  void Deactivate();
  // Connects two ports by their full names.
  bool Connect(const std::string& Source, const std::string& Destination, std::string& Error);

  uint32_t LastFrameTime() const;  // frames the server had counted when this cycle began
  // Cycles the server reported as late (xruns) since the client connected: audio of such a cycle
  // may have been lost by any client of the server.
  uint32_t XrunCount() const { return Xruns.load(); }
  uint64_t TimeMicroseconds() const;  // the server's clock
  // The latency range in frames of our first input (Capture) or output (Playback) port.
  uint32_t PortLatency(bool Input) const;

  // Called in JACK's process thread with the cycle's frame count and the buffers of our input
  // ports (to read) and output ports (to fill), in port order.
  std::function<void(uint32_t Frames, const float* const* Inputs, float* const* Outputs)> OnProcess;

 private:
  explicit TJackClient(jack_client_t* Client);
  static int Process(jack_nframes_t Frames, void* Self);
  static int Xrun(void* Self);
  static std::vector<std::string> PhysicalPorts(jack_client_t* Client, unsigned long Flags);

  jack_client_t* Client;
  bool Active = false;
  std::atomic<uint32_t> Xruns{0};
  std::vector<std::string> Capture;
  std::vector<std::string> Playback;
  std::vector<jack_port_t*> InPorts;
  std::vector<jack_port_t*> OutPorts;
  std::vector<const float*> InBuffers;  // filled at each cycle, before OnProcess
  std::vector<float*> OutBuffers;
};

// The names of the JACK servers that answer now: the one that JACK_DEFAULT_SERVER names, else
// "default".
std::vector<std::string> JackServerNames();

}  // namespace platform
