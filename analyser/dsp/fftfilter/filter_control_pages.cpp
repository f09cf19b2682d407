// The filter window's pages "Import/export", "Special" and "Plugin".
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableWidget>
#include <QTextBlock>

#include "analyser/common/float_pattern.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/window_text.h"
#include "analyser/dsp/fftfilter/fft_filter_plugin.h"
#include "analyser/dsp/fftfilter/filter_control.h"
#include "analyser/dsp/fftfilter/filter_control_form.h"
#include "analyser/dsp/fftfilter/filter_files.h"
#include "analyser/dsp/fftfilter/filter_paths.h"
#include "analyser/settings/user_config.h"

namespace {

QString Format(const char* pattern, double v) {
  char text[48];
  FormatFloatPattern(pattern, v, text, sizeof text);
  return text;
}

// Gives the folder in which a file dialog opens. absolutePath drops the file name, so the system
// path /data/low.frs yields /data.
QString FolderOf(const char* name) {
  return QFileInfo(QString::fromStdString(FilterCtrl_SystemPath(name))).absolutePath();
}

// Enter in the message list sends the caret's line to the plug-in; the reply follows at the end
// of the list and the caret waits on a new line after it.
class TMessageList : public QPlainTextEdit {
 public:
  explicit TMessageList(QWidget* parent, std::function<void(const QString&)> send)
      : QPlainTextEdit(parent), send_(std::move(send)) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      // The line is fetched before the caret moves, otherwise the last line would be sent instead.
      // A block is a whole paragraph, even where it wraps on screen; anything beyond 255
      // characters is cut off.
      const QString line = textCursor().block().text().left(255);
      moveCursor(QTextCursor::End);
      send_(line);
      // The end is looked up again because the reply may have added text during send_. The base
      // class never sees Enter, so the key does not split the line it was pressed in.
      QTextCursor end = textCursor();
      end.movePosition(QTextCursor::End);
      end.insertBlock();
      setTextCursor(end);
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }

 private:
  std::function<void(const QString&)> send_;
};

// Enter in a grid reads it back.
class TEnterGrid : public QTableWidget {
 public:
  TEnterGrid(int rows, int columns, QWidget* parent, std::function<void()> enter)
      : QTableWidget(rows, columns, parent), enter_(std::move(enter)) {}

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // enter_ may rebuild the rows and delete their items, so nothing of the grid is touched after
    // it.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return enter_();
    QTableWidget::keyPressEvent(e);
  }

 private:
  std::function<void()> enter_;
};

}  // namespace

void TFilterControlForm::BuildFilesPage(QWidget* page) {
  frsName_ = new QLineEdit(page);
  frsName_->setObjectName("Ed_FftFilterName");
  frsName_->setGeometry(4, 8, 500, 22);
  const struct {
    const char *name, *caption;
    int x;
  } buttons[] = {{"Btn_FftFilterLoad", "Load", 4}, {"Btn_FftFilterSave", "Save", 88}};
  for (const auto& b : buttons) {
    QPushButton* button = new QPushButton(b.caption, page);
    button->setObjectName(b.name);
    button->setGeometry(b.x, 36, 80, 24);
    // The Load button is recognised by its x position, so moving it in the table above means
    // changing this test as well.
    const bool load = b.x == 4;
    connect(button, &QPushButton::clicked, this,
            [this, load] { load ? LoadFrsFile() : SaveFrsFile(); });
  }
}

void TFilterControlForm::LoadFrsFile() {
  T_FftFilterConfig& s = UConfig.FftFilter[filter_];
  const QString chosen = QFileDialog::getOpenFileName(this, "Load FFT filter parameters",
                                                      FolderOf(s.FftFilterResponse),
                                                      "Frequency Response Files (*.frs)");
  // A cancelled dialog returns an empty name; the configuration and the curve then stay untouched.
  if (chosen.isEmpty()) return;
  SafeStrCopy(s.FftFilterResponse, QStringToAnalyserText(chosen).c_str(),
              sizeof s.FftFilterResponse);
  // The curve's values enter the configuration only after a successful read. This has to come
  // before ShowSettings and FilterCtrl_ApplyToFilter, which would otherwise work with the previous
  // ones.
  if (FilterCtrl_ReadFrsFile(FilterCtrl_ResolvePath(s.FftFilterResponse).c_str(),
                             &FftFilterCurves[filter_]))
    FilterCtrl_CurveToConfig(filter_);
  ShowSettings();
  FilterCtrl_ApplyToFilter(filter_);
  PaintGraph();
}

