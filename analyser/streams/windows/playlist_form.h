// TPlayListForm ("QX Playlist"): the audio playlist shown as a list that the user builds,
// reorders (buttons or drag and drop) and saves, and whose entries the main window plays through
// its playlist command. The list's functions are audio_playlist.h. GUI thread; one window, owned
// by the main window.
#pragma once

#include <QWidget>

#include "analyser/settings/neighbour_types.h"

class QLabel;
class QListWidget;

class TPlayListForm : public QWidget {
 public:
  TPlayListForm(T_AudioPlaylist* playlist, QWidget* parent = nullptr);

  // The handlers the controls call (tests call them too).
  void RefreshList();
  void WriteBack();
  void AddFiles(const QStringList& files, bool load);
  void SaveTo(const QString& file);
  void StartClick();
  void StopClick();
  void DeleteClick();
  void MoveClick(int step);
  void UpdateStatus();
  // The placement from the settings (width and height between the window's minimum and 2048),
  // and back: position and size while visible in the normal state, else marked not visible.
  void RestoreWindowPosition();
  void SaveWindowPosition();

 private:
  void Build();
  void OpenFileDialog(bool load);
  QString StartFolder() const;

  T_AudioPlaylist* playlist_;
  int shownIndex_ = -1;  // the current index the list was last refreshed for
  QListWidget* list_ = nullptr;
  QLabel* info_ = nullptr;
};

// Creates the window on first use and shows it; its visibility.
bool ShowPlaylistWindow(T_AudioPlaylist* playlist, QWidget* mainWindow = nullptr);
void ClosePlaylistWindow();
// The main timer's refresh while the window is visible.
void UpdatePlaylistWindowStatus(T_AudioPlaylist* playlist);
TPlayListForm* PlaylistWindow();
