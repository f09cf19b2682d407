/*
 * Builds the export settings window and moves values between its controls and the live
 * configuration in UConfig. Each show takes a copy of both definitions for Cancel and then loads
 * the controls; Apply reads the controls back, closes files whose name or activation changed and
 * marks the settings unsaved if the expression definition differs. The Active boxes write to the
 * configuration at once, so signals raised while controls are being loaded are held off by the
 * counter updating_. The export code reaches the window through the callbacks in Export_Peers,
 * which the constructor installs and the destructor clears.
 */
#include "analyser/automation/export_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analyser/automation/export.h"
#include "analyser/automation/fft_export.h"
#include "analyser/common/clock.h"
#include "analyser/common/crc16.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/help_context.h"
#include "analyser/common/window_text.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_state.h"
#include "analyser/settings/settings_state.h"
#include "analyser/settings/user_config.h"

namespace {

// A QPointer turns null by itself when the window is destroyed, so Instance then makes a new one
// and the callbacks below can test it instead of holding a dangling pointer.
QPointer<TExportForm> Form;

// Both kinds of command test run in this one CLI context slot.
constexpr int kCommandSlot = 5;
// The table keeps this many rows even when fewer columns are defined. RefillColumns indexes the
// definition's column array by row, so this must not exceed CFG_EXPORT_COLUMNS.
constexpr int kMinShownRows = 5;
constexpr int kHelpWindow = 1500, kHelpFftName = 1501, kHelpCommands = 1502;
constexpr int kHelpBeforeWrite = 1650;
const char kTimeFormat[] = "hh:mm:ss.s";

T_ExpressionExportConfig& Definition() { return UConfig.ExpressionExport; }

QString Q(const char* text) { return AnalyserTextToQString(text); }
std::string A(const QString& text) { return QStringToAnalyserText(text); }
// `size` is the whole buffer including the terminator. Longer text is cut to size - 1 bytes and
// the result is always terminated.
void CopyText(char* to, int size, const QString& text) {
  std::snprintf(to, size, "%s", A(text).c_str());
}

// Appends the detail in CLI_LastErrorText in parentheses if there is one. Callers empty that
// global before they execute a line, or the detail of an earlier error would show up here.
QString ErrorText(const char* lead, T_CLI_Context* context, int error) {
  QString text = Q(lead) + Q(CLI_ErrorCodeToString(context, error));
  if (CLI_LastErrorText[0]) text += "(" + Q(CLI_LastErrorText) + ")";
  return text;
}

QString SizeText(int64_t size) { return QString("Size: %1").arg(size); }

// Closes each file that the definition leaves inactive or names anew.
void CloseChangedFiles(const T_ExpressionExportConfig& before) {
  // Call this only after the new definition has been stored, since it compares `before` with the
  // live one.
  const T_ExpressionExportConfig& d = Definition();
  for (int file = 0; file < EXPORT_FILES; file++) {
    const char* was = file == 0 ? before.FileName : before.FileName2;
    const char* is = file == 0 ? d.FileName : d.FileName2;
    // File 0 has bit 1 and file 1 has bit 2. An active file that keeps its name stays open, so an
    // Apply that concerns other fields does not interrupt it.
    if (!(d.Active & (1 << file)) || std::strcmp(was, is) != 0) Export_CloseFile(file);
  }
}

}  // namespace

