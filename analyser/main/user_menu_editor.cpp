/*
 * Builds the entry dialog in code and moves texts between its fields, the UserMenuEntries array
 * and UConfig. Showing the form or changing the number loads an entry into the fields; Save,
 * Import and Done copy the fields back through StoreEntry. The number field and the spin box
 * mirror each other, with updating_ stopping the echo, and the button handlers take the entry from
 * the spin box, which keeps the last valid number. The controls count from 1, the array from 0.
 */
#include "analyser/main/user_menu_editor.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <algorithm>
#include <string>

#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/main/main_file_dialog.h"
#include "analyser/main/settings_files.h"
#include "analyser/main/splash_screen.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"
#include "analyser/settings/user_menus.h"

T_UserMenuEditorState UserMenuEditorState;

namespace {

// Shared by the Help button and both file dialogs, so help leads to the same topic from each.
constexpr int kHelpTopic = 1800;
constexpr const char* kFilter = "User Profiles (*.usr)|*.USR";

// The number in the text; `fallback` when it is none.
int NumberOr(const QString& text, int fallback) {
  // toInt returns 0 for unreadable text, so only ok tells "x" or an empty field from a typed 0.
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : fallback;
}

std::string Text(const QLineEdit* edit) { return QStringToAnalyserText(edit->text()); }

// A name relative to the data-files folder as its full path (an absolute one stays).
std::string InDataFolder(const std::string& name) {
  // No separator is inserted, so the folder path has to end in one. An empty name stays empty.
  if (name.empty() || name[0] == '/') return name;
  return std::string(CFG_GetSubdirPath(nullptr)) + name;
}

QPushButton* Button(const char* name, const char* caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default, so Enter in a text field would otherwise press one
  // of them.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TMenuDefForm::TMenuDefForm(QWidget* owner) : QDialog(owner) {
  setObjectName("MenuDefForm");
  QString caption = "User defined entries in the 'Quick Settings' menu";
  // Instance numbers count from 0: the first gets no suffix, number 1 shows as [2].
  if (StartupState.iInstanceNr > 0) caption += QString(" [%1]").arg(StartupState.iInstanceNr + 1);
  setWindowTitle(caption);
  setWindowFlag(Qt::WindowStaysOnTopHint);
  FormCreate();
}

void TMenuDefForm::FormCreate() {
  SplashScreen_SetTexts(nullptr, "creating menu definition dialog");
  auto* grid = new QGridLayout(this);
  auto edit = [](const char* name) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    return e;
  };
  Ed_MenuText = edit("Ed_MenuText");
  Ed_Filename = edit("Ed_Filename");
  Ed_InfoText = edit("Ed_InfoText");
  Ed_MenuNr = edit("Ed_MenuNr");
  // Set before the signals are connected below, so it loads no entry; FormShow does that.
  Ed_MenuNr->setText("1");
  Ed_MenuNr->setMaximumWidth(40);
  Ud_MenuNr = new QSpinBox;
  Ud_MenuNr->setObjectName("Ud_MenuNr");
  Ud_MenuNr->setRange(1, 10);
  QPushButton* save = Button("Btn_Save", "Save");
  QPushButton* done = Button("Btn_Done", "Done");
  QPushButton* help = Button("Btn_Help", "Help");
  QPushButton* import = Button("Btn_Import", "Import");
  QPushButton* import2 = Button("Btn_Import2", "...");
  grid->addWidget(new QLabel("Menu Nr."), 0, 0);
  grid->addWidget(Ed_MenuNr, 0, 1);
  grid->addWidget(Ud_MenuNr, 0, 2);
  grid->addWidget(new QLabel("Menu text"), 1, 0);
  grid->addWidget(Ed_MenuText, 1, 1, 1, 3);
  grid->addWidget(new QLabel("Info text"), 2, 0);
  grid->addWidget(Ed_InfoText, 2, 1, 1, 3);
  grid->addWidget(new QLabel("Filename"), 3, 0);
  grid->addWidget(Ed_Filename, 3, 1, 1, 2);
  grid->addWidget(import2, 3, 3);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {save, import, help, done}) buttons->addWidget(b);
  grid->addLayout(buttons, 4, 0, 1, 4);
  connect(Ed_MenuNr, &QLineEdit::textChanged, this, [this] { Ed_MenuNrChange(); });
  // A step only rewrites the number field, whose textChanged then loads the entry, so both
  // controls share one path.
  connect(Ud_MenuNr, &QSpinBox::valueChanged, this, [this](int n) {
    if (!updating_) Ed_MenuNr->setText(QString::number(n));
  });
  connect(save, &QPushButton::clicked, this, [this] { Btn_SaveClick(); });
  connect(import, &QPushButton::clicked, this, [this] { Btn_ImportClick(); });
  connect(import2, &QPushButton::clicked, this, [this] { Btn_ImportClick(); });
  connect(done, &QPushButton::clicked, this, [this] { Btn_DoneClick(); });
  connect(help, &QPushButton::clicked, this, [this] { Btn_HelpClick(); });
  resize(480, sizeHint().height());
}

void TMenuDefForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TMenuDefForm::FormShow() {
  // iMenuNumber refers to the shared state, so the clamp corrects the stored number too. ShowEntry
  // does no range check and relies on it.
  iMenuNumber = std::clamp(iMenuNumber, 0, CFG_USER_DEFINED_MENUS - 1);
  ShowEntry(iMenuNumber);
  SetMenuNumber(iMenuNumber);
}

