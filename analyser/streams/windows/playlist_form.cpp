/*
 * Shows a playlist record in a list widget and turns the user's actions into changes of that
 * record. Data flows both ways: RefreshList rebuilds the widget from the record, and WriteBack
 * rebuilds the record from the widget's rows after a drag, move or delete, then refreshes. Playing
 * goes through the PlaylistCommand pointer in StreamWindows_Peers, which may be null. The free
 * functions manage one shared window, and its periodic status update also notices when the current
 * entry has changed.
 */
#include "analyser/streams/windows/playlist_form.h"

#include <QAbstractItemModel>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "analyser/common/widgets/window_place.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/streams/windows/stream_windows_peers.h"

namespace {

// A QPointer turns null when the window is destroyed, also when its parent deletes it, so the
// functions below test it instead of keeping a flag.
QPointer<TPlayListForm> g_window;
// True while ClosePlaylistWindow deletes the window, so that a status update arriving during the
// destruction leaves it alone.
bool g_closing = false;

QString Text(const char* text) { return AnalyserTextToQString(text); }

// Hours are not wrapped into days: 90000 seconds give "25:00:00".
void Hms(int seconds, char* out, int size) {
  std::snprintf(out, static_cast<size_t>(size), "%02d:%02d:%02d", seconds / 3600,
                (seconds / 60) % 60, seconds % 60);
}

}  // namespace

TPlayListForm::TPlayListForm(T_AudioPlaylist* playlist, QWidget* parent)
    : QWidget(parent, Qt::Window), playlist_(playlist) {
  setObjectName("PlayListForm");
  setWindowTitle("QX Playlist");
  Build();
  RefreshList();
}

void TPlayListForm::Build() {
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("PL");
  list_->setDragDropMode(QAbstractItemView::InternalMove);  // only the list itself is a source
  QPalette palette = list_->palette();
  palette.setColor(QPalette::Highlight, Qt::blue);
  list_->setPalette(palette);
  // A drag inside the list reports moved rows. The buttons take out and insert items instead,
  // which does not raise this signal, so their handlers call WriteBack themselves.
  connect(list_->model(), &QAbstractItemModel::rowsMoved, this, [this] { WriteBack(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { StartClick(); });
  connect(list_, &QListWidget::currentRowChanged, this, [this] {
    const int row = list_->currentRow();
    // Without a selection the label falls back to the current entry: row -1 with CurrentIndex 2
    // and five entries shows "3 / 5".
    const int shown = row >= 0 ? row : playlist_->CurrentIndex;
    info_->setText(QString("%1 / %2").arg(shown + 1).arg(playlist_->Count));
  });
  layout->addWidget(list_);
  info_ = new QLabel(this);
  info_->setObjectName("Info1");
  layout->addWidget(info_);
  auto* buttons = new QHBoxLayout;
  auto add = [&](const char* caption, const char* name, const char* hint,
                 std::function<void()> act) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setToolTip(hint);
    connect(button, &QPushButton::clicked, this, act);
    buttons->addWidget(button);
  };
  add("start", "Btn_Start", "start playing selected item", [this] { StartClick(); });
  add("stop", "Btn_Stop", "stop", [this] { StopClick(); });
  add("delete", "Btn_Delete", "remove selected item from list", [this] { DeleteClick(); });
  add("up", "Btn_Up", "move selected item up", [this] { MoveClick(-1); });
  add("down", "Btn_Down", "move selected item down", [this] { MoveClick(1); });
  add("add", "Btn_Add", "add files to the playlist", [this] { OpenFileDialog(false); });
  add("load", "Btn_Load", "Load or create a playlist", [this] { OpenFileDialog(true); });
  add("save", "Btn_Save", "Save playlist", [this] {
    auto* dialog = new QFileDialog(this, "Save audio playlist");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName("SaveDialog");
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix("M3U");
    dialog->setNameFilter("Audio Playlists (*.m3u *.M3U)");
    dialog->selectFile(Text(playlist_->FileName));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& f) { SaveTo(f); });
    dialog->open();
  });
  add("help", "Btn_Help", "help", [] { HELP_ShowHelpContext(1405); });
  layout->addLayout(buttons);
}

