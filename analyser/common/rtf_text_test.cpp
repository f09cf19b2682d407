/*
 * Writes a small coloured log as RTF, checks the raw escapes in the string, then has the external
 * tool unrtf, which must be installed, turn the file into text and HTML to compare.
 */
#include "analyser/common/rtf_text.h"

#include <gtest/gtest.h>

#include "analyser/testing/test_tools.h"
#include "platform/files/temp_folder.h"

namespace {

TEST(RtfText, ReadByAnotherToolWithItsTextAndColours) {
  std::vector<T_TextRun> runs = {
      {u"22:13:20 info {a} \\b\n", 0x000000, 0xFFFFFF},
      {u"warning caf\u00e9 \u20ac \u0416\n", 0x000000, 0x00FFFF},
      {u"error\n", 0x000000, 0x0000FF},
  };
  std::string rtf = RtfFromRuns(runs, "Courier New", 10);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
  EXPECT_NE(rtf.find("\\fs20 "), std::string::npos);
  // The first two characters have Windows-1252 bytes E9 and 80; U+0416 has none and becomes
  // decimal 1046.
  EXPECT_NE(rtf.find("caf\\'e9 \\'80 \\u1046?"), std::string::npos);

  platform::files::TempFolder folder;
  WriteWholeFile(folder.file("log.rtf"), rtf);
  CommandResult text = RunCommand("unrtf --text " + ShellQuote(folder.file("log.rtf")));
  ASSERT_EQ(text.exitCode, 0) << text.output;
  EXPECT_NE(text.output.find("22:13:20 info {a} \\b\n"), std::string::npos) << text.output;
  CommandResult html = RunCommand("unrtf --html " + ShellQuote(folder.file("log.rtf")));
  ASSERT_EQ(html.exitCode, 0);
  // Red sits in the low byte, so 0x00FFFF is yellow, "#ffff00" in HTML.
  EXPECT_NE(html.output.find("background:#ffff00\">warning caf&eacute; &euro;"), std::string::npos)
      << html.output;
  EXPECT_NE(html.output.find("background:#ff0000\">error"), std::string::npos);
  EXPECT_NE(html.output.find("face=\"Courier New\""), std::string::npos);
}

}  // namespace