void TFilterControlForm::SaveFrsFile() {
  T_FftFilterConfig& s = UConfig.FftFilter[filter_];
  const QString chosen = QFileDialog::getSaveFileName(this, "Save FFT filter parameters",
                                                      AnalyserTextToQString(s.FftFilterResponse),
                                                      "Frequency Response Files (*.frs)");
  if (chosen.isEmpty()) return;
  SafeStrCopy(s.FftFilterResponse, QStringToAnalyserText(chosen).c_str(),
              sizeof s.FftFilterResponse);
  T_FilterCurve& c = FftFilterCurves[filter_];
  // The writer receives nothing but the curve, so the type and options set in the window are
  // copied into it first.
  c.FilterType = s.FftFilterType;
  c.Options = s.FftFilterOptions;
  if (!FilterCtrl_WriteFrsFile(FilterCtrl_ResolvePath(s.FftFilterResponse).c_str(), &c))
    message_->setText("Could not write " + chosen);
  frsName_->setText(chosen);
}

void TFilterControlForm::BuildSpecialPage(QWidget* page) {
  // Rows 1 to 8 hold the ranges 0 to 7, and row 0 is never filled. Showing the ranges right after
  // reading them replaces what the user typed by what was understood.
  special_ = new TEnterGrid(9, 8, page, [this] {
    ReadSpecialRanges();
    ShowSpecialRanges();
  });
  special_->setObjectName("SG_SpecialRanges");
  special_->setGeometry(4, 4, 540, 250);
  special_->setHorizontalHeaderLabels({"Nr", "Type", "f1 [Hz]", "f2 [Hz]", "p1", "p2", "p3", "p4"});
  special_->verticalHeader()->setSectionsMovable(true);
  connect(special_->verticalHeader(), &QHeaderView::sectionMoved, this, [this] {
    // The grid's order becomes the order of the ranges: the rows are renumbered, read back and
    // shown again in their new order.
    QHeaderView* rows = special_->verticalHeader();
    // Dragging range 3 from row 4 to row 2 gives it the number 1, and the former ranges 1 and 2
    // become 2 and 3. The top position gets -1, which ReadSpecialRanges passes over.
    for (int visual = 0; visual < 9; ++visual) {
      const int row = rows->logicalIndex(visual);
      if (QTableWidgetItem* nr = special_->item(row, 0)) nr->setText(QString::number(visual - 1));
    }
    ReadSpecialRanges();
    // Moving the sections back emits sectionMoved again, which would start this handler anew from
    // within itself. The texts have been read by now, so the header can return to its natural
    // order, in which row r + 1 shows range r; going upwards, each move leaves the rows already
    // placed where they are.
    const QSignalBlocker quiet(rows);
    for (int row = 0; row < 9; ++row) rows->moveSection(rows->visualIndex(row), row);
    ShowSpecialRanges();
  });
  QLabel* help = new QLabel("<a href=\"#\">help on special frequency ranges</a>", page);
  help->setObjectName("Lab_HelpOnSpecialFreqRanges");
  help->setGeometry(4, 258, 240, 18);
  connect(help, &QLabel::linkActivated, this, [] { HELP_ShowHelpContext(805); });
  QWidget* notch = new QWidget(page);
  notch->setGeometry(550, 0, 300, 490);
  BuildNotchPanel(notch);
}

void TFilterControlForm::ShowSpecialRanges() {
  const T_FftFilterConfig& s = UConfig.FftFilter[filter_];
  // Cells of a new QTableWidget have no item until one is set, so it is created on first use. The
  // grid then owns it.
  auto set = [this](int row, int col, const QString& text) {
    QTableWidgetItem* item = special_->item(row, col);
    if (item == nullptr) special_->setItem(row, col, item = new QTableWidgetItem);
    item->setText(text);
  };
  for (int r = 0; r < 8; ++r) {
    const T_FftFilterRangeConfig& range = s.SpecialRanges[r];
    set(r + 1, 0, QString::number(r));
    set(r + 1, 1,
        range.Type == 0   ? ""
        : range.Type == 1 ? "Shift"
        : range.Type == 2 ? "Amp"
                          : QString::number(range.Type));
    set(r + 1, 2, Format("####0.###", range.F1));
    set(r + 1, 3, Format("####0.###", range.F2));
    for (int p = 0; p < 4; ++p) set(r + 1, 4 + p, Format("####0.###", range.P[p]));
  }
}