// The two copies are only allocated here. showEvent fills them, so Btn_CancelClick relies on the
// window having been shown before.
TExportForm::TExportForm(QWidget* owner, int instanceNumber)
    : QWidget(owner, Qt::Window),
      copy_(std::make_unique<T_ExpressionExportConfig>()),
      fftCopy_(std::make_unique<T_FftExportConfig>()) {
  setObjectName("ExportForm");
  QString caption = "Audalyx  -  File Export Format";
  // Instance 0 gets no suffix; instance 1 is shown as " [2]".
  if (instanceNumber > 0) caption += QString(" [%1]").arg(instanceNumber + 1);
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  // The order of the tabs is relied on elsewhere: index 0 is tested by WindowShowsResults and
  // selected by ShowExportForm, index 2 is selected by ShowFftPage.
  PageControl->addTab(BuildContentsPage(), "File Contents");
  PageControl->addTab(BuildFilesPage(), "Filename && Activation");
  PageControl->addTab(BuildFftPage(), "Export of FFT results");
  layout->addWidget(PageControl, 1);
  auto* buttons = new QHBoxLayout;
  Btn_Ok = new QPushButton("OK", this);
  Btn_Cancel = new QPushButton("Cancel", this);
  Btn_Help = new QPushButton("Help", this);
  Btn_Apply = new QPushButton("&Apply", this);
  Btn_Menu = new QPushButton("Menu...", this);
  buttons->addStretch(1);
  for (QPushButton* b : {Btn_Ok, Btn_Cancel, Btn_Help, Btn_Apply, Btn_Menu}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(Btn_Ok, &QPushButton::clicked, this, [this] { Btn_OKClick(); });
  connect(Btn_Cancel, &QPushButton::clicked, this, [this] { Btn_CancelClick(); });
  connect(Btn_Apply, &QPushButton::clicked, this, [this] { Btn_ApplyClick(); });
  connect(Btn_Help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpWindow); });
  HelpContext_SetWindow(this, kHelpWindow);
  connect(Btn_Menu, &QPushButton::clicked, this, [this] {
    QMenu menu(this);
    // The menu is built anew at each click, so its entries carry the names stored at that moment,
    // not text that is typed but not yet applied.
    const char* names[] = {Definition().FileName, Definition().FileName2,
                           UConfig.FftExport.FftExportFileName};
    for (int f = 0; f < 3; f++) {
      QAction* item =
          menu.addAction(QString("Delete \"%1\"").arg(Q(names[f])), [this, f] { DeleteFile(f); });
      if (f == 2) item->setEnabled(names[2][0] != '\0');
    }
    // Reloading after Apply shows what was really stored. A separator typed as "x", for example,
    // comes back as 9.
    menu.addAction("Apply changes && validate", [this] {
      Btn_ApplyClick();
      LoadControls();
    });
    menu.exec(QCursor::pos());
  });
  // A plain show() or a call with keepPage starts on the file names; ShowExportForm(false) goes to
  // index 0 instead.
  PageControl->setCurrentIndex(1);
  resize(720, 480);
  // The callbacks capture nothing and go through Form. Instance assigns Form after the constructor
  // has returned, so a call made during construction finds null and does nothing.
  Export_Peers.WindowShowsResults = [] {
    return Form != nullptr && Form->isVisible() && Form->PageControl->currentIndex() == 0;
  };
  Export_Peers.ShowResults = [] {
    if (Form) Form->ShowResults();
  };
  // A hidden window is not kept up to date. LoadControls brings sizes, next write time and columns
  // up to date at the next show.
  Export_Peers.ShowSizes = [] {
    if (Form && Form->isVisible()) Form->ShowSizes();
  };
  Export_Peers.ShowNextWriteTime = [] {
    if (Form && Form->isVisible()) Form->ShowNextWriteTime();
  };
  Export_Peers.DefinitionChanged = [] {
    if (Form && Form->isVisible()) Form->RefillColumns();
  };
}

// Clearing the callbacks leaves the export code with no entry into a window that is gone. A later
// Instance call installs them again.
TExportForm::~TExportForm() {
  for (int file = 0; file < EXPORT_FILES; file++) Export_CloseFile(file);
  Export_Peers.WindowShowsResults = nullptr;
  Export_Peers.ShowResults = nullptr;
  Export_Peers.ShowSizes = nullptr;
  Export_Peers.ShowNextWriteTime = nullptr;
  Export_Peers.DefinitionChanged = nullptr;
}

// Owner and instance number take effect only when the window is made; later calls return the
// existing one and ignore them.
TExportForm* TExportForm::Instance(QWidget* owner, int instanceNumber) {
  if (Form == nullptr) Form = new TExportForm(owner, instanceNumber);
  return Form;
}

TExportForm* TExportForm::Existing() { return Form; }

