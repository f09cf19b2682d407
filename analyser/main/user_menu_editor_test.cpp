// The editor of the user-defined "Quick Settings" entries: the number field, Save and Import
// through their file dialogs, and what Done and the close box write.
#include "analyser/main/user_menu_editor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include <gtest/gtest.h>

#include "analyser/common/widgets/help_context.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/user_menus.h"
#include "analyser/testing/test_tools.h"

namespace {

// Runs the real editor and its file dialogs modally. Each dialog's reaction is registered with
// WhenShown before the call that opens it, because that call returns only once the dialog has
// closed.
class UserMenuEditor : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Every entry gets its own texts, so a field's content tells which array index was loaded. The
    // digits are indexes: "menu 2" belongs to number 3.
    for (int i = 0; i < CFG_USER_DEFINED_MENUS; ++i) {
      T_UserMenuEntry& e = UserMenuEntries[i];
      std::snprintf(e.MenuText, sizeof e.MenuText, "menu %d", i);
      std::snprintf(e.InfoText, sizeof e.InfoText, "info %d", i);
      std::snprintf(e.Filename, sizeof e.Filename, "configurations/file%d.usr", i);
    }
    // Both file dialogs are expected to open in this folder.
    mkdir(data.file("configurations").c_str(), 0755);
  }
  QString Field(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(name)->text(); }
  // setText emits textChanged, so the editor reacts as it does to typing, but to the whole text at
  // once: "10" arrives without a "1" before it.
  void Type(QWidget* w, const char* name, const QString& text) {
    w->findChild<QLineEdit*>(name)->setText(text);
  }
  // The click runs the button's handler to its end, including a file dialog it opens, so Answer
  // has to be called before Press.
  void Press(QWidget* w, const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(name), Qt::LeftButton);
  }
  // Runs the editor on the entry; `act` works in it once it is shown.
  int Run(int entry, std::function<void(QWidget*)> act) {
    TMenuDefForm editor(form);
    // Writes through the reference into the shared state, which FormShow reads when exec() shows
    // the form. `act` has to close the editor, or exec() does not return.
    editor.iMenuNumber = entry;
    WhenShown("MenuDefForm", std::move(act));
    return editor.exec();
  }
  // The file dialog's answer: the file chosen (its proposal checked first), or "" for Cancel.
  void Answer(const char* dialog, const std::string& expectedProposal, const std::string& file) {
    // Captures by value, because the reaction runs after Answer has returned and its reference
    // parameters may be gone.
    WhenShown(dialog, [=](QWidget* w) {
      auto* d = static_cast<QFileDialog*>(w);
      // Import proposes no file, so its callers pass "" and skip this check.
      if (!expectedProposal.empty()) {
        EXPECT_EQ(d->selectedFiles().value(0).toStdString(), expectedProposal);
      }
      EXPECT_EQ(d->directory().absolutePath().toStdString(), data.file("configurations"));
      EXPECT_EQ(HelpContext_For(d->findChild<QLineEdit*>()), 1800) << "F1 in the dialog";
      if (file.empty()) {
        d->reject();
        return;
      }
      d->selectFile(QString::fromStdString(file));
      // QFileDialog declares accept() protected; through the base class it can be called, and the
      // virtual call still reaches the file dialog's own version.
      static_cast<QDialog*>(d)->accept();  // as its Save/Open button does
    });
  }
};

TEST_F(UserMenuEditor, TheNumberFieldShowsEntriesOneToTenOnly) {
  Run(2, [&](QWidget* w) {
    EXPECT_EQ(Field(w, "Ed_MenuNr"), "3");
    EXPECT_EQ(Field(w, "Ed_MenuText"), "menu 2");
    EXPECT_EQ(Field(w, "Ed_InfoText"), "info 2");
    EXPECT_EQ(Field(w, "Ed_Filename"), "configurations/file2.usr");
    // These parse as numbers but lie outside 1 to 10, so the loaded entry stays; text that is no
    // number takes the fallback instead.
    for (const char* ignored : {"11", "0", "-3"}) {
      Type(w, "Ed_MenuNr", ignored);
      EXPECT_EQ(Field(w, "Ed_MenuText"), "menu 2") << ignored;
    }
    Type(w, "Ed_MenuNr", "10");
    EXPECT_EQ(Field(w, "Ed_MenuText"), "menu 9");
    Type(w, "Ed_MenuNr", "x");  // not a number counts as 1
    EXPECT_EQ(Field(w, "Ed_MenuText"), "menu 0");
    EXPECT_EQ(Field(w, "Ed_MenuNr"), "1");
    w->close();
  });
}

TEST_F(UserMenuEditor, SaveProposesUnnamedInTheConfigurationsFolderAndWritesTheSettings) {
  // With no file name in the entry, Save has to fall back to its unnamed proposal.
  UserMenuEntries[4].Filename[0] = '\0';
  const std::string chosen = data.file("configurations/profile.usr");
  Run(4, [&](QWidget* w) {
    Type(w, "Ed_MenuText", "My profile");
    Type(w, "Ed_InfoText", "for meteors");
    Answer("SaveDialog1", data.file("configurations/unnamed.usr"), chosen);
    Press(w, "Btn_Save");
    // The chosen full path comes back relative to the data folder.
    EXPECT_EQ(Field(w, "Ed_Filename"), "configurations/profile.usr");
    w->close();  // the close box: the entries stay changed in memory
  });
  EXPECT_STREQ(UserMenuEntries[4].MenuText, "My profile");
  EXPECT_STREQ(UserMenuEntries[4].Filename, "configurations/profile.usr");
  EXPECT_STREQ(UConfig.MenuText, "My profile");
  EXPECT_EQ(IniValue(chosen, "ABOUT", "MenuText"), "My profile");
  EXPECT_EQ(IniValue(chosen, "ABOUT", "InfoText"), "for meteors");
  EXPECT_NE(ReadWholeFile(chosen).find("[GENERAL]"), std::string::npos);
  // Section names carry the array index, so USER_MENU4 is the entry shown as number 5.
  EXPECT_EQ(IniValue(CFG_UserMenuFileName(0), "USER_MENU4", "MenuText"), "<missing>")
      << "the close box does not write the user-menu file";
}

