/*
 * Builds the numbered list of PCM devices for one direction and turns a device number into an ALSA
 * name. The list starts with "default" and continues card by card in ALSA's order, and a device's
 * position in it is its number. Nothing is cached: each lookup of a hardware number walks the
 * cards again, so numbers can shift when a card comes or goes.
 */
#include "pcm_devices.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace platform {
namespace {

constexpr uint32_t WaveMapper = 0xFFFFFFFFu;

void QuietHandler(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_stream_t AlsaStream(TPcmDirection Direction) {
  return Direction == TPcmDirection::Capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK;
}

// The devices of one card that serve the direction, as "plughw" names.
void AddCardDevices(int Card, TPcmDirection Direction, std::vector<TPcmDevice>& Devices) {
  snd_ctl_t* ctl = nullptr;
  const std::string hw = "hw:" + std::to_string(Card);
  if (snd_ctl_open(&ctl, hw.c_str(), 0) < 0) return;
  snd_ctl_card_info_t* cardInfo;
  snd_ctl_card_info_alloca(&cardInfo);
  if (snd_ctl_card_info(ctl, cardInfo) < 0) {
    snd_ctl_close(ctl);
    return;
  }
  const std::string cardId = snd_ctl_card_info_get_id(cardInfo);
  const std::string cardName = snd_ctl_card_info_get_name(cardInfo);
  snd_pcm_info_t* pcmInfo;
  snd_pcm_info_alloca(&pcmInfo);
  // ALSA's iteration starts from -1 and sets the number back to -1 after the last device.
  int device = -1;
  while (snd_ctl_pcm_next_device(ctl, &device) >= 0 && device >= 0) {
    snd_pcm_info_set_device(pcmInfo, static_cast<unsigned>(device));
    snd_pcm_info_set_subdevice(pcmInfo, 0);
    snd_pcm_info_set_stream(pcmInfo, AlsaStream(Direction));
    if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;  // serves only the other direction
    // Device 0 of a card with the id "PCH" becomes "plughw:CARD=PCH,DEV=0"; the plug layer
    // converts formats and rates the hardware lacks.
    Devices.push_back({"plughw:CARD=" + cardId + ",DEV=" + std::to_string(device),
                       cardName + ": " + snd_pcm_info_get_name(pcmInfo)});
  }
  snd_ctl_close(ctl);
}

}  // namespace

void SilenceAlsaDiagnostics() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(QuietHandler); });
}

std::vector<TPcmDevice> PcmDevices(TPcmDirection Direction) {
  SilenceAlsaDiagnostics();
  std::vector<TPcmDevice> devices{{"default", Direction == TPcmDirection::Capture
                                                  ? "Default capture device"
                                                  : "Default playback device"}};
  int card = -1;
  while (snd_card_next(&card) >= 0 && card >= 0) AddCardDevices(card, Direction, devices);
  return devices;
}

std::optional<std::string> PcmDeviceName(TPcmDirection Direction, uint32_t DeviceNumber,
                                         std::string& Error) {
  // Answered without touching a card.
  if (DeviceNumber == 0 || DeviceNumber == WaveMapper) return std::string("default");
  const auto devices = PcmDevices(Direction);
  // With three entries, numbers 0 to 2 are valid and 3 is refused with "(3 found)", a count that
  // includes the default entry.
  if (DeviceNumber < devices.size()) return devices[DeviceNumber].PcmName;
  Error = std::string(Direction == TPcmDirection::Capture ? "No capture" : "No playback") +
          " device number " + std::to_string(DeviceNumber) + " (" + std::to_string(devices.size()) +
          " found)";
  return std::nullopt;
}

}  // namespace platform