QWidget* TExportForm::BuildContentsPage() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_FileContents");
  auto* grid = new QGridLayout(page);
  Ed_NrColumns = new QSpinBox(page);
  Ed_NrColumns->setRange(1, CFG_EXPORT_COLUMNS);
  Ed_SeparatorCode = new QLineEdit(page);
  Ed_SeparatorCode->setToolTip("9=TAB, 59=semicolon");
  SG_FileFormat = new QTableWidget(kMinShownRows, 6, page);
  SG_FileFormat->setHorizontalHeaderLabels(
      {"Column", "Title", "Numeric Expression", "Format", "Flags", "Formatted Results"});
  SG_FileFormat->verticalHeader()->hide();
  SG_FileFormat->horizontalHeader()->setStretchLastSection(true);
  Btn_Test1 = new QPushButton("Test #1 ->", page);
  Btn_Test2 = new QPushButton("Test #2 ->", page);
  Ed_TestResult = new QLineEdit(page);
  grid->addWidget(new QLabel("Number of columns:", page), 0, 0);
  grid->addWidget(Ed_NrColumns, 0, 1);
  grid->addWidget(new QLabel("Column Separator (ASCII)", page), 0, 2);
  grid->addWidget(Ed_SeparatorCode, 0, 3);
  grid->addWidget(SG_FileFormat, 1, 0, 1, 4);
  grid->addWidget(Btn_Test1, 2, 0);
  grid->addWidget(Btn_Test2, 2, 1);
  grid->addWidget(Ed_TestResult, 3, 0, 1, 4);
  connect(Btn_Test1, &QPushButton::clicked, this, [this] { Btn_TestClick(0); });
  connect(Btn_Test2, &QPushButton::clicked, this, [this] { Btn_TestClick(1); });
  // Keeps at least five rows: 2 columns give 5 rows, 8 give 8. Added rows have no cell items yet,
  // which StoreControls allows for, and rows cut off lose their text. While controls are being
  // loaded RefillColumns sets the row count itself.
  connect(Ed_NrColumns, &QSpinBox::valueChanged, this, [this](int n) {
    if (updating_ == 0) SG_FileFormat->setRowCount(std::max(n, kMinShownRows));
  });
  return page;
}

QWidget* TExportForm::BuildFilesPage() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_FileNames");
  auto* grid = new QGridLayout(page);
  Ed_FileName1 = new QLineEdit(page);
  Ed_FileName2 = new QLineEdit(page);
  Chk_Active1 = new QCheckBox("Active", page);
  Chk_Active2 = new QCheckBox("Active", page);
  Lab_Size1 = new QLabel("Size:", page);
  Lab_Size2 = new QLabel("Size:", page);
  Ed_CmdAfterSpectrum = new QLineEdit(page);
  Ed_CmdBeforeWrite = new QLineEdit(page);
  HelpContext_Set(Ed_CmdBeforeWrite, kHelpBeforeWrite);
  Ed_CmdAfterWrite = new QLineEdit(page);
  Ed_TestResult2 = new QLineEdit(page);
  Chk_UseInterval = new QCheckBox("Use write interval :", page);
  Ed_WriteInterval = new QLineEdit(page);
  Ed_NextWriteTime = new QLineEdit(page);
  Btn_Synchronize = new QPushButton("Synchronize !", page);
  Chk_PwrFailSafe = new QCheckBox("power-fail safe", page);
  grid->addWidget(new QLabel("Export File #1:", page), 0, 0);
  grid->addWidget(Ed_FileName1, 0, 1);
  grid->addWidget(Chk_Active1, 0, 2);
  grid->addWidget(Lab_Size1, 0, 3);
  grid->addWidget(new QLabel("Export File #2:", page), 1, 0);
  grid->addWidget(Ed_FileName2, 1, 1);
  grid->addWidget(Chk_Active2, 1, 2);
  grid->addWidget(Lab_Size2, 1, 3);
  int row = 2;
  // The command lines occupy grid rows 2 to 4, hence the caption index row - 2. Each Test button
  // captures its own line by value, because `line` changes with every pass.
  for (QLineEdit* line : {Ed_CmdAfterSpectrum, Ed_CmdBeforeWrite, Ed_CmdAfterWrite}) {
    static const char* const kCaptions[] = {
        "After every spectrum:", "Before writing:", "After writing:"};
    auto* test = new QPushButton("Test", page);
    grid->addWidget(new QLabel(kCaptions[row - 2], page), row, 0);
    grid->addWidget(line, row, 1, 1, 2);
    grid->addWidget(test, row, 3);
    connect(test, &QPushButton::clicked, this, [this, line] { TestCommandLine(line); });
    row++;
  }
  auto* help = new QPushButton("?", page);
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpCommands); });
  // `row` is already one past the loop's last line here, so row - 1 puts the help button beside
  // the last command.
  grid->addWidget(help, row - 1, 4);
  grid->addWidget(Ed_TestResult2, row++, 0, 1, 4);
  grid->addWidget(Chk_UseInterval, row, 0);
  grid->addWidget(Ed_WriteInterval, row, 1);
  grid->addWidget(new QLabel("seconds, next write at:", page), row, 2);
  grid->addWidget(Ed_NextWriteTime, row++, 3);
  grid->addWidget(Btn_Synchronize, row, 0);
  grid->addWidget(Chk_PwrFailSafe, row, 1);
  // The boxes act at once, without Apply: switching off also closes the file, where bit 1 means
  // file 0 and bit 2 means file 1. Without the updating_ test, merely loading the controls would
  // run this too.
  auto active = [this](int bit, bool on) {
    if (updating_ != 0) return;
    if (on) {
      Definition().Active |= bit;
    } else {
      Definition().Active &= ~bit;
      Export_CloseFile(bit == 1 ? 0 : 1);
    }
  };
  connect(Chk_Active1, &QCheckBox::toggled, this, [active](bool on) { active(1, on); });
  connect(Chk_Active2, &QCheckBox::toggled, this, [active](bool on) { active(2, on); });
  connect(Btn_Synchronize, &QPushButton::clicked, this, [this] { Btn_SynchronizeClick(); });
  // textEdited is emitted for typing but not for setText, so the periodic display of the time does
  // not count as an edit. From here until the button is pressed ShowNextWriteTime leaves the field
  // alone.
  connect(Ed_NextWriteTime, &QLineEdit::textEdited, this, [this] {
    nextTimeEdited_ = true;
    Btn_Synchronize->setText("Apply !");
  });
  Ed_FileName1->installEventFilter(this);
  Ed_FileName2->installEventFilter(this);
  return page;
}

