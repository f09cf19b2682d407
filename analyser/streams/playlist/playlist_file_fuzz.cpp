// libFuzzer target of the ".m3u" playlist files the analyser loads (written by other players or
// by hand): the input is loaded as a playlist, which must keep its count and current index within
// the list and every entry terminated; the list saved and loaded again must hold the same entries.
// Built with clang by scripts/fuzz.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analyser/streams/playlist/audio_playlist.h"
#include "platform/files/fuzz_input.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireSound(const T_AudioPlaylist& playlist) {
  Require(playlist.Count >= 0 && playlist.Count <= PLAYLIST_ENTRIES);
  Require(playlist.CurrentIndex >= 0 && playlist.CurrentIndex <= PLAYLIST_ENTRIES);
  for (const auto& entry : playlist.Entries)
    Require(std::memchr(entry, '\0', sizeof entry) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static T_AudioPlaylist loaded, again;  // 260 KB each: not on the stack
  const std::string path = platform::files::write_fuzz_input("list.m3u", data, size);
  std::memset(&loaded, 0, sizeof loaded);
  Playlist_LoadFromFile(&loaded, path.c_str(), 0);
  RequireSound(loaded);
  if (Playlist_LeadingEntries(&loaded) == 0) return 0;
  const std::string copy = platform::files::fuzz_folder() + "/saved.m3u";
  Require(Playlist_SaveToFile(&loaded, copy.c_str()) != 0);
  std::memset(&again, 0, sizeof again);
  Require(Playlist_LoadFromFile(&again, copy.c_str(), 0) == 1);
  RequireSound(again);
  Require(Playlist_LeadingEntries(&again) == Playlist_LeadingEntries(&loaded));
  for (int i = 0; i < Playlist_LeadingEntries(&loaded); ++i)
    Require(std::strcmp(again.Entries[i], loaded.Entries[i]) == 0);
  return 0;
}
