/*
 * Turns the user's choice in a Qt open dialog into the entries of a playlist. SelectAudioFiles
 * takes the starting folder, file and filter from the playlist's current entry, runs the dialog,
 * then turns the selected filter into a file type and hands names and type to
 * FillPlaylistWithChosenFiles. The 1-based position of a filter in kAudioFileFilter links that
 * string, the dialog's list and the two switch functions, so these have to change together.
 */
#include "analyser/main/audio_file_choice.h"

#include <strings.h>

#include <QFileDialog>
#include <QStringList>
#include <cstring>

#include "analyser/common/window_text.h"
#include "analyser/settings/shell_values.h"
#include "analyser/streams/files/wph_host.h"
#include "analyser/streams/net/stream_type.h"
#include "analyser/streams/playlist/audio_playlist.h"

// A pair inserted anywhere but at the end shifts the filter numbers used below. The descriptions
// must stay distinct, because the selected filter is found again by its text.
const char* const kAudioFileFilter =
    "Wave files (*.wav)|*.WAV|Ogg / Vorbis audio file (*.ogg;*.ogx;*.oga)|*.ogg;*.ogx;*.oga|"
    "Headerless binary data (*.dat;*.raw)|*.dat;*.raw|Audio Text files (*.txt)|*.txt|"
    "Audio Playlists (*.m3u)|*.m3u|Patent-encumbered MP3 (*.mp3)|*.mp3|"
    "SETI 8-bit I/Q raw files (*.dat)|*.dat|Non-compressed stream logs (*.dat)|*.dat|"
    "VLF-RX streams with VT_BLOCKs (*.vlfrx)|*.vlfrx";

namespace {

bool IsUrl(const char* name) {
  const char* scheme = std::strstr(name, "://");
  return scheme != nullptr && scheme - name < 8;
}

bool EndsWithM3u(const std::string& name) {
  return name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".m3u") == 0;
}

// The Qt form of the filters: "description (patterns)" each, patterns in both letter cases.
QStringList QtFilters() {
  const QStringList parts = QString::fromLatin1(kAudioFileFilter).split('|');
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    // "*.ogg;*.ogx" gives "*.ogg *.OGG *.ogx *.OGX".
    for (const QString& p : parts[i + 1].split(';')) patterns << p.toLower() << p.toUpper();
    patterns.removeDuplicates();
    filters << parts[i] + " (" + patterns.join(' ') + ")";
  }
  return filters;
}

// The type of the current entry as the dialog sees it.
int EntryType(const T_AudioPlaylist& p) {
  // Needs a valid CurrentIndex, which SelectAudioFiles ensures with Playlist_CheckIndices.
  const char* name = p.Entries[p.CurrentIndex];
  int type = p.Values[p.CurrentIndex];
  if (type == 0) type = INET_GetStreamTypeFromName(name, 0);
  // A plugin that takes the file wins even over a type stored with the entry.
  if (name[0] != '\0' && WPH_FindPluginForFile(name) != nullptr) type = AUDIO_FILE_TYPE_PLUGIN;
  if (type == AUDIO_FILE_TYPE_MP3 && WPH_FindPluginForExtension("mp3") != nullptr)
    type = AUDIO_FILE_TYPE_PLUGIN;
  return type;
}

}  // namespace

int AudioFileFilterForType(int type) {
  switch (type) {
    case AUDIO_FILE_TYPE_RAW:
      return 3;
    case AUDIO_FILE_TYPE_OGG:
      return 2;
    case AUDIO_FILE_TYPE_TEXT:
      return 4;
    case AUDIO_FILE_TYPE_PLUGIN:
    case AUDIO_FILE_TYPE_MP3:
      return 6;
    case AUDIO_FILE_TYPE_SETI:
      return 7;
    case AUDIO_FILE_TYPE_UNCOMPRESSED:
      return 8;
    case AUDIO_FILE_TYPE_VT_BLOCKS:
      return 9;
    case AUDIO_FILE_TYPE_PLAYLIST:
      return 5;
    default:
      return 1;
  }
}

// Not a full inverse of AudioFileFilterForType: MP3 preselects filter 6, but filter 6 gives no
// type. Filter 0, meaning not found, also ends in the default.
int AudioFileTypeForFilter(int filter) {
  switch (filter) {
    case 1:
      return AUDIO_FILE_TYPE_WAVE;
    case 2:
      return AUDIO_FILE_TYPE_OGG;
    case 3:
      return AUDIO_FILE_TYPE_RAW;
    case 4:
      return AUDIO_FILE_TYPE_TEXT;
    case 7:
      return AUDIO_FILE_TYPE_SETI;
    case 8:
      return AUDIO_FILE_TYPE_UNCOMPRESSED;
    case 9:
      return AUDIO_FILE_TYPE_VT_BLOCKS;
    default:  // playlists and MP3 files go by their names
      return AUDIO_FILE_TYPE_NONE;
  }
}

void FillPlaylistWithChosenFiles(T_AudioPlaylist* playlist, const std::vector<std::string>& files,
                                 int type) {
  Playlist_Clear(playlist);
  for (const std::string& name : files) {
    // Counted anew for each file, since one loaded playlist can add many entries. Files beyond the
    // limit are dropped without a message.
    if (Playlist_LeadingEntries(playlist) >= PLAYLIST_ENTRIES) break;
    if (EndsWithM3u(name)) {
      Playlist_LoadFromFile(playlist, name.c_str(), PLAYLIST_APPEND);
    } else {
      Playlist_AddEntry(playlist, name.c_str(), type, 2);
    }
  }
  playlist->CurrentIndex = 0;
}

bool SelectAudioFiles(QWidget* parent, const char* title, T_AudioPlaylist* playlist) {
  Playlist_CheckIndices(playlist);
  const char* entry = playlist->Entries[playlist->CurrentIndex];
  QString folder = AnalyserTextToQString(DataFilesFolder);
  QString file;
  if (entry[0] != '\0' && !IsUrl(entry)) {
    const QFileInfo info(AnalyserTextToQString(entry));
    folder = info.absolutePath();
    file = info.fileName();
  }
  const QStringList filters = QtFilters();
  const int preselected = AudioFileFilterForType(EntryType(*playlist));
  QFileDialog dialog(parent, AnalyserTextToQString(title), folder);
  dialog.setObjectName("OpenAudioFiles");
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setNameFilters(filters);
  // Filter numbers start at 1, list positions at 0.
  dialog.selectNameFilter(filters.value(preselected - 1));
  dialog.setDefaultSuffix("wav");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (!file.isEmpty()) dialog.selectFile(file);
  // Cancelling leaves the entries as they were; the playlist is cleared only once files are
  // chosen.
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  std::vector<std::string> files;
  for (const QString& name : chosen) files.push_back(QStringToAnalyserText(name));
  // Several filters share "*.dat", so the chosen filter and not the name decides the type: index 2
  // gives filter 3, raw data.
  const int filter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  FillPlaylistWithChosenFiles(playlist, files, AudioFileTypeForFilter(filter));
  return true;
}
