// The file commands on real files of a data-files folder of the test's own: opening modes,
// writing and reading lists, slots, messages, the refusals of names that leave the folder and of
// requests of the HTTP server.

#include "analyser/scripting/cli_file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "analyser/common/calendar.h"
#include "analyser/testing/test_tools.h"
#include "analyser/scripting/cli_command_test_support.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_file_paths.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "platform/files/lock_holder.h"

namespace {

using FileCommandTest = CommandTest;

constexpr uint32_t I = CLI_TYPE_INT;
constexpr uint32_t F = CLI_TYPE_FLOAT;

void ExpectNumber(const EvalResult& v, uint32_t type, double number) {
  EXPECT_EQ(v.error, CLI_OK);
  EXPECT_EQ(v.type, type);
  EXPECT_DOUBLE_EQ(type == I ? v.integer : v.number, number);
}

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

TEST_F(FileCommandTest, AppendWritesWholeLines) {
  WriteWholeFile(data.file("log.txt"), "first\r\n");
  EXPECT_EQ(Run("fopen(\"log.txt\",a) : fprint(\"n=\", 1 + 2; \"!\") : fclose"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("log.txt")), "first\r\nn= 3!\r\n");
  EXPECT_EQ(Run("fopen(\"log.txt\", a)"), CLI_ERR_ILLEGAL_ARG);  // no blank before the letter
  EXPECT_EQ(Run("fopen(\"log.txt\",x)"), CLI_ERR_ILLEGAL_ARG);
  EXPECT_EQ(Run("fopen(\"log.txt\",a,text) : fwrite(\"x\") : fwrite(\"\") : fclose"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("log.txt")), "first\r\nn= 3!\r\nx");
}

TEST_F(FileCommandTest, OpenModes) {
  WriteWholeFile(data.file("m.txt"), "abcdef\r\n");
  // Read and write from the start, without cutting the rest.
  EXPECT_EQ(Run("fopen(\"m.txt\") : fwrite(\"XY\") : fclose"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("m.txt")), "XYcdef\r\n");
  EXPECT_EQ(Run("fopen(\"m.txt\",w) : fwrite(\"12\") : fclose"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("m.txt")), "12cdef\r\n");
  // Reading only: a write fails.
  EXPECT_EQ(Run("fopen(\"m.txt\",r)"), CLI_OK);
  EXPECT_EQ(Run("fprint(\"no\")"), CLI_ERR_FUNC_FAILED);
  EXPECT_EQ(Run("fclose"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("m.txt")), "12cdef\r\n");
  // A missing file is created, except for reading.
  EXPECT_EQ(Run("fopen(\"new.txt\",r)"), CLI_ERR_FILE_NOT_OPEN);
  EXPECT_FALSE(Exists(data.file("new.txt")));
  EXPECT_EQ(Run("fopen(\"new.txt\",w) : fclose"), CLI_OK);
  EXPECT_TRUE(Exists(data.file("new.txt")));
}

TEST_F(FileCommandTest, SlotsAndErrors) {
  const struct {
    std::string line;
    int result;
  } cases[] = {
      {"fwrite3(\"x\")", CLI_ERR_FILE_NOT_OPEN},  // slot 3 was never opened
      {"fclose3", CLI_OK},
      {"fopen \"a.txt\"", CLI_ERR_ARG_MISSING},
      {"fopen(\"\")", CLI_ERR_STRING_EXPECTED},
      {"fopen(\"a.txt\"", CLI_ERR_SYNTAX},
      {"fopen(\"missing/a.txt\")", CLI_ERR_FILE_NOT_OPEN},  // the folder does not exist
      {"fopen(foo)", CLI_ERR_FUNC_UNKNOWN},
      {"fwrite \"x\"", CLI_ERR_ARG_MISSING},
      {"fwrite(foo)", CLI_ERR_FUNC_UNKNOWN},
      {"fprint(\"" + std::string(200, 'x') + "\", \"" + std::string(200, 'y') + "\")",
       CLI_ERR_STRING_TOO_LONG},
  };
  for (const auto& c : cases) EXPECT_EQ(Run(c.line), c.result) << c.line;

  // Two slots at once, each its own file.
  EXPECT_EQ(Run("fopen1(\"one.txt\") : fopen9(\"nine.txt\") : fprint9(9) : fprint1(1)"), CLI_OK);
  EXPECT_EQ(Run("fclose1 : fclose9"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("one.txt")), "1\r\n");
  EXPECT_EQ(ReadWholeFile(data.file("nine.txt")), "9\r\n");
  // Opening a slot closes the file it held.
  EXPECT_EQ(Run("fopen2(\"one.txt\",a) : fprint2(2) : fopen2(\"nine.txt\",a)"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("one.txt")), "1\r\n2\r\n");
}

TEST_F(FileCommandTest, LinesOf255CharactersHaveNoLineEnd) {
  const std::string text255(255, 'a');
  const std::string text254(254, 'b');
  EXPECT_EQ(Run("fopen(\"long.txt\") : fprint(\"" + text255 + "\") : fprint(\"" + text254 +
                "\") : fclose"),
            CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("long.txt")), text255 + text254 + "\r\n");
}