QWidget* TExportForm::BuildFftPage() {
  auto* page = new QWidget(this);
  page->setObjectName("TS_FftExport");
  auto* grid = new QGridLayout(page);
  Ed_FftExportFileName = new QLineEdit(page);
  Ed_FftExportFileName->setToolTip(
      "double-click to select file, or enter a filename or a STRING EXPRESSION here");
  Chk_FftActive = new QCheckBox("Active", page);
  Lab_FftSize = new QLabel("Size:", page);
  Ed_FftTimeFormat = new QLineEdit(page);
  CB_FftFileFormat = new QComboBox(page);
  CB_FftFileFormat->addItem(
      "Textfile with Date/Time, FFT bin width, Frequency of 1st bin in every line");
  Ed_FftSeparator = new QLineEdit(page);
  Ed_FftNrBins = new QLineEdit(page);
  Ed_FftStartFreq = new QLineEdit(page);
  CB_FftHeaders = new QComboBox(page);
  CB_FftHeaders->addItems({"No header", "One line with column titles"});
  Ed_FftMaxSize = new QLineEdit(page);
  // The position of a caption fixes its option bit, 2 << i, in LoadControls and ApplyFftPage: the
  // integer option at i = 2 is bit value 8. Reordering the captions would change the meaning of
  // stored options.
  static const char* const kOptions[] = {
      "create new file when file size exceeded (otherwise stop)",
      "create new file when restarting (name with serial number)",
      "use INTEGER numbers only ( milli-Hertz, centiBel, etc)",
      "export an FFT only by command (not automatically)", "1st channel only"};
  int row = 0;
  grid->addWidget(new QLabel("Export file name:", page), row, 0);
  grid->addWidget(Ed_FftExportFileName, row, 1);
  grid->addWidget(Chk_FftActive, row, 2);
  grid->addWidget(Lab_FftSize, row, 3);
  auto* help = new QPushButton("?", page);
  connect(help, &QPushButton::clicked, this, [] { HELP_ShowHelpContext(kHelpFftName); });
  grid->addWidget(help, row++, 4);
  const std::pair<const char*, QWidget*> fields[] = {
      {"Date+Time format (for textfiles)", Ed_FftTimeFormat},
      {"File Format", CB_FftFileFormat},
      {"Column Separator (ASCII)  Examples: 9=tab, 32=space, 44=comma, 59=semicolon",
       Ed_FftSeparator},
      {"Number of exported FFT bins", Ed_FftNrBins},
      {"Frequency of first FFT bin [Hz]", Ed_FftStartFreq},
      {"File Headers", CB_FftHeaders},
      {"Max file size in kB, 0=unlimited", Ed_FftMaxSize}};
  for (const auto& [caption, widget] : fields) {
    grid->addWidget(new QLabel(caption, page), row, 0);
    grid->addWidget(widget, row++, 1, 1, 3);
  }
  for (int i = 0; i < 5; i++) {
    Chk_FftOption[i] = new QCheckBox(kOptions[i], page);
    grid->addWidget(Chk_FftOption[i], row++, 0, 1, 4);
  }
  Ed_FftExportFileName->installEventFilter(this);
  Lab_FftSize->installEventFilter(this);
  // Like the other Active boxes this acts before Apply. A change in either direction also clears
  // the limit flag, and ShowSizes then takes the red colour off the size.
  connect(Chk_FftActive, &QCheckBox::toggled, this, [this](bool on) {
    if (updating_ != 0) return;
    if (on) {
      UConfig.FftExport.FftExportOptions |= FFTEXPORT_ACTIVE;
    } else {
      UConfig.FftExport.FftExportOptions &= ~FFTEXPORT_ACTIVE;
    }
    FFTEXPORT_State.limitReached = 0;
    ShowSizes();
  });
  return page;
}