void TPlayListForm::RefreshList() {
  const int selected = list_->currentRow();
  // Clearing and refilling would fire the row handler on half-built contents, so the list's
  // signals are blocked and the label is set by hand at the end.
  list_->blockSignals(true);
  list_->clear();
  // Count is limited to the array size before it is used to index Entries.
  const int count = std::clamp(playlist_->Count, 0, PLAYLIST_ENTRIES);
  for (int i = 0; i < count; ++i) {
    auto* item = new QListWidgetItem(Text(playlist_->Entries[i]), list_);
    if (i == playlist_->CurrentIndex) item->setBackground(QColor(0x00, 0xFF, 0x00));  // lime
  }
  // A selection beyond the new end moves to the last row: row 4 in a list now holding 3 entries
  // becomes row 2.
  if (selected >= 0 && count > 0) list_->setCurrentRow(std::min(selected, count - 1));
  list_->blockSignals(false);
  const int shown = list_->currentRow() >= 0 ? list_->currentRow() : playlist_->CurrentIndex;
  info_->setText(QString("%1 / %2").arg(shown + 1).arg(count));
  // UpdateStatus compares against this value to decide whether the green mark is out of date.
  shownIndex_ = playlist_->CurrentIndex;
}

// The row texts are the source here, so they must be the complete entry names. CurrentIndex is
// saved before the clear and put back once the entries exist, since the index check needs the new
// list; Count is set last, before RefreshList reads it.
void TPlayListForm::WriteBack() {
  const int current = playlist_->CurrentIndex;
  Playlist_Clear(playlist_);
  for (int i = 0; i < list_->count(); ++i) {
    Playlist_AddEntry(playlist_, QStringToAnalyserText(list_->item(i)->text()).c_str(), 0, 1);
  }
  playlist_->CurrentIndex = current;
  Playlist_CheckIndices(playlist_);
  playlist_->Count = Playlist_LeadingEntries(playlist_);
  RefreshList();
}

QString TPlayListForm::StartFolder() const {
  // The playlist's own folder is preferred, then that of the first entry; with both empty the
  // data-files folder is used.
  const char* from = playlist_->FileName[0] != '\0' ? playlist_->FileName : playlist_->Entries[0];
  if (from[0] != '\0') return QFileInfo(Text(from)).absolutePath();
  return Text(DataFilesFolder);
}

// Serves both "add" and "load"; besides the captions, the flag matters only in AddFiles. The
// dialog is opened without blocking and deletes itself when closed.
void TPlayListForm::OpenFileDialog(bool load) {
  auto* dialog = new QFileDialog(this, load ? "Select a playlist or file(s) to build one"
                                            : "Append file(s) to audio playlist");
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setObjectName(load ? "LoadDialog" : "AddDialog");
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setDirectory(StartFolder());
  dialog->setDefaultSuffix("M3U");
  dialog->setNameFilters(
      {"Audio Playlists (*.m3u *.M3U)", "Audio files (wav,mp3,ogg) (*.wav *.mp3 *.ogg)"});
  connect(dialog, &QFileDialog::filesSelected, this,
          [this, load](const QStringList& files) { AddFiles(files, load); });
  dialog->open();
}

void TPlayListForm::AddFiles(const QStringList& files, bool load) {
  // The old list is cleared only here, after files were chosen, so cancelling the load dialog
  // keeps it.
  if (load) Playlist_Clear(playlist_);
  for (int i = 0; i < files.size() && i < PLAYLIST_ENTRIES; ++i) {
    const std::string name = QStringToAnalyserText(files[i]);
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is
    // taken. Looking at the last part alone means that a dot in a folder, as in "/x.d/song", does
    // not count.
    const std::string base = name.substr(name.find_last_of('/') + 1);
    if (files[i].endsWith(".m3u", Qt::CaseInsensitive)) {
      // Playlists are appended, so several chosen together add up, and the last one that loads
      // gives the record its file name.
      if (Playlist_LoadFromFile(playlist_, name.c_str(), PLAYLIST_APPEND)) {
        SafeStrCopy(playlist_->FileName, name.c_str(), sizeof playlist_->FileName);
      }
    } else if (base.find('.') != std::string::npos) {
      Playlist_AddEntry(playlist_, name.c_str(), 0, 1);
    }
  }
  RefreshList();
}

