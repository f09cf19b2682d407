/*
 * Lets the user draw into a palette with the mouse and repaints the histogram as it changes. Mouse
 * events on the image label reach the form in pixels, are turned into an entry and a level, and go
 * through SetEntry or SetLine, which edit palette_ and repaint just the range that changed. The
 * anchor members carry the start of a line from press to release, with -1 meaning none. The image
 * is built when the dialog is shown, so a palette has to be copied in before that to appear at
 * once; later changes from outside need a DrawHistogram call.
 */
#include "analyser/display/windows/palette_editor_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/windows/palette_edit.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/user_config.h"
#include "analyser/common/widgets/row_button.h"

namespace {

constexpr int kHelpContext = 500;
constexpr int kNotSetBelow = -19;  // a stored left or top below this is not set

// The histogram image: hands its mouse events to the form in image pixels.
class HistogramLabel : public QLabel {
 public:
  HistogramLabel(TPaletteEditorForm* form, QWidget* parent) : QLabel(parent), form_(form) {
    // Without tracking, Qt sends moves only while a button is held, and the read-outs would not
    // follow a hovering pointer.
    setMouseTracking(true);
    // Keeps the pixmap's origin at the label's origin, so that event positions are image pixels.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      form_->Img_HistogramMouseDown(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    form_->Img_HistogramMouseMove(e->position().toPoint().x(), e->position().toPoint().y(),
                                  (e->buttons() & Qt::LeftButton) != 0);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton)
      form_->Img_HistogramMouseUp(e->position().toPoint().x(), e->position().toPoint().y());
  }

 private:
  TPaletteEditorForm* form_;
};

QLabel* ReadOut(QWidget* parent, const char* name, const char* caption, QHBoxLayout* row) {
  row->addWidget(new QLabel(caption, parent));
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setMinimumWidth(40);
  row->addWidget(label);
  return label;
}

// Boxes start checked, so the first edit sets all three components alike.
QCheckBox* Check(QWidget* parent, const char* name, const char* caption, QHBoxLayout* row) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(true);
  row->addWidget(box);
  return box;
}

}  // namespace

TPaletteEditorForm::TPaletteEditorForm(QWidget* parent) : QDialog(parent) {
  setObjectName("PaletteEditorForm");
  setWindowTitle("Color Palette Editor");
  auto* top = new QVBoxLayout(this);
  auto* group = new QGroupBox("Color Histogram", this);
  auto* groupLayout = new QVBoxLayout(group);
  auto* scroll = new QScrollArea(group);
  scroll->setObjectName("ScrollBox1");
  image_ = new HistogramLabel(this, scroll);
  image_->setObjectName("Img_Histogram");
  scroll->setWidget(image_);
  scroll->setMinimumSize(PALEDIT_IMAGE_WIDTH + 4, PALEDIT_IMAGE_HEIGHT + 4);
  groupLayout->addWidget(scroll);
  top->addWidget(group);

  auto* readOuts = new QHBoxLayout;
  mouseX_ = ReadOut(this, "LAB_MouseX", "X=", readOuts);
  mouseY_ = ReadOut(this, "LAB_MouseY", "Y=", readOuts);
  red_ = ReadOut(this, "LAB_Red", "R=", readOuts);
  green_ = ReadOut(this, "LAB_Green", "G=", readOuts);
  blue_ = ReadOut(this, "LAB_Blue", "B=", readOuts);
  top->addLayout(readOuts);

  auto* controls = new QHBoxLayout;
  chkRed_ = Check(this, "CHK_Red", "Red", controls);
  chkGreen_ = Check(this, "CHK_Green", "Green", controls);
  chkBlue_ = Check(this, "CHK_Blue", "Blue", controls);
  controls->addWidget(new QLabel("Edit Mode", this));
  editMode_ = new QComboBox(this);
  editMode_->setObjectName("CB_EditMode");
  // LinesMode tests for index 1, so the order of these items matters.
  editMode_->addItems({"Points", "Lines"});
  controls->addWidget(editMode_);
  controls->addStretch();
  QPushButton* ok = AddRowButton(this, controls, "Btn_OK", "OK");
  QPushButton* cancel = AddRowButton(this, controls, "Btn_Cancel", "Cancel");
  QPushButton* help = AddRowButton(this, controls, "Btn_Help", "Help");
  top->addLayout(controls);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, [] { HELP_ShowHelpContext(kHelpContext); });
  // Comes last because FormCreate uses editMode_, which has to exist by then.
  FormCreate();
}

void TPaletteEditorForm::FormCreate() {
  if (SPECDISP_Peers.ShowStartupText)
    SPECDISP_Peers.ShowStartupText("creating color palette editor");
  anchorIndex_ = anchorLevel_ = -1;
  editMode_->setCurrentIndex(0);
  palette_.palVersion = PALETTE_VERSION;
  palette_.palNumEntries = 0;
  for (uint32_t i = 0; i < PALETTE_MAX_ENTRIES; ++i)
    palette_.palPalEntry[i] = i | (i << 8) | (i << 16);
  if (SPECDISP_Peers.ShowStartupText)
    SPECDISP_Peers.ShowStartupText("created color palette editor");
}

// Runs on every show event, so the histogram is redrawn from the current palette each time the
// dialog is opened.
void TPaletteEditorForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TPaletteEditorForm::setVisible(bool visible) {
  // The place is restored just on the change from hidden to visible; showing an already visible
  // dialog leaves it where the user moved it.
  if (visible && !isVisible()) RestorePosition();
  QDialog::setVisible(visible);
}

