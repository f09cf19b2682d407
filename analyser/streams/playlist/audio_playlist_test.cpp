// The audio playlist: files of many names, #EXTM3U files with comments and relative entries,
// the saved bytes, adding, and the index rules.
#include "analyser/streams/playlist/audio_playlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/files/temp_folder.h"

namespace {

using platform::files::TempFolder;

// All zero bytes mean no names, count 0 and not modified, the state the tests start from.
std::unique_ptr<T_AudioPlaylist> Empty() {
  auto p = std::make_unique<T_AudioPlaylist>();
  std::memset(p.get(), 0, sizeof *p);
  return p;
}

std::string Bytes(const std::string& path) {
  // Binary mode keeps CR LF as it is on disk, so the comparison covers the line ends.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The last 200 names find no free entry and are dropped without an error; the load still returns
// 1.
TEST(AudioPlaylist, KeepsTheFirstThousandOf1200Names) {
  TempFolder folder;
  std::ofstream file(folder.file("many.m3u"), std::ios::binary);
  for (int i = 0; i < 1200; ++i) file << "/audio/track" << i << ".wav\r\n";
  // Closed by hand so that buffered lines are on disk before the playlist is read.
  file.close();
  auto p = Empty();
  ASSERT_EQ(Playlist_LoadFromFile(p.get(), folder.file("many.m3u").c_str(), 0), 1);
  EXPECT_EQ(p->Count, 1000);
  EXPECT_STREQ(p->Entries[0], "/audio/track0.wav");
  EXPECT_STREQ(p->Entries[999], "/audio/track999.wav");
}

TEST(AudioPlaylist, ExtendedM3uWithCommentsAndRelativeEntries) {
  TempFolder folder;
  const std::string path = folder.file("list.m3u");
  // The unnamed stream is destroyed at the end of the statement, which flushes the file. Of its
  // eight lines three are comments and one is blank, so four names remain; leading blanks, a tab
  // and both kinds of line end are covered.
  std::ofstream(path, std::ios::binary)
      << "#EXTM3U\n#EXTINF:12,A tone\n   tone.ogg\n\n\t sub/wave.wav\r\n"
         "http://127.0.0.1:8000/_audiostream.ogg\n/abs/file.mp3\n# last\n";
  auto p = Empty();
  // A list loaded before, longer than the new one: nothing of it stays behind the new lines.
  for (int i = 0; i < 8; ++i) Playlist_AddEntry(p.get(), ("old" + std::to_string(i)).c_str(), 0, 1);
  // The last of the eight old entries, out of range once the new list holds four.
  p->CurrentIndex = 7;
  ASSERT_EQ(Playlist_LoadFromFile(p.get(), path.c_str(), 0), 1);
  ASSERT_EQ(p->Count, 4);
  EXPECT_EQ(std::string(p->Entries[0]), folder.file("tone.ogg"));
  EXPECT_EQ(std::string(p->Entries[1]), folder.file("sub/wave.wav"));
  EXPECT_STREQ(p->Entries[2], "http://127.0.0.1:8000/_audiostream.ogg");
  EXPECT_STREQ(p->Entries[3], "/abs/file.mp3");
  EXPECT_STREQ(p->Entries[4], "");
  EXPECT_EQ(Playlist_LeadingEntries(p.get()), 4);
  // Clamped from 7 to the last valid index, 4 - 1.
  EXPECT_EQ(p->CurrentIndex, 3);
  // Appended behind the leading entries.
  ASSERT_EQ(Playlist_LoadFromFile(p.get(), path.c_str(), PLAYLIST_APPEND), 1);
  // Four entries kept and four appended at 4 to 7.
  EXPECT_EQ(p->Count, 8);
  EXPECT_STREQ(p->Entries[7], "/abs/file.mp3");
  EXPECT_EQ(Playlist_LoadFromFile(p.get(), folder.file("absent.m3u").c_str(), 0), 0);
}

TEST(AudioPlaylist, SavedBytes) {
  TempFolder folder;
  auto p = Empty();
  Playlist_AddEntry(p.get(), "/a.wav", 0, 1);
  Playlist_AddEntry(p.get(), "http://host/x.ogg", 0, 1);
  // Count is 2 and entries 2 to 4 are empty, so saving must not reach this name.
  std::strcpy(p->Entries[5], "/behind-the-count.wav");  // not among the first count entries
  EXPECT_EQ(p->Modified, 1);
  const std::string path = folder.file("out.m3u");
  ASSERT_NE(Playlist_SaveToFile(p.get(), path.c_str()), 0);
  EXPECT_EQ(Bytes(path),
            "# Audio playlist, one file or URL per line\r\n/a.wav\r\nhttp://host/x.ogg\r\n");
  EXPECT_EQ(p->Modified, 0);
  auto empty = Empty();
  // Writes over the file saved before: the heading alone must remain, and an empty list still
  // counts as saved.
  ASSERT_NE(Playlist_SaveToFile(empty.get(), path.c_str()), 0);
  EXPECT_EQ(Bytes(path), "# Audio playlist, one file or URL per line\r\n");
  // The folder does not exist, so the write fails.
  EXPECT_EQ(Playlist_SaveToFile(p.get(), folder.file("no/such/folder.m3u").c_str()), 0);
}

TEST(AudioPlaylist, AddingAndIndices) {
  auto p = Empty();
  // Raises the count from 0 to 1 without adding a name. The next call still puts "a.wav" at entry
  // 0 and sets the count from the names, so it stays 1.
  EXPECT_EQ(Playlist_CheckIndices(p.get()), 1);  // one empty entry
  EXPECT_EQ(Playlist_AddEntry(p.get(), "a.wav", 0, 1), 1);
  EXPECT_EQ(Playlist_AddEntry(p.get(), "b.wav", 7, 1), 1);
  EXPECT_EQ(Playlist_AddEntry(p.get(), "c.wav", 0, 1), 1);
  EXPECT_EQ(p->Values[1], 7);
  EXPECT_EQ(Playlist_AddEntry(p.get(), "b.wav", 0, 2), 1);  // listed: made current, not added
  EXPECT_EQ(p->Count, 3);
  EXPECT_EQ(p->CurrentIndex, 1);
  EXPECT_EQ(Playlist_AddEntry(p.get(), "b.wav", 0, 1), 1);  // mode 1 adds it again
  EXPECT_EQ(p->Count, 4);
  EXPECT_EQ(Playlist_SetCurrentIndex(p.get(), 3), 1);
  // With four entries 3 is the last valid index; the refused call leaves the current one alone.
  EXPECT_EQ(Playlist_SetCurrentIndex(p.get(), 4), 0);
  EXPECT_EQ(p->CurrentIndex, 3);
  // Fills entries 4 to 999 with one repeated name, which mode 1 allows.
  for (int i = 4; i < PLAYLIST_ENTRIES; ++i) Playlist_AddEntry(p.get(), "x.wav", 0, 1);
  // No empty entry is left, so nothing is stored and the count stays at its maximum.
  EXPECT_EQ(Playlist_AddEntry(p.get(), "full.wav", 0, 1), 0);
  EXPECT_EQ(p->Count, PLAYLIST_ENTRIES);
  Playlist_Clear(p.get());
  EXPECT_EQ(p->Count, 0);
  EXPECT_STREQ(p->Entries[0], "");
}

}  // namespace