TEST_F(UserMenuEditor, ACancelledDialogChangesNothing) {
  // Save stores the fields before its dialog opens, so the entry compares equal only because no
  // field is edited here.
  const T_UserMenuEntry before = UserMenuEntries[1];
  Run(1, [&](QWidget* w) {
    // The entry's relative file name is proposed as a full path.
    Answer("SaveDialog1", data.file("configurations/file1.usr"), "");
    Press(w, "Btn_Save");
    Answer("OpenDialog1", "", "");
    Press(w, "Btn_Import");
    EXPECT_EQ(Field(w, "Ed_Filename"), "configurations/file1.usr");
    w->close();
  });
  EXPECT_EQ(std::memcmp(&before, &UserMenuEntries[1], sizeof before), 0);
  EXPECT_NE(access(data.file("configurations/file1.usr").c_str(), F_OK), 0) << "nothing saved";
}

TEST_F(UserMenuEditor, ImportLoadsTheFileIntoTheSettingsAndTheEntryDoneWritesTheMenuFile) {
  const std::string file = data.file("configurations/night.usr");
  WriteWholeFile(file, "[ABOUT]\r\nMenuText=Night watch\r\nInfoText=slow waterfall\r\n");
  // A different starting value, so the later match can only come from the loaded file.
  std::strcpy(UConfig.MenuText, "before");
  const int result = Run(6, [&](QWidget* w) {
    Answer("OpenDialog1", "", file);
    // The "..." button shares its handler with Import, which the cancel test presses.
    Press(w, "Btn_Import2");
    EXPECT_EQ(Field(w, "Ed_Filename"), "configurations/night.usr");
    EXPECT_EQ(Field(w, "Ed_MenuText"), "Night watch");
    EXPECT_EQ(Field(w, "Ed_MenuNr"), "7");
    Press(w, "Btn_Done");
  });
  // Done ends in accept(); the close box would give Rejected.
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_STREQ(UConfig.MenuText, "Night watch") << "the current settings took the file";
  EXPECT_STREQ(UserMenuEntries[6].MenuText, "Night watch");
  EXPECT_STREQ(UserMenuEntries[6].InfoText, "slow waterfall");
  const std::string menus = CFG_UserMenuFileName(0);
  EXPECT_EQ(IniValue(menus, "USER_MENU6", "MenuText"), "Night watch");
  EXPECT_EQ(IniValue(menus, "USER_MENU6", "Filename"), "configurations/night.usr");
  // Done writes the untouched entries too, not just the one being edited.
  EXPECT_EQ(IniValue(menus, "USER_MENU0", "MenuText"), "menu 0");
}

// The entry number outlives the editor: the next opening starts on the entry the main window
// found last or Save stored last, when the current settings name no entry.
TEST_F(UserMenuEditor, TheNextOpeningStartsOnTheEntryEditedLast) {
  const auto open = [&](std::function<void(QWidget*)> act) {
    WhenShown("MenuDefForm", std::move(act));
    Item("QSMenu_UserDefined")->trigger();
  };
  // Matches the text of index 3, so the main window opens the editor on number 4.
  std::strcpy(UConfig.MenuText, "menu 3");
  open([&](QWidget* w) {
    EXPECT_EQ(Field(w, "Ed_MenuNr"), "4") << "the current settings' entry";
    w->close();
  });
  // Matches no entry, so the shared number keeps its 3 from the opening before.
  std::strcpy(UConfig.MenuText, "no entry's");
  open([&](QWidget* w) {
    EXPECT_EQ(Field(w, "Ed_MenuNr"), "4");
    // The number has to be typed before the text, since changing it reloads all the fields.
    Type(w, "Ed_MenuNr", "6");
    Type(w, "Ed_MenuText", "");  // so the saved settings name no entry
    Answer("SaveDialog1", data.file("configurations/file5.usr"),
           data.file("configurations/file5.usr"));
    Press(w, "Btn_Save");
    w->close();
  });
  // Save copied the emptied text into the settings; the last opening depends on that, as a match
  // would choose the entry instead.
  ASSERT_STREQ(UConfig.MenuText, "");
  open([&](QWidget* w) {
    EXPECT_EQ(Field(w, "Ed_MenuNr"), "6") << "the entry Save stored";
    w->close();
  });
}

TEST_F(UserMenuEditor, TheSecondInstanceNamesItsNumberInTheCaption) {
  // The constructor reads the number once for the caption, so it is set just before and put back
  // right after, ahead of the check.
  StartupState.iInstanceNr = 1;
  TMenuDefForm editor(form);
  StartupState.iInstanceNr = 0;
  EXPECT_EQ(editor.windowTitle(), QString("User defined entries in the 'Quick Settings' menu [2]"));
}

}  // namespace