// The number in the first column, not the row's position, decides which range a row fills. This is
// what lets the drag handler reorder ranges by renumbering alone.
void TFilterControlForm::ReadSpecialRanges() {
  T_FftFilterConfig& s = UConfig.FftFilter[filter_];
  auto text = [this](int row, int col) {
    QTableWidgetItem* item = special_->item(row, col);
    return item != nullptr ? item->text().trimmed() : QString();
  };
  // Number reads from a QLineEdit, so the cell's text is put into a temporary one. The present
  // value is passed along with it.
  auto number = [this, &text](int row, int col, double present) {
    QLineEdit scratch;
    scratch.setText(text(row, col));
    return Number(&scratch, present);
  };
  for (int row = 0; row < special_->rowCount(); ++row) {
    bool ok = false;
    const int nr = text(row, 0).toInt(&ok);
    // An empty or non-numeric cell fails the conversion, which also skips the unused top row; the
    // limits keep the index inside the eight ranges.
    if (!ok || nr < 0 || nr > 7) continue;
    T_FftFilterRangeConfig& range = s.SpecialRanges[nr];
    const QString type = text(row, 1);
    // Only the first letter counts, in either case: "amp" or "A" gives 2, "shift" gives 1, and
    // anything else, including an empty cell, gives 0.
    range.Type = type.startsWith('a', Qt::CaseInsensitive)   ? 2
                 : type.startsWith('s', Qt::CaseInsensitive) ? 1
                                                             : 0;
    range.F1 = number(row, 2, range.F1);
    range.F2 = number(row, 3, range.F2);
    for (int p = 0; p < 4; ++p) range.P[p] = number(row, 4 + p, range.P[p]);
  }
  FilterCtrl_ApplySpecialRanges();
}

void TFilterControlForm::BuildPluginPage(QWidget* page) {
  pluginName_ = new QLineEdit(page);
  pluginName_->setObjectName("Ed_FFPluginName");
  pluginName_->setGeometry(4, 4, 440, 22);
  QPushButton* load = new QPushButton("Load", page);
  load->setObjectName("Btn_LoadFFPlugin");
  load->setGeometry(450, 4, 80, 22);
  connect(load, &QPushButton::clicked, this, [this] { LoadPlugin(); });
  callWhen_ = new QComboBox(page);
  callWhen_->setObjectName("CB_FFPCallWhen");
  callWhen_->addItems({"[0] don't call plugin at all (bypass)",
                       "[1] call plugin as FIRST processing step",
                       "[2] call plugin as LAST processing step"});
  callWhen_->setGeometry(4, 30, 300, 22);
  // The item's index is the stored mode, so the order of the texts must agree with the numbers in
  // their brackets. The choice is kept in the configuration even when no filter is running.
  connect(callWhen_, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    UConfig.FftFilter[filter_].When2CallPlugin = i;
    if (CFftFilter* f = FilterCtrl_Peers.Filters[filter_]) f->SetPluginCallMode(i);
  });
  params_ = new TEnterGrid(1, 5, page, [this] { ReadPluginParams(); });
  params_->setObjectName("SG_FFPParams");
  params_->setGeometry(4, 56, 540, 200);
  params_->setHorizontalHeaderLabels({"Nr", "Parameter", "min", "max", "Value"});
  // The selection is a parameter number, not a row, because parameters without a name get no row.
  // The mark is stripped first, so "3*" gives 3. The text must be read before ShowPluginParams,
  // which deletes the item.
  connect(params_, &QTableWidget::cellClicked, this, [this](int row, int) {
    QTableWidgetItem* nr = params_->item(row, 0);
    selectedParam_ = nr != nullptr ? nr->text().remove('*').toInt() : -1;
    ShowPluginParams();
  });
  paramSlider_ = new QSlider(Qt::Horizontal, page);
  paramSlider_->setObjectName("TB_PluginParamSlider");
  paramSlider_->setRange(0, 10000);
  paramSlider_->setGeometry(4, 260, 540, 20);
  connect(paramSlider_, &QSlider::valueChanged, this, [this](int position) {
    CFftFilter* f = FilterCtrl_Peers.Filters[filter_];
    // ShowPluginParams moves the slider itself; the test of updating_ keeps that from being taken
    // as user input and written back to the parameter.
    if (updating_ > 0 || f == nullptr || selectedParam_ < 0 || selectedParam_ >= FFP_MAX_PARAMS)
      return;
    T_FFP_Param& p = f->GetPluginContext()->Params[selectedParam_];
    if (!(p.Max > p.Min)) return;
    // The slider's 0 to 10000 spans Min to Max: with -10 and 30, position 2500 gives -10 + 2500 *
    // 40 / 10000 = 0. An empty span was turned away above.
    p.Value = std::clamp(p.Min + position * (p.Max - p.Min) / 10000.0, p.Min, p.Max);
    FilterCtrl_SavePluginParams(filter_);
    ShowPluginParams();
  });
  messages_ = new TMessageList(page, [this](const QString& line) {
    CFftFilter* f = FilterCtrl_Peers.Filters[filter_];
    if (f == nullptr) return;
    // Starts out empty so that an untouched buffer means no reply. A reply takes precedence over
    // the error code, and a result of 0 without a reply adds nothing.
    char reply[256] = "";
    const int result = FFP_CallExecCmd(f, QStringToAnalyserText(line).c_str(), reply);
    if (reply[0] != '\0')
      AddMessage(AnalyserTextToQString(reply));
    else if (result != 0)
      AddMessage(QString::asprintf("ExecCmd: ERROR code %d !", result));
  });
  messages_->setObjectName("Mem_FFPMessages");
  messages_->setGeometry(4, 284, 540, 200);
}

