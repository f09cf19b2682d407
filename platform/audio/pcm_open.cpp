/*
 * Opens an ALSA PCM and negotiates its hardware parameters, so that a stream gets either a
 * configured handle or null with the reason. OpenPcm opens the device and passes it to
 * ConfigurePcm. A handle that cannot be configured is closed here, so the caller has to close only
 * what is returned.
 */
#include "pcm_open.h"

#include "capture_stream.h"
#include "pcm_devices.h"
#include "pcm_wait.h"

namespace platform {
namespace {

int ConfigurePcm(snd_pcm_t* Pcm, const TPcmSetup& Setup, snd_pcm_uframes_t& BufferFrames) {
  snd_pcm_hw_params_t* hw;
  snd_pcm_hw_params_alloca(&hw);
  const snd_pcm_format_t format = PcmSampleFormat(Setup.BitsPerSample);
  snd_pcm_uframes_t period = Setup.FramesPerBuffer;
  // The wanted size, which ALSA replaces below with the nearest it offers: 2 periods of 512 frames
  // ask for 1024.
  BufferFrames = static_cast<snd_pcm_uframes_t>(Setup.Periods) * Setup.FramesPerBuffer;
  int dir = 0;
  // The first negative code skips every later step and is what the caller gets; an unknown sample
  // width fails before ALSA is asked.
  int err = format == SND_PCM_FORMAT_UNKNOWN ? -EINVAL : snd_pcm_hw_params_any(Pcm, hw);
  if (err >= 0) err = snd_pcm_hw_params_set_access(Pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
  if (err >= 0) err = snd_pcm_hw_params_set_format(Pcm, hw, format);
  if (err >= 0) err = snd_pcm_hw_params_set_channels(Pcm, hw, Setup.Channels);
  if (err >= 0) err = snd_pcm_hw_params_set_rate_resample(Pcm, hw, 1);
  // The rate must be met exactly, whereas the period and buffer sizes may be rounded.
  if (err >= 0) err = snd_pcm_hw_params_set_rate(Pcm, hw, Setup.SamplesPerSec, 0);
  if (err >= 0) err = snd_pcm_hw_params_set_period_size_near(Pcm, hw, &period, &dir);
  if (err >= 0) err = snd_pcm_hw_params_set_buffer_size_near(Pcm, hw, &BufferFrames);
  if (err >= 0) err = snd_pcm_hw_params(Pcm, hw);
  return err;
}

}  // namespace

snd_pcm_t* OpenPcm(const std::string& PcmName, snd_pcm_stream_t Stream, const TPcmSetup& Setup,
                   snd_pcm_uframes_t& BufferFrames, std::string& Error, int* AlsaCode) {
  const bool capture = Stream == SND_PCM_STREAM_CAPTURE;
  SilenceAlsaDiagnostics();
  snd_pcm_t* pcm = nullptr;
  int err = snd_pcm_open(&pcm, PcmName.c_str(), Stream, SND_PCM_NONBLOCK);
  if (err < 0) {
    Error = AlsaText(std::string("Cannot open ") + (capture ? "capture" : "playback") +
                         " device \"" + PcmName + "\"",
                     err);
  } else if ((err = ConfigurePcm(pcm, Setup, BufferFrames)) < 0) {
    Error = AlsaText(capture ? "Capture format not accepted" : "Playback format not accepted", err);
    snd_pcm_close(pcm);
  }
  if (err >= 0) return pcm;
  if (AlsaCode) *AlsaCode = err;
  return nullptr;
}

}  // namespace platform
