/*
 * Checks the editor functions against a real, shown QTextEdit, since visible lines, screen points
 * and scroll values depend on its layout. The fixture loads a text of four lines that start at
 * characters 0, 6, 13 and 14; some tests replace it with content of their own. Saved RTF is judged
 * by the HTML that the unrtf program makes of it, so that program must be installed.
 */
#include "analyser/common/widgets/edit_control.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QScrollBar>
#include <QTextEdit>
#include <cstring>

#include "analyser/testing/test_tools.h"
#include "analyser/common/widgets/widget_test_support.h"
#include "platform/files/temp_folder.h"

namespace {

// Base classes are constructed before members, so WidgetApplication comes before edit_; a
// QTextEdit needs an existing QApplication.
class EditControl : public ::testing::Test, WidgetApplication {
 protected:
  void SetUp() override {
    EnsureWidgetApplication();
    edit_.resize(400, 200);
    edit_.setLineWrapMode(QTextEdit::NoWrap);
    edit_.setPlainText("first\nabcdef\n\nlast");
    edit_.show();
  }
  QTextEdit edit_;
};

TEST_F(EditControl, LinesAndCharacters) {
  EXPECT_EQ(Edit_GetLineCount(&edit_), 4);
  EXPECT_EQ(Edit_LineIndex(&edit_, 1), 6);
  EXPECT_EQ(Edit_LineIndex(&edit_, 4), -1);
  EXPECT_EQ(Edit_LineFromChar(&edit_, 8), 1);
  Edit_SetCaretLineCol(&edit_, 1, 2);
  EXPECT_EQ(edit_.textCursor().position(), 8);
  EXPECT_FALSE(edit_.textCursor().hasSelection());
  Edit_SetSel(&edit_, 0, 5);
  EXPECT_EQ(edit_.textCursor().selectedText(), "first");
  EXPECT_EQ(Edit_GetFirstVisibleLine(&edit_), 0);
}

TEST_F(EditControl, LineText) {
  char buffer[16];
  EXPECT_EQ(Edit_GetLineText(&edit_, 2, buffer, sizeof buffer), -1);  // an empty line
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(Edit_GetLineText(&edit_, 0, buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "first");
  // Four bytes hold three characters and the terminator.
  EXPECT_EQ(Edit_GetLineText(&edit_, 1, buffer, 4), 3);  // cut to the buffer
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(Edit_GetLineText(&edit_, 9, buffer, sizeof buffer), -1);
  std::strcpy(buffer, "kept");
  EXPECT_EQ(Edit_GetLineText(&edit_, 0, buffer, 1), -1);
  EXPECT_STREQ(buffer, "kept");
  edit_.setPlainText(QString::fromUtf8("caf\u00e9 \u20ac"));
  // One byte a character: nine bytes of UTF-8 become six.
  EXPECT_EQ(Edit_GetLineText(&edit_, 0, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "caf\xE9 \x80");  // the analyser's Windows-1252 text
}

TEST_F(EditControl, LineAndColumnOfAScreenPoint) {
  QTextCursor third(edit_.document());
  third.setPosition(Edit_LineIndex(&edit_, 1) + 2);
  QRect box = edit_.cursorRect(third);
  // The rectangle is in viewport coordinates, while the function under test takes screen ones.
  QPoint screen = edit_.viewport()->mapToGlobal(box.center() + QPoint(3, 0));
  int line = -1, column = -1;
  EXPECT_EQ(Edit_LineColFromPoint(&edit_, screen.x(), screen.y(), &line, &column), 1);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(Edit_LineColFromPoint(nullptr, 0, 0, &line, nullptr), 0);
  EXPECT_EQ(line, 0);
}

TEST_F(EditControl, SavedAsRichOrPlainTextByTheExtension) {
  edit_.clear();
  // Nothing is selected, so the colour applies to the text inserted next. 0x00FFFF has red in its
  // low byte and comes out as #ffff00.
  RichEdit_SetSelBackColour(&edit_, 0x00FFFF);
  edit_.insertPlainText("warning line");
  RichEdit_SetSelBackColour(&edit_, 0x0000FF);
  edit_.insertPlainText("\nerror line");
  platform::files::TempFolder folder;
  for (const char* name : {"log.rtf", "LOG.RTF"}) {
    ASSERT_NE(RichEdit_SaveToFile(&edit_, folder.file(name).c_str()), 0);
    CommandResult html = RunCommand("unrtf --html " + ShellQuote(folder.file(name)));
    EXPECT_NE(html.output.find("background:#ffff00\">warning line"), std::string::npos)
        << html.output;
    EXPECT_NE(html.output.find("background:#ff0000\">error line"), std::string::npos);
  }
  for (const char* name : {"log.txt", "log"}) {
    ASSERT_NE(RichEdit_SaveToFile(&edit_, folder.file(name).c_str()), 0);
    EXPECT_EQ(ReadWholeFile(folder.file(name)), "warning line\r\nerror line");
  }
  // The folder "missing" does not exist, so the write fails and must be reported as 0.
  EXPECT_EQ(RichEdit_SaveToFile(&edit_, folder.file("missing/log.rtf").c_str()), 0);
}

TEST_F(EditControl, LineHeightAndScrollPosition) {
  QString lines;
  for (int i = 0; i < 100; ++i) lines += QString("line %1\n").arg(i);
  edit_.setPlainText(lines);
  int height = RichEdit_GetLineHeight(&edit_, 0);
  EXPECT_EQ(height, QFontMetrics(edit_.font()).lineSpacing());
  // The top line counts as visible while any part of it is.
  int margin = static_cast<int>(edit_.document()->documentMargin());
  edit_.verticalScrollBar()->setValue(height * 10);
  EXPECT_EQ(RichEdit_GetScrollPosY(&edit_), height * 10);
  EXPECT_EQ(Edit_GetFirstVisibleLine(&edit_), 9);
  edit_.verticalScrollBar()->setValue(height * 10 + margin);
  EXPECT_EQ(Edit_GetFirstVisibleLine(&edit_), 10);
}

}  // namespace
