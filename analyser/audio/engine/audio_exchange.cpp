// The main timer's services of the audio exchange: the UDP audio socket, the consumed input file
// and the produced output file.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analyser/audio/engine/audio_settings.h"
#include "analyser/audio/engine/sound_peers.h"
#include "analyser/audio/engine/sound_predicates.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/settings/settings_command.h"
#include "analyser/settings/user_config.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace {

constexpr int kDatagramBuffer = 262144;
constexpr double kSocketRetrySeconds = 60.0;

T_AudioSettingsState& A() { return SoundModule.Audio; }

bool Printable(const char* command) { return static_cast<unsigned char>(command[0]) > ' '; }

void OpenSocket() {
  T_AudioSettingsState& a = A();
  const double now = TIM_GetCurrentUnixDateAndTime();
  if (SoundModule.AudioMsgSocketState == -1 && now < a.SocketRetryTime) return;
  namespace net = platform::net;
  const int s = net::create_socket(net::SocketType::datagram);
  if (s == net::kInvalidSocket) {
    SoundModule.AudioMsgSocketState = -1;
    a.SocketRetryTime = now + kSocketRetrySeconds;  // tried again each minute
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Could not create UDP socket (%s)",
                            std::strerror(errno));
    return;
  }
  SoundModule.AudioMsgSocket = s;
  SoundModule.AudioMsgSocketState = 1;
  ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                          "Created UDP socket to send and receive audio packets .");
  if (!net::set_non_blocking(s, true)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                            "Failed to make the UDP socket non-blocking.");
  }
  const net::Ipv4Address any{0, 0, 0, 0};
  if (!net::bind_socket(s, &any, static_cast<uint16_t>(UConfig.AudioViaIp.RcvFromPort))) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "Failed to 'bind' UDP socket: %s.",
                            std::strerror(errno));
  }
}

void ReceiveDatagrams() {
  T_AudioSettingsState& a = A();
  std::vector<uint8_t> buffer(kDatagramBuffer);
  in_addr wanted{};
  const bool filter = inet_pton(AF_INET, UConfig.AudioViaIp.RcvFromIp, &wanted) == 1;
  for (int i = 0; i < 100; ++i) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const long got =
        recvfrom(SoundModule.AudioMsgSocket, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                 reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK && a.ReceiveErrors++ < 15) {
        ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0, "UDP client: Error in rcvfrom: \"%s\"",
                                std::strerror(errno));
      }
      return;
    }
    if (got > kDatagramBuffer) {
      if (!a.LargeDatagramLogged)
        ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1.0,
                                "UDP client: received a too large datagram");
      a.LargeDatagramLogged = true;
      continue;
    }
    if (filter && from.sin_addr.s_addr != wanted.s_addr) continue;
    if (got > 144) AudioMsg_CheckAndEnter(buffer.data(), static_cast<int>(got));
  }
}

// Deletes the consumed file, but only a regular file (never what a link points to).
void DeleteConsumed(const char* path) {
  struct stat st {};
  if (lstat(path, &st) == 0 && S_ISREG(st.st_mode) && unlink(path) != 0)
    A().FileExchangeError = errno;
}

}  // namespace

void ServiceAudioMessageSocket() {
  const int options = UConfig.AudioViaIp.Options;
  if ((options & 3) != 0) {
    if (SoundModule.AudioMsgSocketState != 1) OpenSocket();
    if (SoundModule.AudioMsgSocketState == 1 && (options & 1) != 0) ReceiveDatagrams();
  } else if (SoundModule.AudioMsgSocketState == 1) {
    platform::net::close_socket(SoundModule.AudioMsgSocket);
    SoundModule.AudioMsgSocket = platform::net::kInvalidSocket;
    SoundModule.AudioMsgSocketState = 0;
  }
}