// Rebuilds the grid from the running filter's plug-in context, with updating_ raised throughout
// because setting the slider emits valueChanged.
void TFilterControlForm::ShowPluginParams() {
  CFftFilter* f = FilterCtrl_Peers.Filters[filter_];
  ++updating_;
  params_->setRowCount(0);
  if (f != nullptr) {
    const T_FFP_Context* ctx = f->GetPluginContext();
    for (int i = 0; i < FFP_MAX_PARAMS; ++i) {
      const T_FFP_Param& p = ctx->Params[i];
      // Where char is signed, a name starting with a byte above 127 would compare as negative and
      // be skipped as blank; the cast prevents this.
      if (static_cast<unsigned char>(p.Name[0]) <= ' ') continue;
      const int row = params_->rowCount();
      params_->insertRow(row);
      const QString cells[] = {QString::number(i) + (i == selectedParam_ ? "*" : ""),
                               AnalyserTextToQString(p.Name), Format("####0.###", p.Min),
                               Format("####0.###", p.Max), Format("####0.###", p.Value)};
      for (int col = 0; col < 5; ++col) {
        QTableWidgetItem* item = new QTableWidgetItem(cells[col]);
        if (i == selectedParam_) item->setBackground(QColor(192, 192, 255));
        params_->setItem(row, col, item);
      }
      if (i == selectedParam_) {
        paramSlider_->setEnabled(p.Max > p.Min);
        // The reverse of the slider's handler, where a value of 0 between -10 and 30 gives 2500.
        // The test also guards the division against an empty span.
        if (p.Max > p.Min)
          paramSlider_->setValue(static_cast<int>((p.Value - p.Min) * 10000 / (p.Max - p.Min)));
      }
    }
  }
  // Leaves one row without items when there is nothing to show; ReadPluginParams skips it.
  if (params_->rowCount() == 0) params_->setRowCount(1);
  --updating_;
}

void TFilterControlForm::ReadPluginParams() {
  CFftFilter* f = FilterCtrl_Peers.Filters[filter_];
  if (f == nullptr) return;
  T_FFP_Context* ctx = f->GetPluginContext();
  for (int row = 0; row < params_->rowCount(); ++row) {
    QTableWidgetItem* nr = params_->item(row, 0);
    QTableWidgetItem* value = params_->item(row, 4);
    if (nr == nullptr || value == nullptr || value->text().trimmed().isEmpty()) continue;
    bool ok = false;
    const int i = QString(nr->text()).remove('*').toInt(&ok);
    // The index is checked before it is used on Params, so the order of these tests matters.
    if (!ok || i < 0 || i >= FFP_MAX_PARAMS || ctx->Params[i].Name[0] == '\0') continue;
    QLineEdit scratch;
    scratch.setText(value->text());
    const double v = Number(&scratch, ctx->Params[i].Value);
    if (v != ctx->Params[i].Value) ctx->Params[i].Value = v;
  }
  // Saved once after all rows are in, then shown again so the cells display the values as stored.
  FilterCtrl_SavePluginParams(filter_);
  ShowPluginParams();
}

void TFilterControlForm::LoadPlugin() {
  T_FftFilterConfig& s = UConfig.FftFilter[filter_];
  const QString chosen =
      QFileDialog::getOpenFileName(this, "Load FFT filter plugin", FolderOf(s.FftFilterPlugin),
                                   "Frequency Filter Plugins (*.so)");
  if (chosen.isEmpty()) return;
  const std::string name = QStringToAnalyserText(chosen);
  CFftFilter* f = FilterCtrl_Peers.Filters[filter_];
  // Must come before the filter is updated below, so the flag is already set when the new file
  // name is applied. Picking the file that is already loaded leaves the flag alone.
  if (f != nullptr && name != f->GetPluginFileName()) f->SetPluginNoStoredParams(true);
  SafeStrCopy(s.FftFilterPlugin, name.c_str(), sizeof s.FftFilterPlugin);
  ShowSettings();
  FilterCtrl_ApplyToFilter(filter_);
  // Comes last so that the grid shows the context as it is after the filter has been given the new
  // name.
  ShowPluginParams();
}
