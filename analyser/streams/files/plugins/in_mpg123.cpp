// The station's MP3 input plug-in: decodes MP3 files with libmpg123 in a thread of its own and
// hands the PCM (16-bit) to the host's output module, retrying writes the ring refuses, as
// plug-ins do. The install puts it into the plug-in folder; the user enables it in "WA Plugins".
#include <mpg123.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "analyser/streams/files/wph_plugin_abi.h"

namespace {

WPH_InModule g_module{};
std::thread g_decoder;
std::atomic<bool> g_stop{false};
std::atomic<bool> g_paused{false};
std::atomic<int> g_lengthMs{0};
std::string g_title = "MPEG audio";  // the name of the file playing, without its folder

void Decode(std::string file) {
  mpg123_handle* h = mpg123_new(nullptr, nullptr);
  if (h == nullptr) return;
  mpg123_format_none(h);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
    mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_open(h, file.c_str()) == MPG123_OK &&
      mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK) {
    mpg123_scan(h);
    const off_t length = mpg123_length(h);
    if (length > 0) g_lengthMs = static_cast<int>(length * 1000 / rate);
    g_module.outMod->Open(static_cast<int>(rate), channels, 16, 0, 0);
    std::vector<unsigned char> buffer(8192);
    for (size_t got = 0; !g_stop;) {
      const int result = mpg123_read(h, buffer.data(), buffer.size(), &got);
      if (got > 0) {
        while (!g_stop && g_module.outMod->Write(reinterpret_cast<char*>(buffer.data()),
                                                 static_cast<int>(got)) != 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
      }
      if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
    if (!g_stop) g_module.host->PostEndOfFile(g_module.host);
  }
  mpg123_close(h);
  mpg123_delete(h);
}

void Nothing() {}
void NothingWith(void*) {}
void Init() { mpg123_init(); }
void Quit() { mpg123_exit(); }
void Stop() {
  g_stop = true;
  if (g_decoder.joinable()) g_decoder.join();
  g_module.outMod->Close();
}
int Play(const char* file) {
  Stop();
  g_stop = false;
  g_lengthMs = 0;
  const std::string name(file);
  g_title = name.substr(name.find_last_of('/') + 1);
  g_decoder = std::thread(Decode, name);
  return 0;
}
int IsOurFile(const char*) { return 0; }
void GetFileInfo(const char*, char* title, int* lengthMs) {
  if (title != nullptr) std::strcpy(title, g_title.c_str());
  if (lengthMs != nullptr) *lengthMs = g_lengthMs;
}
int GetLength() {
  // The length is known once the decoder scanned the file.
  for (int i = 0; i < 200 && g_lengthMs == 0 && g_decoder.joinable(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return g_lengthMs;
}
void Pause() { g_paused = true; }
void UnPause() { g_paused = false; }
int IsPaused() { return g_paused ? 1 : 0; }

}  // namespace

extern "C" __attribute__((visibility("default"))) WPH_InModule* winampGetInModule2() {
  g_module.version = WPH_IN_VERSION | 0x0F000000;  // bits above the low 24 are the plug-in's
  g_module.description = "MPEG audio decoder (libmpg123)";
  g_module.fileExtensions = "mp3;mp2\0MPEG audio files\0";
  g_module.usesOutputPlug = 1;
  g_module.Config = NothingWith;
  g_module.About = NothingWith;
  g_module.Init = Init;
  g_module.Quit = Quit;
  g_module.GetFileInfo = GetFileInfo;
  g_module.IsOurFile = IsOurFile;
  g_module.Play = Play;
  g_module.Pause = Pause;
  g_module.UnPause = UnPause;
  g_module.IsPaused = IsPaused;
  g_module.Stop = Stop;
  g_module.GetLength = GetLength;
  return &g_module;
}