// A double click on a file name opens the file dialog; a click on the FFT export's size clears
// its limit flag.
bool TExportForm::eventFilter(QObject* watched, QEvent* event) {
  // The label has no click signal of its own, so its mouse press is caught here and consumed.
  if (watched == Lab_FftSize && event->type() == QEvent::MouseButtonPress) {
    FFTEXPORT_State.limitReached = 0;
    ShowSizes();
    return true;
  }
  if (event->type() != QEvent::MouseButtonDblClick) return QWidget::eventFilter(watched, event);
  const char* title = nullptr;
  if (watched == Ed_FileName1) title = "Filename for 1st exported file";
  if (watched == Ed_FileName2) title = "Filename for 2nd exported file";
  if (watched == Ed_FftExportFileName) title = "Filename for exported FFT results";
  if (title == nullptr) return QWidget::eventFilter(watched, event);
  // The cast holds because a title is set only for the three file name fields, which are all
  // QLineEdit.
  auto* edit = static_cast<QLineEdit*>(watched);
  QString name = QFileDialog::getSaveFileName(this, title, edit->text(), "Text Files (*.txt)");
  // A cancelled dialog returns an empty name and leaves the field as it was. A name without a dot
  // gets an extension: "log" becomes "log.TXT", "log.csv" stays. The configuration takes the name
  // only at Apply.
  if (!name.isEmpty()) {
    if (!name.contains('.')) name += ".TXT";
    edit->setText(name);
  }
  return true;
}

// If the window is already visible, show() does not lead to a new showEvent, so edits in progress
// and the copies for Cancel survive the call.
void TExportForm::ShowExportForm(bool keepPage) {
  if (!keepPage) PageControl->setCurrentIndex(0);
  show();
  raise();
}

void TExportForm::ShowFftPage() {
  PageControl->setCurrentIndex(2);
  show();
  raise();
}

// Fixes the state that Cancel returns to. Apply does not renew these copies, so Cancel undoes
// everything since the window was shown, including changes already applied.
void TExportForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  std::memcpy(copy_.get(), &Definition(), sizeof Definition());
  std::memcpy(fftCopy_.get(), &UConfig.FftExport, sizeof UConfig.FftExport);
  LoadControls();
  for (T_ExportFile& f : EXPORT_State.files) f.couldNotCreate = 0;
}

