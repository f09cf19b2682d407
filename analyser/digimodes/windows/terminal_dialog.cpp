/*
 * Builds the configuration dialog from a table of controls and moves its values as text, keyed by
 * control name, between the widgets and the channel's configuration. Load fetches the values and
 * Show puts them into the widgets; Values collects them again for Apply and Ok to store. A preset
 * runs on the collected values and is shown without being stored. While filling_ is above zero,
 * the handlers ignore changes made by the program itself. The main-window preset of parallel MT
 * Hell waits in pending_main_preset_ for Apply or Ok, whereas one offered for a dot time is set as
 * soon as the user agrees.
 */
#include "analyser/digimodes/windows/terminal_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "analyser/common/help_launcher.h"
#include "analyser/common/window_text.h"
#include "analyser/digimodes/digimode_plugin_abi.h"
#include "analyser/digimodes/windows/digimode_presets.h"
#include "analyser/digimodes/windows/terminal_peers.h"
#include "analyser/settings/digimode_config.h"
#include "analyser/settings/default_settings.h"
#include "analyser/settings/user_config.h"
#include "platform/plugin/runtime_library.h"

namespace {

// The names must equal the page names in the control table, since BuildPage matches them as text.
// The order matters too: SetPage and PAGE_ADVANCED address the tabs by index.
constexpr const char* kPages[] = {"Basic", "Advanced", "Rx/Tx Switching", "Tuning Scope",
                                  "Decoder Specific"};
constexpr int HELP_DIALOG = 1350;
constexpr int HELP_ADVANCED = 1352;
constexpr int PAGE_ADVANCED = 1;

}  // namespace

TTerminalDialog::TTerminalDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("TerminalDialog");
  Terminal_SetSplashText("constructing terminal config dialog");
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  layout->addWidget(tabs_);
  for (const char* page : kPages) BuildPage(page, tabs_);
  tabs_->widget(0)->setProperty("helpContext", HELP_DIALOG);
  tabs_->widget(PAGE_ADVANCED)->setProperty("helpContext", HELP_ADVANCED);
  // Needs the pages to be complete, because it looks its widgets up by name in controls_.
  BuildDriverControls();
  auto* serialFormat = new QPushButton("Async serial data format...", tabs_->widget(0));
  serialFormat->setObjectName("Btn_AdvCodeSet");
  static_cast<QFormLayout*>(tabs_->widget(0)->layout())->addRow(serialFormat);
  connect(serialFormat, &QPushButton::clicked, this, &TTerminalDialog::ShowSerialFormat);
  auto* buttons = new QHBoxLayout;
  auto* presets = new QPushButton("Select predefined mode...", this);
  presets->setObjectName("Btn_StdModes");
  auto* menu = new QMenu(presets);
  menu->setObjectName("PopupMenu_StdModes");
  for (const T_DigimodePreset& p : Digimode_Presets()) {
    // The entry is found again by its caption when chosen, so the lambda keeps its own copy of the
    // text and no pointer into the table.
    menu->addAction(p.caption, this,
                    [this, caption = std::string(p.caption)] { ApplyPreset(caption); });
  }
  connect(presets, &QPushButton::clicked, this, [this, menu] {
    SetStatus(QString(), "Select a 'standard' communication mode");
    menu->popup(QCursor::pos());
  });
  auto* load = new QPushButton("Load driver DLL...", this);
  connect(load, &QPushButton::clicked, this, [this] {
    SetStatus("Load DLL", QString());
    const QString name = QFileDialog::getOpenFileName(this, "Load a Digimode Driver DLL", QString(),
                                                      "Digimode DLLs (*.so)");
    if (name.isEmpty()) {
      SetStatus(QString(), QString());
      return;
    }
    CheckDriverLibrary(name);
  });
  auto* trx = new QPushButton("Configure RX/TX hardware  ...", this);
  connect(trx, &QPushButton::clicked, this, [] {
    if (TerminalPeers.ShowConfigDialogTrxControl) TerminalPeers.ShowConfigDialogTrxControl();
  });
  auto* ok = new QPushButton("OK", this);
  auto* apply = new QPushButton("&Apply", this);
  auto* cancel = new QPushButton("&Cancal", this);
  auto* help = new QPushButton("&Hilfe", this);
  connect(ok, &QPushButton::clicked, this, &TTerminalDialog::Ok);
  connect(apply, &QPushButton::clicked, this, &TTerminalDialog::Apply);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(HELP_DIALOG); });
  for (QPushButton* b : {presets, load, trx, ok, apply, cancel, help}) buttons->addWidget(b);
  layout->addLayout(buttons);
  auto* statusRow = new QHBoxLayout;
  // Iterates by reference to the pointers, so that the new labels land in status_ itself, where
  // SetStatus expects them.
  for (QLabel*& s : status_) {
    s = new QLabel(this);
    statusRow->addWidget(s, 1);
  }
  layout->addLayout(statusRow);
  Terminal_SetSplashText("constructed terminal config dialog");
}

