// The playlist window off-screen: files chosen in the dialog (a ".M3U" read as a playlist, a
// name without a dot ignored), reordering and deleting written back to the playlist, the play
// command with the selected entry, and the status caption.
#include "analyser/streams/windows/playlist_form.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <cstring>
#include <fstream>
#include <memory>

#include "analyser/common/widgets/widget_test_support.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/streams/windows/stream_windows_peers.h"
#include "platform/files/temp_folder.h"

namespace {

int g_command = 0, g_index = -1;

struct PlaylistFormTest : WidgetApplication, ::testing::Test {
  PlaylistFormTest() : playlist(std::make_unique<T_AudioPlaylist>()) {
    std::memset(playlist.get(), 0, sizeof *playlist);
    StreamWindows_Peers.PlaylistCommand = [](int command, int index) {
      g_command = command;
      g_index = index;
    };
    form = std::make_unique<TPlayListForm>(playlist.get());
  }
  ~PlaylistFormTest() override { StreamWindows_Peers.PlaylistCommand = nullptr; }
  QListWidget* List() { return form->findChild<QListWidget*>("PL"); }
  platform::files::TempFolder folder;
  std::unique_ptr<T_AudioPlaylist> playlist;
  std::unique_ptr<TPlayListForm> form;
};

TEST_F(PlaylistFormTest, ChosenFilesBuildTheList) {
  const std::string m3u = folder.file("LIST.M3U");
  std::ofstream(m3u, std::ios::binary) << "one.wav\r\ntwo.ogg\r\n";
  form->AddFiles({QString::fromStdString(m3u), "/x/noextension", "/x/three.mp3"}, true);
  ASSERT_EQ(playlist->Count, 3);
  EXPECT_EQ(std::string(playlist->FileName), m3u);
  EXPECT_EQ(std::string(playlist->Entries[0]), folder.file("one.wav"));
  EXPECT_STREQ(playlist->Entries[2], "/x/three.mp3");
  EXPECT_EQ(List()->count(), 3);
  EXPECT_EQ(form->findChild<QLabel*>("Info1")->text(), "1 / 3");
}

TEST_F(PlaylistFormTest, MovesAndDeletesAreWrittenBack) {
  form->AddFiles({"/a.wav", "/b.wav", "/c.wav"}, false);
  List()->setCurrentRow(0);
  form->MoveClick(1);
  EXPECT_STREQ(playlist->Entries[0], "/b.wav");
  EXPECT_STREQ(playlist->Entries[1], "/a.wav");
  EXPECT_EQ(List()->currentRow(), 1);  // the moved line stays selected
  form->MoveClick(1);
  form->MoveClick(1);  // already the last line: nothing moves
  EXPECT_STREQ(playlist->Entries[2], "/a.wav");
  form->DeleteClick();
  EXPECT_EQ(playlist->Count, 2);
  EXPECT_STREQ(playlist->Entries[2], "");
  EXPECT_EQ(form->findChild<QLabel*>("Info1")->text(), "2 / 2");
}

TEST_F(PlaylistFormTest, StartPlaysTheSelectedEntryAndTheCaptionFollows) {
  form->AddFiles({"/a.wav", "/b.wav", "/c.wav"}, false);
  form->show();
  List()->setCurrentRow(2);
  form->StartClick();
  EXPECT_EQ(g_command, 1);
  EXPECT_EQ(g_index, 2);
  EXPECT_EQ(playlist->CurrentIndex, 2);
  form->StopClick();
  EXPECT_EQ(g_command, 2);
  playlist->Playing = 1;
  playlist->ElapsedSeconds = 75;
  playlist->TotalSeconds = 3725;
  form->UpdateStatus();
  EXPECT_EQ(form->windowTitle(), "Playlist : playing track #3 00:01:15 / 01:02:05");
  playlist->Playing = 0;
  form->UpdateStatus();
  EXPECT_EQ(form->windowTitle(), "Playlist : paused, track #3 00:01:15 / 01:02:05");
  EXPECT_EQ(List()->item(2)->background().color(), QColor(0, 255, 0));
  SavePicture(form->grab().toImage(), "playlist_form");
}

// The window takes its stored place with its size at least its minimum; it stores the
// place while it is shown and marks itself not visible otherwise.
TEST_F(PlaylistFormTest, PlacementFromAndIntoTheSettings) {
  UConfig.PlaylistWindow = T_WindowPlacement{30, 40, 1000, 1, 1, 0};
  form->RestoreWindowPosition();
  EXPECT_EQ(form->pos(), QPoint(30, 40));
  EXPECT_EQ(form->width(), 1000);
  EXPECT_GE(form->height(), form->minimumSizeHint().expandedTo(form->minimumSize()).height());
  form->SaveWindowPosition();
  EXPECT_EQ(UConfig.PlaylistWindow.Visible, 0) << "not shown";
  EXPECT_EQ(UConfig.PlaylistWindow.Width, 1000) << "nothing else stored while hidden";
  form->show();
  form->move(50, 60);
  form->resize(900, 700);
  form->SaveWindowPosition();
  EXPECT_EQ(UConfig.PlaylistWindow.Visible, 1);
  EXPECT_EQ(UConfig.PlaylistWindow.Left, 50);
  EXPECT_EQ(UConfig.PlaylistWindow.Width, 900);
  EXPECT_EQ(UConfig.PlaylistWindow.Height, 700);
}

}  // namespace