void TExportForm::LoadControls() {
  // A counter rather than a flag, because RefillColumns below raises and lowers it too; a flag
  // would be cleared there while the remaining controls are still being set.
  ++updating_;
  const T_ExpressionExportConfig& d = Definition();
  // A definition with 0 columns is shown as 1, and one above the maximum as the maximum.
  const int columns = std::clamp(d.NrOfColumns, 1, CFG_EXPORT_COLUMNS);
  Ed_NrColumns->setValue(columns);
  Ed_SeparatorCode->setText(QString::number(d.SeparatorChr));
  RefillColumns();
  Ed_FileName1->setText(Q(d.FileName));
  Ed_FileName2->setText(Q(d.FileName2));
  Chk_Active1->setChecked(d.Active & 1);
  Chk_Active2->setChecked(d.Active & 2);
  Ed_CmdAfterSpectrum->setText(Q(d.CmdAfterSpectrum));
  Ed_CmdBeforeWrite->setText(Q(d.CmdBeforeWrite));
  Ed_CmdAfterWrite->setText(Q(d.CmdAfterWrite));
  Chk_UseInterval->setChecked(d.UsePreciseInterval != 0);
  // 15 significant digits keep the value through a load and an Apply. With the default of 6,
  // 1234567.25 would be shown as 1.23457e+06 and stored back rounded.
  Ed_WriteInterval->setText(QString::number(d.WriteIntervalSec, 'g', 15));
  Chk_PwrFailSafe->setChecked(d.PwrFailSafe != 0);
  ShowNextWriteTime();
  const T_FftExportConfig& f = UConfig.FftExport;
  Ed_FftExportFileName->setText(Q(f.FftExportFileName));
  Chk_FftActive->setChecked(f.FftExportOptions & FFTEXPORT_ACTIVE);
  Ed_FftTimeFormat->setText(Q(f.FftExportTimeFormat));
  CB_FftFileFormat->setCurrentIndex(0);
  Ed_FftSeparator->setText(QString::number(f.FftExportSeparator));
  Ed_FftNrBins->setText(QString::number(f.FftExportMaxNrBins));
  Ed_FftStartFreq->setText(QString::number(f.FftExportStartFreqHz, 'g', 12));
  CB_FftHeaders->setCurrentIndex(f.FftExportHeaders > 0 ? 1 : 0);
  Ed_FftMaxSize->setText(QString::number(f.FftExportMaxFileSize));
  // Reads the same bits that ApplyFftPage writes, 2 for the first box up to 32 for the fifth.
  for (int i = 0; i < 5; i++) Chk_FftOption[i]->setChecked(f.FftExportOptions & (2 << i));
  ShowSizes();
  --updating_;
}

// Rewrites the whole table from the live definition, replacing text typed but not applied. Rows
// beyond the number of columns show what the definition holds there, so spare columns can be seen
// and edited.
void TExportForm::RefillColumns() {
  ++updating_;
  const T_ExpressionExportConfig& d = Definition();
  const int columns = std::clamp(d.NrOfColumns, 1, CFG_EXPORT_COLUMNS);
  SG_FileFormat->setRowCount(std::max(columns, kMinShownRows));
  for (int r = 0; r < SG_FileFormat->rowCount(); r++) {
    const T_ExportColumn& c = d.Columns[r];
    const QString texts[] = {
        QString::number(r + 1),    Q(c.Title), Q(c.Exprs), Q(c.Format), QString::number(c.Flags),
        Q(EXPORT_State.results[r])};
    for (int k = 0; k < 6; k++) {
      auto* item = new QTableWidgetItem(texts[k]);
      // The row number and the result are display only: without the editable flag the user cannot
      // type into them. setItem takes ownership of the item and deletes the one it replaces.
      if (k == 0 || k == 5) item->setFlags(Qt::ItemIsEnabled);
      SG_FileFormat->setItem(r, k, item);
    }
  }
  --updating_;
}

void TExportForm::StoreControls() {
  T_ExpressionExportConfig& d = Definition();
  bool ok = false;
  const int separator = Ed_SeparatorCode->text().toInt(&ok);
  // Text that is not a number gives 9, the tab, while an unreadable write interval further down
  // keeps its previous value.
  d.SeparatorChr = ok ? separator : 9;
  d.NrOfColumns = std::clamp(Ed_NrColumns->value(), 1, CFG_EXPORT_COLUMNS);
  // Empties columns that have no table row, and also the bytes behind each string's terminator.
  // Those bytes take part in the checksum of Btn_ApplyClick, so leftovers of a longer text would
  // count.
  std::memset(d.Columns, 0, sizeof d.Columns);
  // Stores every row shown, not just the first NrOfColumns: with 2 columns, text in rows 3 to 5 is
  // kept as well.
  for (int r = 0; r < SG_FileFormat->rowCount() && r < CFG_EXPORT_COLUMNS; r++) {
    auto text = [this, r](int k) {
      // Rows added by raising the column count have no items until something is typed, so null
      // stands for an empty cell.
      const QTableWidgetItem* item = SG_FileFormat->item(r, k);
      return item ? item->text() : QString();
    };
    T_ExportColumn& c = d.Columns[r];
    CopyText(c.Title, sizeof c.Title, text(1));
    CopyText(c.Exprs, sizeof c.Exprs, text(2));
    CopyText(c.Format, sizeof c.Format, text(3));
    c.Flags = text(4).toInt();
  }
  CopyText(d.FileName, sizeof d.FileName, Ed_FileName1->text());
  CopyText(d.FileName2, sizeof d.FileName2, Ed_FileName2->text());
  d.Active = (Chk_Active1->isChecked() ? 1 : 0) | (Chk_Active2->isChecked() ? 2 : 0);
  CopyText(d.CmdAfterSpectrum, sizeof d.CmdAfterSpectrum, Ed_CmdAfterSpectrum->text());
  CopyText(d.CmdBeforeWrite, sizeof d.CmdBeforeWrite, Ed_CmdBeforeWrite->text());
  CopyText(d.CmdAfterWrite, sizeof d.CmdAfterWrite, Ed_CmdAfterWrite->text());
  d.UsePreciseInterval = Chk_UseInterval->isChecked() ? 1 : 0;
  const double interval = Ed_WriteInterval->text().toDouble(&ok);
  if (ok) d.WriteIntervalSec = interval;
  d.PwrFailSafe = Chk_PwrFailSafe->isChecked() ? 1 : 0;
}