TTerminalDialog::~TTerminalDialog() { Terminal_SetSplashText("destroyed terminal config dialog"); }

// The kind decides the widget: 'c' is a combo box, 'e' a line edit, 'k' a check box and anything
// else a group of radio buttons. Controls keep the table's order within their page.
void TTerminalDialog::BuildPage(const char* page, QTabWidget* tabs) {
  auto* widget = new QWidget(tabs);
  auto* form = new QFormLayout(widget);
  for (const T_DialogControl& c : TerminalDialog_Controls()) {
    if (std::string(c.page) != page) continue;
    QWidget* control = nullptr;
    if (c.kind == 'c') {
      auto* combo = new QComboBox(widget);
      for (const char* item : c.items) combo->addItem(AnalyserTextToQString(item));
      // Connected after the items are added: the first item moves the index from -1 to 0, and the
      // handler would then look for controls that do not exist yet.
      connect(
          combo, &QComboBox::currentIndexChanged, this,
          [this, name = std::string(c.name)](int index) {
            if (filling_ > 0) return;
            if (name == "Combo_CodeSet") {
              // Maps the code set's index to the index in the data bits list, for example 2 to 5.
              // Other code sets leave the data bits as the user set them.
              static const std::map<int, int> bits = {{2, 5}, {3, 7}, {4, 8}};
              if (auto b = bits.find(index); b != bits.end())
                static_cast<QComboBox*>(controls_["CB_SerialDatabits"])->setCurrentIndex(b->second);
            }
            if (name == "Combo_OpMode" || name == "Combo_ModType" || name == "Combo_CodeSet")
              UpdateEnabledControls();
          });
      control = combo;
    } else if (c.kind == 'e') {
      control = new QLineEdit(widget);
    } else if (c.kind == 'k') {
      control = new QCheckBox(AnalyserTextToQString(c.caption), widget);
    } else {
      auto* box = new QWidget(widget);
      auto* row = new QHBoxLayout(box);
      auto* group = new QButtonGroup(box);
      for (size_t i = 0; i < c.items.size(); ++i) {
        auto* radio = new QRadioButton(c.items[i], box);
        // The button's id is its position in the table, so the checked id can be stored as text
        // like a combo index.
        group->addButton(radio, static_cast<int>(i));
        row->addWidget(radio);
      }
      connect(group, &QButtonGroup::idClicked, this, [this] {
        if (filling_ == 0) ShowScopeHorzSettings();
      });
      // The surrounding box is what gets registered under the name; Show, Values and
      // ShowScopeHorzSettings find the group as its child.
      control = box;
    }
    control->setObjectName(c.name);
    controls_[c.name] = control;
    // A check box carries its caption itself, so its label in the form stays empty.
    form->addRow(c.kind == 'k' ? QString() : AnalyserTextToQString(c.caption), control);
  }
  tabs->addTab(widget, page);
}