bool ServiceAudioFileInput() {
  T_AudioSettingsState& a = A();
  const T_AudioFileIoConfig& c = UConfig.AudioFileIo;
  if (c.ConsADCactive == 0) return true;
  char path[512];
  ResolveDataFileName(c.ConsADCfile, path, sizeof path);
  C_AnyAudioFileIO& reader = a.ExchangeReader;
  if (reader.IsInputOpen() == 0) {
    if (!a.ConsumerCommandRun && Printable(c.CmdToStartADCfile)) {
      a.ConsumerCommandRun = true;
      SoundModule.AdcFileConsumerStarted.store(1);
      CFG_RunSettingsCommand(c.CmdToStartADCfile);
    }
    if (reader.InOpen(path, 0, 2, nullptr, 0) == 0) {
      a.FileExchangeError = 2169;
    } else if (a.FileExchangeError == 2169) {
      a.FileExchangeError = 0;
    }
  }
  CSoundUpsamplingBuffer& fifo = SoundModule.Chain.AudioMsgInput;
  for (int pass = 0;
       pass < 4 && reader.IsInputOpen() != 0 && SoundModule.Thread.Suspended.load() == 0; ++pass) {
    const int channels = std::max(reader.GetNrChannels(), 1);
    const int space = std::min(fifo.GetFreeSpace(), 16384);
    if (space < 1) return false;
    std::vector<float> left(static_cast<size_t>(space)), right(static_cast<size_t>(space));
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    const int got = reader.ReadSampleBlocks(0, space, left.data(),
                                            channels > 1 ? right.data() : nullptr, &ci, nullptr, 0);
    if (got < 0) {
      a.FileExchangeError = 2169;
      break;
    }
    if (got == 0) {
      reader.CloseFile("consumed");
      DeleteConsumed(path);
      break;
    }
    std::vector<float> frames(static_cast<size_t>(got) * channels);
    for (int i = 0; i < got; ++i) {
      frames[static_cast<size_t>(i) * channels] = left[static_cast<size_t>(i)];
      if (channels > 1)
        frames[static_cast<size_t>(i) * channels + 1] = right[static_cast<size_t>(i)];
    }
    ci.NrSamplePoints = static_cast<uint32_t>(got);
    ci.NrChannels = channels;
    AudioMsg_EnterFrames(frames.data(), got, channels, &ci);
  }
  return true;
}

void ServiceAudioFileOutput() {
  T_AudioSettingsState& a = A();
  const T_AudioFileIoConfig& c = UConfig.AudioFileIo;
  if (c.ProdDACactive == 0) return;
  if (!a.ProducerCommandRun && Printable(c.CmdToStartDACfile)) {
    a.ProducerCommandRun = true;
    SoundModule.DacFileProducerStarted.store(1);
    CFG_RunSettingsCommand(c.CmdToStartDACfile);
  }
  char path[512];
  ResolveDataFileName(c.ProdDACfile, path, sizeof path);
  char temporary[512];
  ResolveDataFileName(GetProducerTempFileName(c.ProdDACfile), temporary, sizeof temporary);
  C_AnyAudioFileIO& writer = a.ExchangeWriter;
  CSoundDecimatingBuffer& dac = SoundModule.Chain.DacOutputBuffer;
  const int values = std::max(dac.GetComponentsPerPoint(), 1);
  if (writer.IsOutputOpen() == 0) {
    T_ChunkInfo first;
    ChunkInfo_Init(&first);
    first.PrecSamplingRate = dac.GetOutputSampleRate();
    if (writer.OutOpen(temporary, 0, 2, 0, 16, values, &first, 0.0, 0) == 0) {
      a.FileExchangeError = 2169;
      return;
    }
    a.ExchangeBytesWritten = 0;
  }
  std::vector<float> block(static_cast<size_t>(16384) * values);
  for (int pass = 0; pass < 9; ++pass) {
    const int64_t start = a.ExchangeReadIndex;
    T_ChunkInfo ci;
    ChunkInfo_Init(&ci);
    int points = dac.GetSamples(16384, &a.ExchangeReadIndex, block.data(), nullptr, &ci);
    if (points < 0) break;
    if (points == 0) continue;
    const int bytesPerPoint = values * 2;
    if (c.MaxServerFileSizeKb > 0) {
      const int64_t room =
          (static_cast<int64_t>(c.MaxServerFileSizeKb) * 1024 - a.ExchangeBytesWritten) /
          bytesPerPoint;
      if (room <= 0) {
        a.ExchangeReadIndex = start;
        a.FileExchangeError = 2167;
        break;
      }
      if (points > room) {
        a.ExchangeReadIndex = start + room;
        points = static_cast<int>(room);
      }
    }
    ci.NrSamplePoints = static_cast<uint32_t>(points);
    ci.NrChannels = values;
    if (writer.WriteSamples(block.data(), &ci, nullptr) < 0) {
      a.ExchangeReadIndex = start;
      break;
    }
    a.ExchangeBytesWritten += static_cast<int64_t>(points) * bytesPerPoint;
    if (a.FileExchangeError == 2167) a.FileExchangeError = 0;
  }
  struct stat st {};
  if (a.ExchangeBytesWritten > 15 && stat(path, &st) != 0) {
    writer.CloseFile("handed over");
    // rename(2) replaces nothing the consumer has not taken: the final name is free here.
    if (std::rename(temporary, path) != 0) a.FileExchangeError = errno;
  }
}