void TExportForm::ApplyFftPage() {
  T_FftExportConfig& f = UConfig.FftExport;
  const std::string name = A(Ed_FftExportFileName->text());
  // The comparison needs the old name, so it comes before the name is overwritten. An unchanged
  // name leaves the file open.
  if (name != f.FftExportFileName) FftExport_Close();
  std::snprintf(f.FftExportFileName, sizeof f.FftExportFileName, "%s", name.c_str());
  CopyText(f.FftExportTimeFormat, sizeof f.FftExportTimeFormat, Ed_FftTimeFormat->text());
  f.FftExportFormat = CB_FftFileFormat->currentIndex();
  bool ok = false;
  const int separator = Ed_FftSeparator->text().toInt(&ok);
  f.FftExportSeparator = ok ? separator : 9;
  const int bins = Ed_FftNrBins->text().toInt(&ok);
  // Defaults for unreadable fields differ: 1024 bins, size 0 for unlimited, but the start
  // frequency keeps its old value.
  f.FftExportMaxNrBins = ok ? bins : 1024;
  const double start = Ed_FftStartFreq->text().toDouble(&ok);
  if (ok) f.FftExportStartFreqHz = start;
  f.FftExportHeaders = CB_FftHeaders->currentIndex();
  const int size = Ed_FftMaxSize->text().toInt(&ok);
  f.FftExportMaxFileSize = ok ? size : 0;
  // The options are built from zero, so a bit that has no box on this page does not survive.
  // Active with only the third option gives FFTEXPORT_ACTIVE | 8.
  int options = Chk_FftActive->isChecked() ? FFTEXPORT_ACTIVE : 0;
  for (int i = 0; i < 5; i++)
    if (Chk_FftOption[i]->isChecked()) options |= 2 << i;
  f.FftExportOptions = options;
}

void TExportForm::Btn_ApplyClick() {
  T_ExpressionExportConfig before;
  // Copied as raw bytes, padding included, so that an Apply without edits yields equal checksums
  // below.
  std::memcpy(&before, &Definition(), sizeof before);
  StoreControls();
  const T_ExpressionExportConfig& d = Definition();
  if (CRC16_Block(&before, sizeof before) != CRC16_Block(&d, sizeof d))
    CFG_UpdateRequest.fetch_or(CFG_UPDATE_UNSAVED);
  // Has to follow StoreControls, which puts the new names and Active bits into the live
  // definition.
  CloseChangedFiles(before);
  ApplyFftPage();
  Export_CheckDirectories(true);
}

void TExportForm::Btn_OKClick() {
  Btn_ApplyClick();
  // Closing only hides the window; the object stays and reloads its controls when shown again.
  close();
}

// The files switched on by the boxes meanwhile are switched off again, and closed.
void TExportForm::Btn_CancelClick() {
  T_ExpressionExportConfig before;
  // Keeps the state being abandoned, because CloseChangedFiles must see which names and Active
  // bits the restored copy changes.
  std::memcpy(&before, &Definition(), sizeof before);
  std::memcpy(&Definition(), copy_.get(), sizeof Definition());
  CloseChangedFiles(before);
  std::memcpy(&UConfig.FftExport, fftCopy_.get(), sizeof UConfig.FftExport);
  close();
}