void TTerminalDialog::BuildDriverControls() {
  controls_["Ed_DLL_Name"]->installEventFilter(this);
  connect(static_cast<QCheckBox*>(controls_["Chk_UseDigiDLL"]), &QCheckBox::clicked, this,
          [this](bool on) {
            if (filling_ > 0) return;
            // Passing the present text of the first panel back keeps it while the second changes.
            SetStatus(StatusText(0),
                      on ? "Use " + DriverName() : "Use Audalyx's built-in function");
          });
}

QString TTerminalDialog::DriverName() const {
  return static_cast<QLineEdit*>(controls_.at("Ed_DLL_Name"))->text();
}

bool TTerminalDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == controls_["Ed_DLL_Name"] && event->type() == QEvent::FocusIn && filling_ == 0)
    SetStatus(StatusText(0), DriverName());
  // The event is only observed here and goes on to the base class, so the field still receives its
  // focus.
  return QDialog::eventFilter(watched, event);
}

void TTerminalDialog::ShowSerialFormat() {
  tabs_->setCurrentIndex(PAGE_ADVANCED);
  auto* start = static_cast<QComboBox*>(controls_["CB_SerialStartbit"]);
  start->setFocus();
  start->showPopup();
}

// Reads the option from the channel's configuration and not from the widgets, so it has to run
// after the values have been stored. No and Cancel both leave the sound output as it is.
void TTerminalDialog::AskForStereoOutput() {
  if (DigimodeConfig[channel_].special_options == 0 || UConfig.SoundThread.DAC_Channels >= 2)
    return;
  const auto answer = QMessageBox::question(
      this, "Digimode Terminal Setup",
      "The soundcard must be set to 'STEREO' mode\r\n for the auxiliary output signal "
      ".\r\nSwitch to STEREO MODE now ?",
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer != QMessageBox::Yes) return;
  UConfig.SoundThread.DAC_Channels = 2;
  if (TerminalPeers.RequestMainRefresh) TerminalPeers.RequestMainRefresh(0xFFFF);
}

void TTerminalDialog::SetChannel(int channel) {
  channel_ = channel;
  QString title = QString("Digimode Configuration") + Terminal_InstanceSuffix();
  // Channels count from 0 but are shown from 1: channel 1 gives " (2)", and channel 0 gets no
  // number.
  if (channel > 0) title += QString(" (%1)").arg(channel + 1);
  setWindowTitle(title);
}

// Pages 2 to 6 select tabs 0 to 4. Page 1 also selects the first tab and makes showEvent open the
// menu of predefined modes; other numbers leave the tab alone. The page is remembered, so it has
// to be set before the dialog is shown.
void TTerminalDialog::SetPage(int page) {
  page_ = page;
  if (page >= 2 && page <= 6) tabs_->setCurrentIndex(page - 2);
  if (page == 1) tabs_->setCurrentIndex(0);
}

void TTerminalDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Load();
  SetStatus(QString(), QString());
  if (page_ == 1) {
    SetStatus(QString(), "Select a 'standard' communication mode");
    // Delayed until control returns to the event loop, so that the menu opens after this show
    // event has been handled.
    QTimer::singleShot(0, this, [this] {
      if (auto* menu = findChild<QMenu*>("PopupMenu_StdModes")) menu->popup(QCursor::pos());
    });
  }
}

void TTerminalDialog::Load() {
  // Show counts up to 2 and back to 1 inside this, so the handlers stay muted until the reset to
  // 0.
  filling_ = 1;
  Show(TerminalDialog_Load(channel_));
  filling_ = 0;
}

// Names without a widget are skipped, and an empty combo value selects nothing (-1). Other values
// for combos and radio groups must be numbers, since std::stoi throws on anything else.
void TTerminalDialog::Show(const T_DialogValues& values) {
  ++filling_;
  for (const auto& [name, value] : values) {
    QWidget* w = controls_.count(name) ? controls_[name] : nullptr;
    if (auto* combo = qobject_cast<QComboBox*>(w))
      combo->setCurrentIndex(std::stoi(value.empty() ? "-1" : value));
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
      edit->setText(AnalyserTextToQString(value.c_str()));
    else if (auto* check = qobject_cast<QCheckBox*>(w))
      check->setChecked(value == "1");
    else if (w != nullptr) {
      // An id without a button, such as the -1 that Values gives for a group with nothing checked,
      // leaves the group unchanged.
      if (auto* group = w->findChild<QButtonGroup*>(); group && group->button(std::stoi(value)))
        group->button(std::stoi(value))->setChecked(true);
    }
  }
  // The handlers were muted during the loop, so whatever depends on several controls is brought up
  // to date once, after the last value is in place.
  UpdateEnabledControls();
  ShowScopeHorzSettings();
  --filling_;
}

