/*
 * Checks T_MemIniFile against real files in a temporary folder: each test prepares a path, opens
 * it, reads or edits the copy and compares values or the exact bytes saved. The exact comparison
 * also covers line ends, blank lines and the spelling of keys.
 */
#include "analyser/settings/mem_ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "analyser/common/error_codes.h"
#include "platform/files/shared_file.h"
#include "platform/files/temp_folder.h"

namespace {

using platform::files::read_whole_file;
using platform::files::TempFolder;
using platform::files::write_file_atomically;

// Reads give their defaults while the object is empty, and the writes then build the file from
// nothing.
TEST(MemIniFile, MissingFileReadsEmptyAndIsCreatedByUpdate) {
  TempFolder folder;
  T_MemIniFile ini(folder.file("new.ini"));
  EXPECT_TRUE(ini.FileWasMissing());
  EXPECT_EQ(ini.Status(), ErrorCodeFromErrno(ENOENT));
  EXPECT_EQ(ini.ReadString("A", "k", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadInteger("A", "k", 7), 7);
  ini.WriteInteger("A", "k", -5);
  ini.WriteString("B", "t", "x y");
  // Section B already follows, so this shows that an empty value goes behind "k" in A, before the
  // separating blank line.
  ini.WriteString("A", "u", "");
  ASSERT_EQ(ini.UpdateFile(), 0);
  EXPECT_EQ(read_whole_file(folder.file("new.ini")), "[A]\r\nk=-5\r\nu=\r\n\r\n[B]\r\nt=x y\r\n");
}

// The input mixes LF and CR LF ends and repeats a section in another letter case.
TEST(MemIniFile, ReadsNamesInAnyCaseAndValuesByteForByte) {
  TempFolder folder;
  write_file_atomically(folder.file("a.ini"),
                        "; comment\n[Sec One]\n  Key = \"quoted\" \nnum= 42 \nbad=4x\n"
                        "big=2147483648\nneg=-2147483648\nplus=+3\n[sec one]\nlater=1\n"
                        "key=second\n[Other]\nKey=\xB5\r\n");
  T_MemIniFile ini(folder.file("a.ini"));
  EXPECT_EQ(ini.Status(), 0);
  // The blanks around the quoted text are part of the value; only those around the key are
  // dropped.
  EXPECT_EQ(ini.ReadString("SEC ONE", "KEY", ""), " \"quoted\" ");  // first of two equal keys
  EXPECT_EQ(ini.ReadInteger("sec one", "num", 0), 42);
  EXPECT_EQ(ini.ReadInteger("sec one", "bad", -1), -1);
  // One above the largest 32-bit value, so the default comes back, while -2147483648 below still
  // fits.
  EXPECT_EQ(ini.ReadInteger("sec one", "big", -1), -1);
  EXPECT_EQ(ini.ReadInteger("sec one", "neg", 0), INT32_MIN);
  EXPECT_EQ(ini.ReadInteger("sec one", "plus", 0), 3);
  EXPECT_EQ(ini.ReadInteger("sec one", "later", 0), 1);  // a repeated section adds its keys
  EXPECT_EQ(ini.ReadString("other", "key", ""), "\xB5");
  EXPECT_FALSE(ini.ValueExists("none", "key"));
  EXPECT_TRUE(ini.SectionExists("OTHER"));
}

// The expected text differs from the original only in the written lines and the blank line before
// the new section.
TEST(MemIniFile, UpdateKeepsUntouchedLinesAndAddsKeysAtTheEndOfTheirSection) {
  TempFolder folder;
  const std::string original =
      "top line\r\n[First]\r\n; note\r\nA=1\r\nB = old\r\n\r\n[Second]\r\nC=3\r\n";
  write_file_atomically(folder.file("b.ini"), original);
  T_MemIniFile ini(folder.file("b.ini"));
  ini.WriteString("first", "b", "new");  // keeps the file's spelling of the key
  ini.WriteInteger("First", "D", 4);     // behind A and B, before the blank line
  // The value is cut at its CR, so neither the "[Injected]" line nor "F" reaches the file.
  ini.WriteString("Third", "E", "five\r\n[Injected]\r\nF=6");
  ini.WriteInteger("Second", "gone", 1);
  // A key added and then deleted under another letter case leaves no trace in the saved text.
  ini.DeleteKey("SECOND", "Gone");
  ASSERT_EQ(ini.UpdateFile(), 0);
  EXPECT_EQ(read_whole_file(folder.file("b.ini")),
            "top line\r\n[First]\r\n; note\r\nA=1\r\nB =new\r\nD=4\r\n\r\n[Second]\r\nC=3\r\n"
            "\r\n[Third]\r\nE=five\r\n");
}

// A folder exists but cannot be read as a file, so the error is not ENOENT and UpdateFile returns
// it before it tries to write.
TEST(MemIniFile, FolderInPlaceOfTheFileIsAFailureThatChangesNothing) {
  TempFolder folder;
  ASSERT_EQ(::mkdir(folder.file("d.ini").c_str(), 0700), 0);
  T_MemIniFile ini(folder.file("d.ini"));
  EXPECT_NE(ini.Status(), 0);
  EXPECT_FALSE(ini.FileWasMissing());
  ini.WriteInteger("A", "k", 2);
  EXPECT_NE(ini.UpdateFile(), 0);
  struct stat info {};
  // The path must still be a folder, which shows that nothing was renamed over it.
  ASSERT_EQ(::stat(folder.file("d.ini").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

}  // namespace