void TExportForm::Btn_TestClick(int file) {
  // The evaluation works on the live definition, so the controls are applied first. Cancel can
  // still take this back.
  Btn_ApplyClick();
  CLI_LastErrorText[0] = '\0';
  // The command after each spectrum runs first because it can set variables that the columns use:
  // "x1=2" makes a column "x1+0.5" give 2.5. A negative result is an error and ends the test
  // before any column is evaluated.
  T_CLI_Context* context = CLI_GetContext(kCommandSlot, Definition().CmdAfterSpectrum);
  const int error = CLI_ExecuteLine(context);
  if (error < 0) {
    Ed_TestResult->setText(ErrorText("Error in command sequence: ", context, error));
    return;
  }
  Export_EvaluateColumns();
  QString line = Q(Export_BuildLine(file).c_str());
  // Makes tab separators visible in the single-line field; other separators appear as they are.
  line.replace('\t', "  ");
  Ed_TestResult->setText(line);
  ShowResults();
}

// Runs the text as it stands in the field, without applying it to the definition.
void TExportForm::TestCommandLine(QLineEdit* line) {
  const std::string text = A(line->text());
  CLI_LastErrorText[0] = '\0';
  T_CLI_Context* context = CLI_GetContext(kCommandSlot, text.c_str());
  const int error = CLI_ExecuteLine(context);
  Ed_TestResult2->setText(error < 0 ? ErrorText("Error: ", context, error) : QString("ok."));
}

void TExportForm::Btn_SynchronizeClick() {
  T_ExpressionExportConfig& d = Definition();
  if (nextTimeEdited_) {
    // The format has no date, so the start value is midnight UTC of the current day: a clock of
    // 1000000 gives 11 * 86400 = 950400. If the text cannot be parsed, the stored time stays and
    // is shown again.
    double time = std::floor(TIM_GetCurrentUnixDateAndTime() / 86400.0) * 86400.0;
    const std::string text = A(Ed_NextWriteTime->text());
    const char* cursor = text.c_str();
    if (UTL_ParseDateAndTime(kTimeFormat, &time, &cursor)) d.NextWriteTime = time;
  } else {
    d.NextWriteTime = TIM_GetCurrentUnixDateAndTime();
  }
  // Must be cleared before ShowNextWriteTime, which returns at once while it is set.
  nextTimeEdited_ = false;
  Btn_Synchronize->setText("Synchronize !");
  ShowNextWriteTime();
}

void TExportForm::DeleteFile(int file) {
  if (file == 2) {
    // Closes the file before removing it, then applies the page so that a name just typed counts.
    // The name held in FFTEXPORT_State takes precedence over the configured one, which may be an
    // expression and not the final file name.
    FftExport_Close();
    ApplyFftPage();
    std::remove(FFTEXPORT_State.fileName[0] ? FFTEXPORT_State.fileName
                                            : UConfig.FftExport.FftExportFileName);
    Lab_FftSize->setText("deleted");
    return;
  }
  Export_CloseFile(file);
  // Uses the stored name, which is also the one the menu entry showed. The label reads "deleted"
  // until the next ShowSizes.
  std::remove(file == 0 ? Definition().FileName : Definition().FileName2);
  (file == 0 ? Lab_Size1 : Lab_Size2)->setText("deleted");
}

// Replaces just the result cells, so edits in the other cells stay; that is why it is used during
// running exports instead of RefillColumns.
void TExportForm::ShowResults() {
  const int columns = std::clamp(Definition().NrOfColumns, 1, CFG_EXPORT_COLUMNS);
  for (int r = 0; r < columns && r < SG_FileFormat->rowCount(); r++) {
    auto* item = new QTableWidgetItem(Q(EXPORT_State.results[r]));
    item->setFlags(Qt::ItemIsEnabled);
    SG_FileFormat->setItem(r, 5, item);
  }
}

void TExportForm::ShowSizes() {
  Lab_Size1->setText(SizeText(EXPORT_State.files[0].size));
  Lab_Size2->setText(SizeText(EXPORT_State.files[1].size));
  Lab_FftSize->setText(SizeText(FFTEXPORT_State.size));
  // The empty style sheet gives the label its normal colour back once the flag is cleared.
  Lab_FftSize->setStyleSheet(FFTEXPORT_State.limitReached ? "color: red" : "");
}

void TExportForm::ShowNextWriteTime() {
  if (nextTimeEdited_) return;
  char text[32] = "";
  UTL_FormatDateAndTime(kTimeFormat, Definition().NextWriteTime, text);
  Ed_NextWriteTime->setText(text);
}
