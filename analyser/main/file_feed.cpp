/*
 * Copies blocks of the analysed file into the input buffers of the FFT until the wanted stretch is
 * there, the time is used up or the file gives no more. Each pass measures what channel 0's buffer
 * holds, reads one block, updates the file position and the GPS track, and writes the block to one
 * or two buffers. When a read yields nothing, the playlist moves on, starts again or the input is
 * closed. Progress is kept in the global Analysis state, and the blocks pass through a static
 * array shared by all calls.
 */
#include "analyser/main/file_feed.h"

#include <algorithm>

#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/clock.h"
#include "analyser/common/debug_breakpoint.h"
#include "analyser/main/analysis_input.h"
#include "analyser/main/analysis_input_buffers.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/command_line.h"
#include "analyser/main/status_icons.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/files/wave_io.h"

namespace {

// Also the size of the static arrays, so no read may ask for more. With I/Q pairs it is 2048
// frames.
constexpr int kReadValues = 4096;
constexpr int kInvertQ = 0x2;  // WaveAnalysisOptions: negate every Q value

// Channels fed, and whether channels 0 and 1 take I/Q pairs.
int FedChannels(bool* complex) {
  const int fileChannels = SoundModule.InputFile.GetNrChannels();
  const T_FftConfig& fft = UConfig.Fft[0];
  *complex = fft.Params[0].ComplexFFT == 2;
  // Two file channels make one pair, so a stereo file feeds one channel. The lower limit keeps a
  // mono file, 1 / 2 = 0, at one.
  if (*complex) return std::clamp(fileChannels / 2, 1, 4);
  if (fileChannels > 1 && fft.ConnectSpectrumCh2To != 0) return std::clamp(fileChannels, 1, 4);
  return 1;
}

// The map program's track follows the positions recorded with the file's blocks.
void SendTrackPoint(const T_ChunkInfo& info) {
  // A position is sent once per update count, however many blocks carry it.
  if (!(UConfig.Gps.Options & 0x40) || info.GpsUpdateCount == Analysis.iLastGpsUpdate) return;
  Analysis.iLastGpsUpdate = info.GpsUpdateCount;
  char command[200];
  SendGpsTrackPoint(info.GpsLatDeg, info.GpsLonDeg, info.GpsMASL, info.GpsVelKmh, command,
                    sizeof command);
}

// Tries the next entry, then with repeat on the list from its start, which also covers a next
// entry that does not open. If neither works the input is closed and the file no longer counts as
// running.
bool EndOfFile() {
  T_AnalysisState& s = Analysis;
  bool ok = false;
  if (AudioPlaylist.CurrentIndex + 1 < AudioPlaylist.Count)
    ok = PlayNextListEntry(&AudioPlaylist, FILE_INPUT_ANALYSE) != 0;
  if (!ok && s.fRepeat) ok = RestartPlaylist();
  s.fFileRunning = ok ? 1 : 0;
  if (!ok) CloseAnalysedInput(nullptr);
  return ok;
}

}  // namespace

bool FeedFftInputFromFile(int64_t startIndex, int neededFrames, int framesPerRead) {
  T_AnalysisState& s = Analysis;
  T_ChunkInfo info;
  ChunkInfo_Init(&info);
  int64_t stopwatch = 0;
  TIM_StartStopwatch(&stopwatch);
  bool complex = false;
  const int fed = FedChannels(&complex);
  T_BigBuffer* first = AnalyserInputBuffer(0);
  // A buffer smaller than neededFrames could not reach the wanted length however much is read, as
  // old samples drop out.
  if (first && BigBuf_GetLengthInFrames(first) < neededFrames) BigBuf_Resize(first, neededFrames);
  bool result = false;
  static float values[2][kReadValues];
  for (;;) {
    first = AnalyserInputBuffer(0);
    if (first == nullptr) {
      DEBUG_Breakpoint();
      return false;
    }
    T_BigBufStatus st{};
    if (!BigBuf_GetStatus(first, &st) || st.ValuesPerFrame < 1) return false;
    const int c = st.ValuesPerFrame;
    // The indices count values, so both differences are divided by the values per frame. With
    // pairs, oldest 0, newest 10000 and start 4000 there are min(5000, 3000) = 3000 frames. The
    // first term leaves out what the buffer no longer holds.
    const int64_t available =
        std::min((st.NewestIndex - st.OldestIndex) / c, (st.NewestIndex - startIndex) / c);
    if (available >= neededFrames) return true;
    const int n = std::min(framesPerRead * c, kReadValues);
    const int options = complex ? WAVE_READ_PAIRS : 0;
    const int got =
        SoundModule.InputFile.ReadSampleBlocks(options, n, values[0], fed > 1 ? values[1] : nullptr,
                                               &info, s.szComment, sizeof s.szComment);
    if (got > 0) {
      result = true;
      s.fFileRunning = 1;
      if (complex && (UConfig.WaveAnalysis.WaveAnalysisOptions & kInvertQ))
        for (int i = 1; i < got; i += 2) values[0][i] = -values[0][i];
      const double rate = info.PrecSamplingRate;
      // Without a usable rate the last position and length stay, and nothing is divided by zero.
      if (rate >= 1) {
        s.iFilePosition_s = static_cast<int>(SoundModule.InputFile.GetParameterByID(4) / rate);
        s.iFileLength_s = static_cast<int>(SoundModule.InputFile.GetParameterByID(5) / rate);
      }
      SendTrackPoint(info);
      // Counted in points, not values: 4096 values of pairs are 2048 points.
      info.NrSamplePoints = static_cast<uint32_t>(complex ? got / 2 : got);
      // There are two value arrays, so a count of 3 or 4 still fills two buffers.
      for (int k = 0; k < std::min(fed, 2); ++k) {
        BigBuf_WriteSamples(AnalyserInputBuffer(k),
                            complex ? BIGBUF_PART_INTERLEAVED : BIGBUF_PART_FIRST, values[k], got,
                            &info);
      }
    } else {
      EndOfFile();  // the next entry (or the list again) is read from the next call on
      return result;
    }
    // Tested after the write, so a call gets one block in even when that read alone takes more
    // than 20 ms. A short read ends the call too.
    if (TIM_ReadStopwatch_ms(&stopwatch) > 20 || !SoundModule.InputFile.IsInputOpen() ||
        s.fPlaybackPaused || n <= 0 || got != n) {
      return result;
    }
  }
}