TEST_F(FileCommandTest, WrittenLinesReachTheFileAtOnce) {
  EXPECT_EQ(Run("fopen(\"count.txt\") : fprint(\"2024-01-01 00;17\")"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("count.txt")), "2024-01-01 00;17\r\n");
  // A reader that holds the file shared delays the write a little; the line is not lost.
  {
    platform::files::LockHolder reader(data.file("count.txt"), false);
    EXPECT_EQ(Run("fprint(\"2024-01-01 01;20\")"), CLI_OK);
  }
  EXPECT_EQ(ReadWholeFile(data.file("count.txt")), "2024-01-01 00;17\r\n2024-01-01 01;20\r\n");
  CLI_Exit();  // closes every slot
  CLI_Init();
  EXPECT_EQ(Run("fwrite(\"x\")"), CLI_ERR_FILE_NOT_OPEN);
}

TEST_F(FileCommandTest, ReadLinesIntoVariables) {
  WriteWholeFile(data.file("in.txt"),
                 "12.5, 7\r\n2001-02-03 04:05\r\n3;4:5\t6\r\n0x1F 9\r\nabc\r\n\r\nlast");
  EXPECT_EQ(Run("fopen(\"in.txt\",r) : freadln(t, n)"), CLI_OK);
  ExpectNumber(Variable("t"), F, 12.5);
  ExpectNumber(Variable("n"), F, 7.0);  // created as a float
  EXPECT_EQ(Run("freadln(\"YYYY-MM-DD hh:mm\" when)"), CLI_OK);
  ExpectNumber(Variable("when"), F, UTL_CalendarToUnixSeconds(2001, 2, 3, 4, 5, 0.0));
  EXPECT_EQ(Run("a = 0 : b = 0 : c = 0 : d = 0 : freadln(a, b, c, d)"), CLI_OK);
  ExpectNumber(Variable("a"), I, 3);  // int variables take integers
  ExpectNumber(Variable("d"), I, 6);
  EXPECT_EQ(Run("r = freadln(h; k)"), CLI_OK);  // ';': no separator is skipped in the text
  ExpectNumber(Variable("r"), F, 6.0);
  ExpectNumber(Variable("h"), F, 31.0);
  ExpectNumber(Variable("k"), F, 9.0);
  EXPECT_EQ(Run("s = \"keep\" : m = 5 : r = freadln(s, m)"), CLI_OK);  // a string ends the list
  ExpectNumber(Variable("r"), F, 0.0);
  ExpectNumber(Variable("m"), I, 5);
  EXPECT_EQ(Run("r = freadln"), CLI_OK);  // an empty line, no list
  ExpectNumber(Variable("r"), F, 0.0);
  EXPECT_EQ(Run("r = freadln(z)"), CLI_OK);
  ExpectNumber(Variable("r"), F, 0.0);  // "last" holds no number
  // At the end of the file: -1 as a function (its list unread), -3 as a statement.
  EXPECT_EQ(Run("r = freadln(z) + 10"), CLI_OK);
  ExpectNumber(Variable("r"), F, 9.0);
  EXPECT_EQ(Run("freadln(z)"), CLI_ERR_FUNC_FAILED);
  EXPECT_EQ(Run("freadln5(z)"), CLI_ERR_FUNC_FAILED);  // a slot that is not open
}

TEST_F(FileCommandTest, ReadBlocksContinueBehindWhatWasConsumed) {
  WriteWholeFile(data.file("block.txt"), "1 2 3");
  EXPECT_EQ(Run("fopen(\"block.txt\",r) : used = fread(a, b)"), CLI_OK);
  ExpectNumber(Variable("a"), F, 1.0);
  ExpectNumber(Variable("b"), F, 2.0);
  ExpectNumber(Variable("used"), F, 3.0);  // the file stays before " 3"
  EXPECT_EQ(Run("fread(c)"), CLI_OK);
  ExpectNumber(Variable("c"), F, 3.0);
  EXPECT_EQ(Run("used = fread(c)"), CLI_OK);  // nothing left
  ExpectNumber(Variable("used"), F, 0.0);
  EXPECT_EQ(Run("fread(c)"), CLI_OK);
  // A list item the script does not know is an error of the list.
  WriteWholeFile(data.file("block.txt"), "4 5");
  EXPECT_EQ(Run("fopen(\"block.txt\",r) : used = fread(a + b)"), CLI_OK);
  ExpectNumber(Variable("used"), F, CLI_ERR_SYNTAX);
  EXPECT_EQ(Run("x = used + 1"), CLI_OK);  // the rest of the list was passed over
  ExpectNumber(Variable("x"), F, 0.0);
  EXPECT_EQ(Run("fopen(\"block.txt\",r) : fread(a ? b)"), CLI_ERR_FUNC_FAILED);
}