// The counterpart of Show: each widget yields the text form that Show accepts, and disabled
// controls are included.
T_DialogValues TTerminalDialog::Values() const {
  T_DialogValues values;
  for (const auto& [name, w] : controls_) {
    if (auto* combo = qobject_cast<QComboBox*>(w))
      values[name] = std::to_string(combo->currentIndex());
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
      values[name] = QStringToAnalyserText(edit->text());
    else if (auto* check = qobject_cast<QCheckBox*>(w))
      values[name] = check->isChecked() ? "1" : "0";
    else if (auto* group = w->findChild<QButtonGroup*>())
      values[name] = std::to_string(group->checkedId());
  }
  return values;
}

void TTerminalDialog::UpdateEnabledControls() {
  const auto index = [this](const char* name) {
    return static_cast<QComboBox*>(controls_[name])->currentIndex();
  };
  // Both indexes must match, because modulation 14 counts as chirped only together with operation
  // mode 3. Disabling the shift field keeps its text.
  const bool chirped = index("Combo_OpMode") == 3 && index("Combo_ModType") == 14;
  controls_["Ed_ShiftFreq"]->setEnabled(!chirped);
  controls_["Cb_Encoding"]->setEnabled(index("Combo_CodeSet") != 5);
}

void TTerminalDialog::ShowScopeHorzSettings() {
  auto* group = controls_["RBtn_ScopeOneSymbolPerDiv"]->findChild<QButtonGroup*>();
  auto* seconds = static_cast<QLineEdit*>(controls_["Ed_ScopeHorzSecPerDiv"]);
  const bool oneSymbol = group->checkedId() == 0;
  seconds->setEnabled(!oneSymbol);
  if (oneSymbol) {
    const double rate = static_cast<QLineEdit*>(controls_["Ed_SymbolRate"])->text().toDouble();
    // One symbol per division means the reciprocal of the rate: 45.5 gives 0.0220. Text that is no
    // number reads as 0 and leaves the field alone, which also avoids dividing by zero.
    if (rate > 0) seconds->setText(QString::number(1.0 / rate, 'f', 4));
  }
}

bool TTerminalDialog::ApplyPreset(const std::string& caption) {
  const T_DigimodePreset* preset = Digimode_FindPreset(caption);
  if (preset == nullptr) return false;
  // Starts from what the widgets show now, so that edits in fields the preset does not mention
  // survive.
  T_DialogValues values = Values();
  // Muted across the whole step, so that setting the code set does not overwrite the data bits the
  // preset chose.
  ++filling_;
  const T_PresetResult result = preset->apply(values);
  Show(values);
  --filling_;
  SetStatus(QString(), AnalyserTextToQString(result.status.c_str()));
  if (result.apply_pmt_preset) ApplyPmtPreset();
  if (result.offer_dot_time > 0) OfferMainWindowPreset(result.offer_dot_time);
  return true;
}

void TTerminalDialog::ApplyPmtPreset() {
  // Parallel MT Hell sets the main window without asking; like every value of the dialog, only
  // when the user presses OK or Apply.
  pending_main_preset_ = 2;
}

// Takes the transmit centre from the widget, so it uses the text on display. A dotTime of 0 is
// what callers pass when the preset number alone is enough.
void TTerminalDialog::SetMainPreset(int preset, int dotTime) {
  const double fTx = static_cast<QLineEdit*>(controls_["Ed_Fcenter_TX"])->text().toDouble();
  CFG_SetDefaultSettings(preset, fTx, dotTime);
  if (TerminalPeers.SetAmplitudeBar) TerminalPeers.SetAmplitudeBar(1);
  if (TerminalPeers.RequestMainRefresh) TerminalPeers.RequestMainRefresh(0xFFFF);
}

