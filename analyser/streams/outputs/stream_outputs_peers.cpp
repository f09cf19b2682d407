/*
 * Fills the SOUND_Peers function table so that the recorder's calls reach the two stream objects
 * in StreamOutputs_State. Both write entries pass through one helper and differ only in the object
 * they hand over. The lambdas capture nothing and look the shared state up at each call, so they
 * hold no pointer that could go stale.
 */
#include "analyser/streams/outputs/stream_outputs_peers.h"

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/outputs/stream_out.h"
#include "analyser/streams/outputs/stream_outputs_state.h"

namespace {

int Write(C_VorbisFileIO& stream, const float* samples, int points, int channels,
          const T_ChunkInfo* ci) {
  // The caller's block header is const, so the counts go into a copy. ci is dereferenced without a
  // test and must not be null.
  T_ChunkInfo info = *ci;
  info.NrSamplePoints = static_cast<uint32_t>(points);
  info.NrChannels = channels;
  // Zero and negative results both become 0.
  return stream.WriteSamples(samples, &info) > 0 ? 1 : 0;
}

}  // namespace

void StreamOutputs_RegisterWithPeers() {
  SOUND_Peers.StreamServerIsOpen = [] { return StreamOutputs_State.feed.IsOutputOpen(); };
  SOUND_Peers.StreamServerWrite = [](const float* samples, int points, int channels,
                                     const T_ChunkInfo* ci) {
    return Write(StreamOutputs_State.feed, samples, points, channels, ci);
  };
  SOUND_Peers.StreamOutIsOpen = [] { return StreamOutputs_State.client.IsOutputOpen(); };
  SOUND_Peers.StreamOutWrite = [](const float* samples, int points, int channels,
                                  const T_ChunkInfo* ci) {
    return Write(StreamOutputs_State.client, samples, points, channels, ci);
  };
  SOUND_Peers.StreamOutParameter10 = [] {
    // A running client without a connection (lost, or its first open failed and left no
    // context) is reconnected by the recorder's countdown; the server alone never starts it.
    if ((UConfig.WebStreams.Options & 0x01) == 0) return 0;
    return StreamOutputs_State.client.GetParameterByID(10) != 0 ? 1 : 0;
  };
  SOUND_Peers.StreamOutErrorText = [] { return StreamOutputs_State.client.GetLastErrorText(); };
  SOUND_Peers.StreamOutStart = [] { StreamOut_Start(); };
}
