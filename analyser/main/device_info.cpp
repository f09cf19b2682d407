/*
 * Builds a plain text about the audio input and shows it in a message box opened from the help
 * menu. The text starts with the ranges ALSA reports for the configured capture PCM, left out when
 * that PCM can't be queried. Then comes one part chosen by the kind of the configured input, a
 * receiver's control object or the sound device object, and last the two program paths. The text
 * is built afresh from global state at each call, so it can be had without the box.
 */
#include "analyser/main/device_info.h"

#include <alsa/asoundlib.h>

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <cstdio>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/device/device_names.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/window_text.h"
#include "analyser/main/main_menu_items.h"
#include "analyser/main/main_window.h"
#include "analyser/main/startup_state.h"
#include "analyser/receivers/sdr/sdr_receivers.h"
#include "analyser/settings/audio_device_names.h"
#include "analyser/settings/machine_config.h"
#include "platform/audio/pcm_devices.h"

namespace {

// Text beyond 1023 characters is cut off, not overrun. The values go to a C variadic function, so
// a std::string must be passed as c_str() and each number must match its format letter.
std::string Printf(const char* format, auto... values) {
  char text[1024];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

}  // namespace

// Also returns false when a channel or rate query fails. Some fields of the range may have been
// written by then, so use it only after true.
bool GetCaptureHwRange(const std::string& pcm, T_CaptureHwRange* range) {
  platform::SilenceAlsaDiagnostics();
  snd_pcm_t* handle = nullptr;
  // Non-blocking, so a device in use gives an error at once and the caller does not hang waiting
  // for it.
  if (snd_pcm_open(&handle, pcm.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK) < 0)
    return false;
  snd_pcm_hw_params_t* params = nullptr;
  // Allocated on the stack and gone when the function returns, so it needs no free. The same holds
  // for the info block below.
  snd_pcm_hw_params_alloca(&params);
  // Loads the full set of configurations the PCM offers; the limits read after it are therefore
  // those of the device and not of a chosen setup.
  bool ok = snd_pcm_hw_params_any(handle, params) >= 0 &&
            snd_pcm_hw_params_get_channels_min(params, &range->channelsMin) >= 0 &&
            snd_pcm_hw_params_get_channels_max(params, &range->channelsMax) >= 0;
  int dir = 0;
  ok = ok && snd_pcm_hw_params_get_rate_min(params, &range->rateMin, &dir) >= 0 &&
       snd_pcm_hw_params_get_rate_max(params, &range->rateMax, &dir) >= 0;
  // Set before the query, so it stays for a PCM that belongs to no card, where the card number is
  // negative.
  range->card = "(none)";
  snd_pcm_info_t* info = nullptr;
  snd_pcm_info_alloca(&info);
  char* name = nullptr;
  // ALSA allocates the name for the caller, hence the free() below. A failure here leaves the
  // result of the function as it is.
  if (snd_pcm_info(handle, info) >= 0 && snd_pcm_info_get_card(info) >= 0 &&
      snd_card_get_name(snd_pcm_info_get_card(info), &name) >= 0 && name != nullptr) {
    range->card = name;
    free(name);
  }
  snd_pcm_close(handle);
  return ok;
}

std::string SpecMain_AudioDeviceInfoText() {
  std::string text;
  const int id = InputDeviceNameToDeviceID(MConfig.AudioInputDeviceOrDriver);
  std::string error;
  // A negative id is replaced by 0 before the cast, which would otherwise turn it into a huge
  // device number.
  const auto pcm = platform::PcmDeviceName(platform::TPcmDirection::Capture,
                                           static_cast<uint32_t>(id < 0 ? 0 : id), error);
  T_CaptureHwRange range;
  if (pcm && GetCaptureHwRange(*pcm, &range)) {
    text += Printf(
        "Returned by ALSA for device %d (%s) :\n\tCard: %s\n\tChannels: %u..%u\n"
        "\tRates: %u..%u Hz\n",
        id, pcm->c_str(), range.card.c_str(), range.channelsMin, range.channelsMax, range.rateMin,
        range.rateMax);
  }
  text += "Currently opened device...\n";
  // The kind follows from the configured names, not from what is open at the moment.
  const int kind =
      CFG_ClassifyAudioDevice(MConfig.AudioInputDeviceOrDriver, MConfig.AudioInputDriverParamStr);
  const CSound* s = SoundDev;
  // A receiver input whose control object is missing adds nothing; it does not fall through to the
  // sound device part.
  if (kind == AUDIO_DEVICE_PERSEUS) {
    if (const CPerseusCtrl* perseus = SdrReceivers.perseus.get()) {
      text += Printf(
          "\tPERSEUS:\n\tSerial Number:  \t%s\n\tOutput rate: \t%lf samples/sec\n\tLast error "
          "msg: \t%s .",
          perseus->GetSerialNumberText().c_str(), perseus->GetSampleRate(-1),
          perseus->GetLastErrorString().c_str());
    }
  } else if (kind == AUDIO_DEVICE_SDR_IQ) {
    if (CSDR14Ctrl* sdr = SdrReceivers.sdr14.get()) {
      text += Printf(
          "\tSDR-IQ / SDR-14:\n\tSerial Number:  \t%s\n\tADC clock  : \t%lf Hz\n\tOutput rate: "
          "\t%lf samples/sec\n\tLast error msg: \t%s .",
          sdr->GetDeviceInfo().c_str(), sdr->GetClockFrequency(), sdr->GetSampleRate(-1),
          sdr->GetErrorText().c_str());
    }
  } else if (s != nullptr) {
    text += Printf(
        " Input  device : %s\n Output device: %s\n Channels:  \tIn=%d, \tOut=%d\n Samprate:  "
        "\tIn=%ld Hz, \tOut=%ld Hz\n Resolution: \tIn=%d bit, \tOut=%d bit\n Buffers:   "
        "\tIn=%d*%d,  \tOut=%d*%d samples .",
        s->GetStoredInputDeviceName(), s->GetStoredOutputDeviceName(), s->GetInputChannels(),
        s->GetOutputChannels(), static_cast<long>(s->GetInputSampleRate()),
        static_cast<long>(s->GetOutputSampleRate()), s->GetInputBitsPerSample(),
        s->GetOutputBitsPerSample(), s->GetNumInputBuffers(), s->GetInputBufferSize(),
        s->GetNumOutputBuffers(), s->GetOutputBufferSize());
  } else {
    text += "\tSoundcard-device not allocated.";
  }
  text += Printf("\nCurrentWD= %s", StartupState.szStartupDir);
  text += Printf("\nExecPath = %s", StartupState.szProgramPath.c_str());
  return text;
}

void TAudalyx::MI_ASysInfoClick() {
  // open() returns at once, so the box must live on the heap; it deletes itself when closed.
  auto* box = new QMessageBox(QMessageBox::Information, "Audalyx - Audio Device Info",
                              AnalyserTextToQString(SpecMain_AudioDeviceInfoText().c_str()),
                              QMessageBox::Ok, this);
  box->setObjectName("AudioDeviceInfoBox");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
}

void TAudalyx::BuildDeviceInfoItem() {
  AddMenuItem(MI_Help, "MI_ASysInfo", "Audio Device Info", [this] { MI_ASysInfoClick(); });
}