void TTerminalDialog::RunPendingMainPreset() {
  if (pending_main_preset_ > 0) SetMainPreset(pending_main_preset_, 0);
  // Cleared after use, so a second Apply does not set the main window again.
  pending_main_preset_ = 0;
}

void TTerminalDialog::OfferMainWindowPreset(int n) {
  double rate = 0, bin = 0, scroll = 0;
  int orientation = 0;
  // Without the hook, or when it reports failure, the state counts as unknown and no question is
  // asked, whatever the comparison below gives.
  const bool known = TerminalPeers.MainWindowState &&
                     TerminalPeers.MainWindowState(&rate, &bin, &orientation, &scroll);
  bool suited = true;
  const int preset = Digimode_MainPresetFor(n, rate, bin, orientation, scroll, &suited);
  if (!known || suited || preset == 0) return;
  const auto answer =
      QMessageBox::question(this, "Digimode Terminal Setup",
                            "The settings of Audalyx's main window\nare not really suited for the "
                            "digimode\nwhich you have just "
                            "selected.\n\nChange the settings of the main window too ?",
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // Preset 4 serves several dot times, so only it gets n: 60 leads to (4, 60), while 10 leads to
  // (3, 0).
  if (answer == QMessageBox::Yes) SetMainPreset(preset, preset == 4 ? n : 0);
}

void TTerminalDialog::Apply() {
  T_DialogValues values = Values();
  TerminalDialog_Store(channel_, values);
  AskForStereoOutput();
  RunPendingMainPreset();
  // Reads the configuration back, so that the widgets show what the channel now holds instead of
  // what was typed.
  Load();
}

void TTerminalDialog::Ok() {
  // Does nothing while the widgets are being filled, since Values would then collect a mixture of
  // old and new.
  if (filling_ > 0) return;
  T_DialogValues values = Values();
  const bool stored = TerminalDialog_Store(channel_, values);
  AskForStereoOutput();
  RunPendingMainPreset();
  if (stored) {
    accept();
  } else {
    Load();  // the guessed encoding becomes visible; the dialog stays open
  }
}

// Opens the library only to ask for its description and closes it again. On failure the name field
// and the check box keep their state; on success they are filled in, but nothing is stored before
// OK or Apply.
bool TTerminalDialog::CheckDriverLibrary(const QString& fileName) {
  std::string error;
  const std::string path = QStringToAnalyserText(fileName);
  void* library = platform::plugin::open_library(path.c_str(), &error);
  if (library == nullptr) {
    SetStatus("Error:", "Couldn't load selected DLL.");
    return false;
  }
  auto get = reinterpret_cast<DIGM_GetParamString_t>(
      platform::plugin::find_symbol(library, "DIGM_GetParamString"));
  if (get == nullptr) {
    platform::plugin::close_library(library);
    SetStatus("Error:", "Couldn't find \"GetParamString\" in the DLL.");
    return false;
  }
  const char* text = get(0);
  // Must come before the library is closed, because the text may lie in the library's own memory;
  // a null text is shown as empty.
  SetStatus("DLL ok:", AnalyserTextToQString(text ? text : ""));
  platform::plugin::close_library(library);
  static_cast<QLineEdit*>(controls_["Ed_DLL_Name"])->setText(fileName);
  // Setting the state from code does not emit clicked, so the "DLL ok:" message is not replaced by
  // the check box's handler.
  static_cast<QCheckBox*>(controls_["Chk_UseDigiDLL"])->setChecked(true);
  return true;
}

void TTerminalDialog::SetStatus(const QString& first, const QString& second) {
  status_[0]->setText(first);
  status_[1]->setText(second);
}

// A panel number other than 0 or 1 gives an empty string.
QString TTerminalDialog::StatusText(int panel) const {
  return panel >= 0 && panel < 2 ? status_[panel]->text() : QString();
}