void TMenuDefForm::ShowEntry(int i) {
  const T_UserMenuEntry& e = UserMenuEntries[i];
  Ed_Filename->setText(AnalyserTextToQString(e.Filename));
  Ed_MenuText->setText(AnalyserTextToQString(e.MenuText));
  Ed_InfoText->setText(AnalyserTextToQString(e.InfoText));
}

void TMenuDefForm::SetMenuNumber(int i) {
  if (i < 0 || i >= CFG_USER_DEFINED_MENUS) return;
  // The setters below emit change signals; without the flag they would re-enter Ed_MenuNrChange
  // and reload the fields from the array.
  updating_ = true;
  Ud_MenuNr->setRange(1, CFG_USER_DEFINED_MENUS);
  Ud_MenuNr->setValue(i + 1);
  Ed_MenuNr->setText(QString::number(i + 1));
  Ed_MenuText->setMaxLength(64);
  updating_ = false;
}

void TMenuDefForm::StoreEntry(int i) {
  if (i < 0 || i >= CFG_USER_DEFINED_MENUS) return;
  T_UserMenuEntry& e = UserMenuEntries[i];
  SafeStrCopy(e.MenuText, Text(Ed_MenuText).c_str(), 64);
  SafeStrCopy(e.InfoText, Text(Ed_InfoText).c_str(), 255);
  SafeStrCopy(e.Filename, Text(Ed_Filename).c_str(), 255);
}

void TMenuDefForm::Ed_MenuNrChange() {
  if (updating_) return;
  const int n = NumberOr(Ed_MenuNr->text(), 1);
  // An out-of-range number leaves everything as it was: with the spin box on 3, the text "11"
  // keeps index 2 being edited.
  if (n < 1 || n > CFG_USER_DEFINED_MENUS) return;
  // Overwrites the fields, so edits not yet stored by Save, Import or Done are dropped here.
  ShowEntry(n - 1);
  SetMenuNumber(n - 1);
}

void TMenuDefForm::Btn_SaveClick() {
  const int p = Ud_MenuNr->value();
  if (p < 1 || p > CFG_USER_DEFINED_MENUS) return;
  // Of the handlers, this one alone moves the shared number; browsing to another entry or pressing
  // Done does not.
  iMenuNumber = p - 1;
  // Stored before the dialog opens, so after a cancel the edited texts stay in memory although no
  // settings file is written.
  StoreEntry(p - 1);
  const std::string proposed =
      Text(Ed_Filename).empty() ? "configurations/unnamed.usr" : Text(Ed_Filename);
  const std::string chosen =
      RunFileDialog(this, {"SaveDialog1", "Save modified user profile on disk",
                           CFG_GetSubdirPath("configurations"), InDataFolder(proposed), "usr",
                           kFilter, true, false, kHelpTopic});
  if (chosen.empty()) return;
  Ed_Filename->setText(AnalyserTextToQString(CFG_PathInProgramDir(chosen.c_str())));
  T_UserMenuEntry& e = UserMenuEntries[p - 1];
  SafeStrCopy(e.Filename, Text(Ed_Filename).c_str(), 255);
  // The settings file gets its menu and info text from UConfig, so the entry's texts have to be
  // there before the save.
  SafeStrCopy(UConfig.MenuText, e.MenuText, sizeof UConfig.MenuText);
  SafeStrCopy(UConfig.InfoText, e.InfoText, sizeof UConfig.InfoText);
  SaveSettingsFile(parentWidget(), chosen.c_str());
}

void TMenuDefForm::Btn_ImportClick() {
  const int p = Ud_MenuNr->value();
  const std::string chosen = RunFileDialog(
      this, {"OpenDialog1", "Select user profile for import from disk",
             CFG_GetSubdirPath("configurations"), "", "usr", kFilter, false, true, kHelpTopic});
  if (!chosen.empty()) {
    // Replaces the current settings at once, whether or not Done follows. It has to come first
    // because the texts below are read from UConfig.
    LoadSettingsFile(parentWidget(), chosen.c_str(), 2);
    Ed_Filename->setText(AnalyserTextToQString(CFG_PathInProgramDir(chosen.c_str())));
    Ed_MenuText->setText(AnalyserTextToQString(UConfig.MenuText));
    Ed_InfoText->setText(AnalyserTextToQString(UConfig.InfoText));
    if (p >= 1 && p <= CFG_USER_DEFINED_MENUS) StoreEntry(p - 1);
    // Brings the number field and spin box back in line; a leftover "11" gives index 10, which
    // SetMenuNumber ignores.
    SetMenuNumber(NumberOr(Ed_MenuNr->text(), 1) - 1);
  }
  activateWindow();
}

void TMenuDefForm::Btn_DoneClick() {
  const int p = Ud_MenuNr->value();
  // Picks up edits made since the last Save or Import. The close box skips this step and the file
  // write.
  if (p >= 1 && p <= CFG_USER_DEFINED_MENUS) StoreEntry(p - 1);
  CFG_SaveUserMenus();
  accept();
}

void TMenuDefForm::Btn_HelpClick() { HELP_ShowHelpContext(kHelpTopic); }