void TPlayListForm::SaveTo(const QString& file) {
  // The remembered name is also the one the save dialog proposes next time and the first choice of
  // StartFolder.
  SafeStrCopy(playlist_->FileName, QStringToAnalyserText(file).c_str(), sizeof playlist_->FileName);
  Playlist_SaveToFile(playlist_, playlist_->FileName);
}

void TPlayListForm::StartClick() {
  // With no row selected the current index is left alone, so "start" plays the current entry.
  if (list_->currentRow() >= 0) Playlist_SetCurrentIndex(playlist_, list_->currentRow());
  if (StreamWindows_Peers.PlaylistCommand != nullptr) {
    StreamWindows_Peers.PlaylistCommand(1, playlist_->CurrentIndex);
  }
  RefreshList();
}

void TPlayListForm::StopClick() {
  if (StreamWindows_Peers.PlaylistCommand != nullptr) StreamWindows_Peers.PlaylistCommand(2, 0);
}

void TPlayListForm::DeleteClick() {
  const int row = list_->currentRow();
  if (row < 0) return;
  // takeItem hands ownership of the item to the caller, so it has to be deleted here.
  delete list_->takeItem(row);
  WriteBack();
}

void TPlayListForm::MoveClick(int step) {
  const int row = list_->currentRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= list_->count()) return;
  // The item is taken out before the insertion, so the target counts in the shortened list: moving
  // "a" down in a, b, c leaves b, c, and inserting at 1 gives b, a, c.
  list_->insertItem(to, list_->takeItem(row));
  // The selection has to follow the item before WriteBack, because RefreshList keeps the row
  // number it finds.
  list_->setCurrentRow(to);
  WriteBack();
}

void TPlayListForm::UpdateStatus() {
  // The list is rebuilt only when the current entry has changed; the caption below is renewed on
  // each call.
  if (playlist_->CurrentIndex != shownIndex_) RefreshList();
  char elapsed[16], total[16];
  Hms(playlist_->ElapsedSeconds, elapsed, sizeof elapsed);
  Hms(playlist_->TotalSeconds, total, sizeof total);
  char caption[96];
  std::snprintf(caption, sizeof caption, "Playlist : %s%d %s / %s",
                playlist_->Playing ? "playing track #" : "paused, track #",
                playlist_->CurrentIndex + 1, elapsed, total);
  setWindowTitle(caption);
}

void TPlayListForm::RestoreWindowPosition() {
  const T_WindowPlacement& p = UConfig.PlaylistWindow;
  int32_t left = p.Left, top = p.Top, w = p.Width, h = p.Height;
  // Starts from the present geometry, which CFG_ApplyWindowPlacement receives along with the
  // stored numbers.
  T_WindowGeometry g{x(), y(), width(), height()};
  CFG_ApplyWindowPlacement(left, top, w, h, &g);
  const QSize least = minimumSizeHint().expandedTo(minimumSize());
  PlaceWindow(this, g.Left, g.Top, std::clamp(g.Width, least.width(), 2048),
              std::clamp(g.Height, least.height(), 2048));
}

void TPlayListForm::SaveWindowPosition() {
  T_WindowPlacement& p = UConfig.PlaylistWindow;
  // A hidden, minimised or maximised window only clears the flag, so the last normal position and
  // size stay in the settings.
  if (!isVisible() || windowState() != Qt::WindowNoState) {
    p.Visible = 0;
    return;
  }
  p.Left = x();
  p.Top = y();
  p.Width = width();
  p.Height = height();
  p.Visible = 1;
}

bool ShowPlaylistWindow(T_AudioPlaylist* playlist, QWidget* mainWindow) {
  // Both arguments matter only when the window is created; later calls show the existing one with
  // its first playlist.
  if (g_window.isNull()) {
    g_window = new TPlayListForm(playlist, mainWindow);
    g_window->RestoreWindowPosition();
  }
  g_window->show();
  g_window->raise();
  return g_window->isVisible();
}

void ClosePlaylistWindow() {
  g_closing = true;
  if (!g_window.isNull()) delete g_window.data();
  g_closing = false;
}

void UpdatePlaylistWindowStatus(T_AudioPlaylist* /*playlist*/) {
  if (!g_closing && !g_window.isNull() && g_window->isVisible()) g_window->UpdateStatus();
}

TPlayListForm* PlaylistWindow() { return g_window.data(); }
