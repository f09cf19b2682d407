/*
 * Keeps the playlist as a fixed array of names in which the first empty name ends the list. Adding
 * and loading fill the array, then set the count from it and pull the current index back into
 * range. Saving writes the counted names and clears the modified flag, which adding sets. The
 * functions work on the caller's record and keep no state of their own.
 */
#include "analyser/streams/playlist/audio_playlist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "analyser/common/safe_string.h"
#include "platform/files/shared_file.h"

namespace {

// Counts every line read, comments and blank ones included, so an endless file cannot hold the
// loader.
constexpr int kMaxLines = 65535;
constexpr char kHeading[] = "# Audio playlist, one file or URL per line";

void ClampCurrent(T_AudioPlaylist* p) {
  // The inner max keeps the upper bound at 0 for an empty list; std::clamp must not be given a
  // range of 0 to -1.
  p->CurrentIndex = std::clamp(p->CurrentIndex, 0, std::max(p->Count - 1, 0));
}

// True for names that must not get the playlist's folder in front: rooted paths, URLs and drive
// paths such as "C:\a.wav".
bool IsAbsolute(const std::string& name) {
  return name.empty() || name[0] == '/' || name[0] == '\\' ||
         name.find("://") != std::string::npos || (name.size() > 1 && name[1] == ':');
}

// The folder of a path, with its last "/" ("" when it has none).
std::string FolderOf(const char* path) {
  const std::string p(path);
  const size_t slash = p.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

}  // namespace

void Playlist_Clear(T_AudioPlaylist* p) {
  for (int i = 0; i < PLAYLIST_ENTRIES; ++i) {
    p->Entries[i][0] = '\0';
    p->Values[i] = 0;
  }
  p->Count = p->CurrentIndex = 0;
}

int Playlist_CheckIndices(T_AudioPlaylist* p) {
  // The lower limit of 1 keeps count - 1 from going negative; an empty list then counts as one
  // entry without a name.
  p->Count = std::clamp(p->Count, 1, PLAYLIST_ENTRIES);
  p->CurrentIndex = std::clamp(p->CurrentIndex, 0, p->Count - 1);
  return p->Count;
}

int Playlist_SetCurrentIndex(T_AudioPlaylist* p, int i) {
  Playlist_CheckIndices(p);
  if (i < 0 || i >= p->Count) return 0;
  p->CurrentIndex = i;
  return 1;
}

int Playlist_LeadingEntries(const T_AudioPlaylist* p) {
  int n = 0;
  while (n < PLAYLIST_ENTRIES && p->Entries[n][0] != '\0') ++n;
  return n;
}

int Playlist_AddEntry(T_AudioPlaylist* p, const char* name, int value, int mode) {
  if (name == nullptr || name[0] == '\0') return 0;
  int i = 0;
  for (; i < PLAYLIST_ENTRIES && p->Entries[i][0] != '\0'; ++i) {
    // A match changes only the current index; the stored value and the modified flag stay as they
    // were.
    if (mode == 2 && std::strcmp(p->Entries[i], name) == 0) {
      p->CurrentIndex = i;
      return 1;
    }
  }
  const bool added = i < PLAYLIST_ENTRIES;
  if (added) {
    SafeStrCopy(p->Entries[i], name, sizeof p->Entries[i]);
    p->Values[i] = value;
    p->Modified = 1;
  }
  // Counted afresh because filling a gap can join the entries behind it to the list.
  p->Count = Playlist_LeadingEntries(p);
  ClampCurrent(p);
  return added ? 1 : 0;
}

int Playlist_LoadFromFile(T_AudioPlaylist* p, const char* path, uint8_t flags) {
  int index = (flags & PLAYLIST_APPEND) ? Playlist_LeadingEntries(p) : 0;
  // Opened before anything is changed, so a missing file leaves the old list intact.
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return 0;
  const std::string folder = FolderOf(path);
  char line[1024];
  for (int lines = 0; lines < kMaxLines && std::fgets(line, sizeof line, file) != nullptr;
       ++lines) {
    // A line longer than the buffer is read to its end and dropped there; otherwise its tail would
    // become an entry of its own.
    if (std::strchr(line, '\n') == nullptr && !std::feof(file)) {
      for (int ch; (ch = std::fgetc(file)) != EOF && ch != '\n';) {
      }
    }
    const char* text = line;
    while (*text == ' ' || *text == '\t') ++text;
    std::string name(text, std::strcspn(text, "\r\n"));
    if (name.empty() || name[0] == '#') continue;
    // The cut comes before the folder is added; the copy below limits the joined name again.
    name.resize(std::min<size_t>(name.size(), 255));
    if (!IsAbsolute(name)) name = folder + name;
    if (index >= PLAYLIST_ENTRIES) continue;
    SafeStrCopy(p->Entries[index], name.c_str(), sizeof p->Entries[index]);
    p->Values[index] = 0;
    ++index;
  }
  std::fclose(file);
  // Entries behind the last line read belonged to the list loaded before: they go.
  for (int i = index; !(flags & PLAYLIST_APPEND) && i < PLAYLIST_ENTRIES; ++i) {
    p->Entries[i][0] = '\0';
    p->Values[i] = 0;
  }
  p->Count = index;
  ClampCurrent(p);
  return p->Count > 0 ? 1 : 0;
}

int Playlist_SaveToFile(T_AudioPlaylist* p, const char* path) {
  std::string text = std::string(kHeading) + "\r\n";
  const int count = std::clamp(p->Count, 0, PLAYLIST_ENTRIES);
  for (int i = 0; i < count; ++i) {
    if (p->Entries[i][0] != '\0') text += std::string(p->Entries[i]) + "\r\n";
  }
  try {
    // A failed write throws, which returns 0 and leaves the list marked as modified.
    platform::files::write_file_atomically(path, text);
  } catch (const std::exception&) {
    return 0;
  }
  p->Modified = 0;
  return 1;
}
