/*
 * Decodes an audio file through an input plug-in and hands out the PCM that the plug-in writes
 * into the host's ring. InOpen chooses and starts the plug-in, waits for it to announce a format
 * and copies that format here; ReadRawBytes then drains the ring in whole frames until the end
 * flag is set and less than a frame is left. The ring, the flags and the format live in the shared
 * WPH_State, so two objects cannot decode side by side. CloseFile stops the plug-in but leaves its
 * library loaded.
 */
#include "analyser/streams/files/wph_io_plugin.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "analyser/common/safe_string.h"
#include "analyser/streams/files/wph_host.h"

C_WPH_IO_Plugin::~C_WPH_IO_Plugin() { CloseFile(); }

int C_WPH_IO_Plugin::BytesPerFrame() const {
  // Bits round up to whole bytes: 12-bit stereo gives 2 * ((12 + 7) / 8) = 4. The floor of 1 keeps
  // ReadRawBytes from dividing by zero.
  return std::max(channels_ * ((bitsPerSample_ + 7) / 8), 1);
}

int C_WPH_IO_Plugin::InOpen(const char* fileName) {
  CloseFile();
  SafeStrCopy(fileName_, fileName != nullptr ? fileName : "", sizeof fileName_);
  errorText_[0] = '\0';
  pluginNotEnabled_ = false;
  T_WphState& s = WPH_State;
  if (s.tableReady != WPH_TABLE_READY || !s.hostReady) {
    SafeStrCopy(errorText_, "WPH: no plug-ins", sizeof errorText_);
    return 0;
  }
  const char* dot = std::strrchr(fileName_, '.');
  const char* extension = dot != nullptr ? dot + 1 : "";
  T_WphPlugin* plugin = WPH_FindPluginForExtension(extension);
  // An extension that no enabled plug-in claims, or a name without a dot, goes to the plug-in for
  // mp3.
  if (plugin == nullptr) plugin = WPH_FindPluginForExtension("mp3");
  if (plugin == nullptr) {
    const T_WphPlugin* off = WPH_FindDisabledPluginForExtension(extension);
    if (off == nullptr) off = WPH_FindDisabledPluginForExtension("mp3");
    pluginNotEnabled_ = off != nullptr;
    if (off != nullptr) {
      std::snprintf(errorText_, sizeof errorText_,
                    "%s is not enabled: Options > Winamp plugins (AllowedWinampPlugins)",
                    off->fileName);
    } else {
      SafeStrCopy(errorText_, "WPH: no plug-in for this file", sizeof errorText_);
    }
    return 0;
  }
  if (plugin->library == nullptr && WPH_LoadInputPlugin(plugin->fileName, &plugin) != 0) {
    WPH_UnloadInputPlugin(plugin);
  }
  if (plugin->library == nullptr || plugin->module == nullptr) {
    SafeStrCopy(errorText_, "WPH: plug-in not loaded", sizeof errorText_);
    return 0;
  }
  WPH_InModule* module = plugin->module;
  s.current = plugin;
  if (module->IsOurFile != nullptr) module->IsOurFile(fileName_);
  // Flags and ring are reset before Play, because the plug-in's thread may announce its format and
  // write at once; a later reset could wipe that out.
  s.opened.store(0, std::memory_order_release);
  s.endOfFile.store(0, std::memory_order_release);
  WPH_RingClear();
  const int result = module->Play(fileName_);
  if (result != 0) {
    std::snprintf(errorText_, sizeof errorText_, "WPH: Play() failed with result %d ?!", result);
    return 0;
  }
  for (int step = 0; step < 200 && s.opened.load(std::memory_order_acquire) == 0; ++step) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (s.opened.load(std::memory_order_acquire) == 0) {
    // A format of an earlier file would turn this one into noise.
    if (module->Stop != nullptr) module->Stop();
    SafeStrCopy(errorText_, "WPH: the plug-in opened no output within 2 s", sizeof errorText_);
    return 0;
  }
  sampleRate_ = s.rate.load();
  channels_ = s.channels.load();
  bitsPerSample_ = s.bits.load();
  plugin_ = plugin;
  inputOpen_ = 1;
  pointsRead_ = 0;
  // GetLength gives milliseconds: 180000 at 44100 Hz are about 7.9 million points.
  totalPoints_ = module->GetLength != nullptr
                     ? static_cast<int64_t>(module->GetLength() * 0.001 * sampleRate_)
                     : 0;
  return 1;
}

int C_WPH_IO_Plugin::ReadRawBytes(uint8_t* buffer, int count) {
  if (!inputOpen_ || plugin_ == nullptr || plugin_->library == nullptr) return -1;
  WPH_InModule* module = plugin_->module;
  // A paused plug-in would add nothing to the ring, and the caller would get 0 again and again.
  if (module->IsPaused != nullptr && module->IsPaused() && module->UnPause != nullptr) {
    module->UnPause();
  }
  // The end flag first: bytes written before it are in the ring when it is seen.
  const bool ended = WPH_State.endOfFile.load(std::memory_order_acquire) != 0;
  const int frame = BytesPerFrame();
  const uint32_t held = WPH_RingFill();
  // Rounds down to whole frames: with 10 bytes held, a count of 7 and 4-byte frames, 4 bytes are
  // taken. A negative count acts as 0.
  const int take =
      static_cast<int>(std::min<uint32_t>(held, static_cast<uint32_t>(std::max(count, 0)))) /
      frame * frame;
  // After the end, a leftover shorter than a frame is given up. A count below one frame still
  // gives 0 while a whole frame is held.
  if (take <= 0) return ended && held < static_cast<uint32_t>(frame) ? -1 : 0;
  WPH_RingTake(buffer, static_cast<uint32_t>(take));
  pointsRead_ += take / frame;
  return take;
}

int C_WPH_IO_Plugin::CloseFile() {
  // Makes a second call harmless, so InOpen and the destructor can call this without a check.
  if (!inputOpen_) return 0;
  if (plugin_ != nullptr && plugin_->library != nullptr && plugin_->module->Stop != nullptr) {
    plugin_->module->Stop();
  }
  inputOpen_ = 0;
  return 1;
}

void C_WPH_IO_Plugin::GetSampleFormat(int* bytes, int* flags) const {
  if (bytes != nullptr) *bytes = (bitsPerSample_ + 7) / 8;
  if (flags != nullptr) *flags = 0;
}

double C_WPH_IO_Plugin::GetCurrentTimeInFile() const {
  // Counts the points handed to the caller, not those decoded ahead into the ring: 22050 points at
  // 44100 Hz are 0.5 s.
  return sampleRate_ > 0.0 ? pointsRead_ / sampleRate_ : 0.0;
}

int C_WPH_IO_Plugin::GetParameterByID(int id) const {
  switch (id) {
    case 1:
      return 5;
    case 2:
    case 10:
    case 20:
    case 21:
      return 0;
    case 3:
      return channels_;
    case 4:
      return static_cast<int>(pointsRead_);
    case 5:
      return static_cast<int>(totalPoints_);
    case 6:
      return 2;
    default:
      return -1;
  }
}