TEST_F(FileCommandTest, MessagesUnderTheFileBit) {
  UConfig.Interpreter.MsgDisplay = 8;
  EXPECT_EQ(Run("fopen(\"x.txt\") : fclose : fclose"), CLI_OK);
  EXPECT_EQ(Run("fopen(\"nofolder/x.txt\")"), CLI_ERR_FILE_NOT_OPEN);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_NE(messages[0].find("'fopen' opened \"x.txt\""), std::string::npos);
  EXPECT_NE(messages[1].find("'fclose' closed \"x.txt\""), std::string::npos);
  EXPECT_NE(messages[2].find("'fopen' failed to open \"nofolder/x.txt\""), std::string::npos);
  UConfig.Interpreter.MsgDisplay = 7;
  messages.clear();
  EXPECT_EQ(Run("fopen(\"x.txt\") : fclose"), CLI_OK);
  EXPECT_TRUE(messages.empty());
}

TEST_F(FileCommandTest, NamesStayInTheDataFilesFolder) {
  platform::files::TempFolder outside;
  WriteWholeFile(outside.file("secret.txt"), "secret");
  const std::string relativeOut =
      "../" + outside.path().substr(outside.path().rfind('/') + 1) + "/secret.txt";
  for (const std::string& name :
       {relativeOut, outside.file("secret.txt"), std::string("sub/../../x.txt"),
        std::string("..\\x.txt"), std::string("/etc/passwd"), std::string(".."), data.path(),
        data.path() + "/"}) {
    SCOPED_TRACE(name);
    CLI_LastErrorText[0] = '\0';
    EXPECT_EQ(Run("fopen(\"" + name + "\",r)"), CLI_ERR_FILE_NOT_OPEN);
    EXPECT_STREQ(CLI_LastErrorText, "Error: file names must lie in the data files folder");
    EXPECT_EQ(Evaluate("FileExists(\"" + name + "\")").integer, 0);
  }
  EXPECT_EQ(ReadWholeFile(outside.file("secret.txt")), "secret");
  // Inside it: relative names, sub-folders, "\" separators and absolute names.
  mkdir(data.file("sub").c_str(), 0700);
  EXPECT_EQ(Run("fopen(\"sub\\\\a.txt\") : fprint(1) : fclose"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("sub/a.txt")), "1\r\n");
  EXPECT_EQ(Run("fopen(\"" + data.file("sub/./a.txt") + "\",a) : fprint(2) : fclose"), CLI_OK);
  EXPECT_EQ(ReadWholeFile(data.file("sub/a.txt")), "1\r\n2\r\n");
  EXPECT_EQ(Evaluate("FileExists(\"sub/a.txt\")").integer, 1);
  EXPECT_EQ(Evaluate("FileExists(\"sub\")").integer, 0);  // a folder

  char path[256];
  EXPECT_EQ(CLI_ResolveDataFilePath("a//b/./c.txt", path, sizeof path), 1);
  EXPECT_EQ(std::string(path), data.path() + "/a/b/c.txt");
  EXPECT_EQ(CLI_ResolveDataFilePath("a.txt", path, 10), 0);  // does not fit
  DataFilesFolder[0] = '\0';
  EXPECT_EQ(CLI_ResolveDataFilePath("a.txt", path, sizeof path), 0);  // no folder known
}

TEST_F(FileCommandTest, RequestsOfTheHttpServerUseNoFiles) {
  WriteWholeFile(data.file("r.txt"), "1\r\n");
  EXPECT_EQ(Run("fopen(\"r.txt\")"), CLI_OK);
  for (const char* line : {"fopen(\"r.txt\")", "fclose", "fprint(1)", "fwrite(1)", "freadln(a)",
                           "fread(a)", "x = freadln(a)", "x = FileExists(\"r.txt\")"})
    EXPECT_EQ(Run(line, CLI_SLOT_REMOTE), CLI_ERR_REMOTE_DENIED) << line;
  EXPECT_EQ(Run("x = freadln(a)"), CLI_OK);  // the slot was left as it was
  ExpectNumber(Variable("a"), F, 1.0);
}

}  // namespace