void TPaletteEditorForm::FormActivate() {
  // Until this first runs histogram_ is null, and DrawHistogram returns without painting.
  histogram_ = QImage(PALEDIT_IMAGE_WIDTH, PALEDIT_IMAGE_HEIGHT, QImage::Format_RGB32);
  histogram_.fill(Qt::black);
  image_->setFixedSize(histogram_.size());
  DrawHistogram(0, 255);
}

// OK and Cancel both end here. The place is saved before QDialog::done hides the window, while
// isVisible still tells that it was open.
void TPaletteEditorForm::done(int result) {
  SavePosition();
  QDialog::done(result);
}

void TPaletteEditorForm::RestorePosition() {
  // A reference into the settings: a coordinate that is not set is replaced there too. A stored
  // Left of -25 becomes the current x(), while -19 is still used as it stands.
  T_WindowPlacement& p = UConfig.PaletteEditorForm;
  if (p.Left < kNotSetBelow) p.Left = x();
  if (p.Top < kNotSetBelow) p.Top = y();
  MoveWindowOnScreen(this, p.Left, p.Top);
}

void TPaletteEditorForm::SavePosition() {
  T_WindowPlacement& p = UConfig.PaletteEditorForm;
  // A minimised or maximised window keeps the last normal place in the settings instead of
  // overwriting it.
  if (!isMinimized() && !isMaximized()) {
    p.Left = x();
    p.Top = y();
    p.Width = width();
    p.Height = height();
  }
  p.FormStyle = 0;
  p.Visible = isVisible() ? 1 : 0;
}

// Both ends are inclusive. Only these entries are repainted in histogram_, but the label then gets
// the whole image as a new pixmap.
void TPaletteEditorForm::DrawHistogram(int first, int last) {
  if (histogram_.isNull()) return;
  PalEdit_DrawHistogram(&histogram_, palette_, first, last);
  image_->setPixmap(QPixmap::fromImage(histogram_));
}

int TPaletteEditorForm::CheckedComponents() const {
  return (chkRed_->isChecked() ? PALEDIT_RED : 0) | (chkGreen_->isChecked() ? PALEDIT_GREEN : 0) |
         (chkBlue_->isChecked() ? PALEDIT_BLUE : 0);
}

bool TPaletteEditorForm::LinesMode() const { return editMode_->currentIndex() == 1; }

// With no box checked the edit reports no change, and the repaint is skipped.
void TPaletteEditorForm::SetEntry(int index, int level) {
  const T_PalEditRange r = PalEdit_SetEntry(&palette_, CheckedComponents(), index, level);
  if (r.Changed()) DrawHistogram(r.first, r.last);
}

void TPaletteEditorForm::SetLine(int p, int u, int q, int w) {
  const T_PalEditRange r = PalEdit_SetLine(&palette_, CheckedComponents(), p, u, q, w);
  if (r.Changed()) DrawHistogram(r.first, r.last);
}

// The arguments are input and output at once: *x and *y are copied for the call before the results
// overwrite them. Pixel (300, 55) becomes entry 100, level 200.
void TPaletteEditorForm::PointToEntry(int* x, int* y) { PalEdit_PointToEntry(*x, *y, x, y); }

void TPaletteEditorForm::Img_HistogramMouseDown(int x, int y) {
  PointToEntry(&x, &y);
  // A press in Lines mode only records the start; the line is drawn by the moves and the release
  // that follow.
  if (LinesMode()) {
    anchorIndex_ = x;
    anchorLevel_ = y;
  } else {
    SetEntry(x, y);
  }
}

void TPaletteEditorForm::Img_HistogramMouseMove(int x, int y, bool leftButton) {
  PointToEntry(&x, &y);
  // After the conversion x and y are an entry and a level, so the read-outs show those and not
  // pixels.
  mouseX_->setText(QString::number(x));
  mouseY_->setText(QString::number(y));
  if (leftButton) {
    if (!LinesMode()) {
      SetEntry(x, y);
    } else if (anchorIndex_ < 0) {
      // No press has set a start, for instance because the mode was switched, so this point
      // becomes it.
      anchorIndex_ = x;
      anchorLevel_ = y;
    } else {
      // Each move draws straight into the palette from the same anchor. Lines drawn earlier in the
      // drag are not taken back where the new one does not cover them.
      SetLine(anchorIndex_, anchorLevel_, x, y);
    }
  }
  // Comes after the edit so that the percentages show the entry's new levels.
  ShowEntryPercent(x);
}

// Integer division truncates: level 128 gives 12800 / 255 = 50%, level 254 gives 99%, and only 255
// gives 100%.
void TPaletteEditorForm::ShowEntryPercent(int index) {
  QLabel* labels[3] = {red_, green_, blue_};
  for (int k = 0; k < 3; ++k)
    labels[k]->setText(QString::number(PalEdit_Component(palette_, index, k) * 100 / 255) + "%");
}

void TPaletteEditorForm::Img_HistogramMouseUp(int x, int y) {
  PointToEntry(&x, &y);
  if (LinesMode() && anchorIndex_ >= 0) SetLine(anchorIndex_, anchorLevel_, x, y);
  // Cleared in both modes, so that the next drag cannot start from an old point.
  anchorIndex_ = anchorLevel_ = -1;
}
