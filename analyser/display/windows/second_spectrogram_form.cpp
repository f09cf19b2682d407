/*
 * Builds and runs a waterfall window whose settings live in UConfig and whose drawing state lives
 * in the global ScndGram, so its widgets are a view that UpdateControls refreshes. Showing the
 * window lays out a fresh picture and starts the timer. A tick checks that the analyser is on,
 * takes up changed settings, and then either paints a line into picture_ or writes a notice there;
 * closing stops the timer. picture_ is the master copy, and ShowPicture turns it into the pixmap
 * that image_ displays. busy_ is a nesting counter that keeps values set by code from being taken
 * for user input.
 */
#include "analyser/display/windows/second_spectrogram_form.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/choosers.h"
#include "analyser/common/widgets/window_place.h"
#include "analyser/common/window_text.h"
#include "analyser/display/color_legend.h"
#include "analyser/display/display_peers.h"
#include "analyser/display/display_state.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/palettes.h"
#include "analyser/display/windows/second_spectrogram.h"
#include "analyser/plots/plot_bitmap_ops.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/settings/settings_helpers.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kControlsWidth = 97;
constexpr int kBlue = 0xFF0000;  // 0x00BBGGRR
// Height of the legend's lower part, counted from its bottom edge. The legend is 48 high, so a
// click at y 24 still opens the palette menu and one at y 25 opens the settings dialog.
constexpr int kLegendScaleRows = 24;
constexpr int kExpressionSlot = 6;
// Indexed by SpecialDisplayMode: the position in this list is the value the menu stores.
const char* const kModeCaptions[] = {"Mono Spectrogram", "Stereo Spectrogram",
                                     "Phase Sensitive Waterfall", "Spectral Azimuth Diagram"};

// The single instance used by the functions at the end; null before it is made and again once it
// is destroyed.
TSecondSpectrogram* Window = nullptr;

T_WindowPlacement& Placement() { return UConfig.SecondSpectrogram; }

// The range equals the 0 to 255 to which UpdateControls clamps the settings. The middle value set
// here lasts only until that method loads the stored one.
QScrollBar* Slider(QWidget* parent, const char* name, const char* hint) {
  auto* bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setObjectName(name);
  bar->setRange(0, 255);
  bar->setValue(127);
  bar->setToolTip(hint);
  return bar;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (hint != nullptr) b->setToolTip(hint);
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

// The legend image forwards its clicks with their height in the image.
class CLegendLabel : public QLabel {
 public:
  // The callback must not be empty, as the press handler calls it without a test.
  CLegendLabel(QWidget* parent, std::function<void(int)> clicked)
      : QLabel(parent), clicked_(std::move(clicked)) {}

 protected:
  void mousePressEvent(QMouseEvent* event) override { clicked_(event->position().toPoint().y()); }

 private:
  std::function<void(int)> clicked_;
};

// The hook is optional; without one the line is dropped.
void ShowStartupLine(const char* text) {
  if (SPECDISP_Peers.ShowStartupText) SPECDISP_Peers.ShowStartupText(text);
}

QString PalettesFolder() { return AnalyserTextToQString(CFG_GetSubdirPath("palettes")); }

}  // namespace

// Qt::Window makes this a top-level window even with an owner, which then still deletes it as its
// child.
TSecondSpectrogram::TSecondSpectrogram(QWidget* owner) : QWidget(owner, Qt::Window) {
  ShowStartupLine("creating 2nd spectrogram");
  setObjectName("SecondSpectrogram");
  setWindowTitle("Second Spectrogram");
  Build();
  ScndGram.area = PLOT_EMPTY_RECT;
  ShowStartupLine("created 2nd spectrogram");
}

TSecondSpectrogram::~TSecondSpectrogram() { ScndGram_FreeBlocks(true); }

void TSecondSpectrogram::Build() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  BuildMenu();
  outer->setMenuBar(menu_);
  auto* row = new QHBoxLayout;
  controls_ = BuildControls();
  row->addWidget(controls_);
  image_ = new QLabel(this);
  image_->setObjectName("Image1");
  // A label showing a pixmap normally asks for the pixmap's size, which would keep the window from
  // being made smaller than its last picture. The tiny minimum and the Ignored policy let the
  // layout alone decide the size, from which ResizeImage then makes the picture.
  image_->setMinimumSize(1, 1);
  image_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  row->addWidget(image_, 1);
  outer->addLayout(row, 1);
  timer_ = new QTimer(this);
  timer_->setObjectName("Timer1");
  // One second is the starting period; the first tick that sees changed settings replaces it with
  // WaterScrollInterval.
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  resize(640, 400);
}

void TSecondSpectrogram::BuildMenu() {
  menu_ = new QMenuBar(this);
  menu_->setObjectName("MainMenu1");
  QMenu* file = menu_->addMenu("&File");
  file->addAction("E&xit", this, [this] { close(); });
  modeMenu_ = menu_->addMenu("&Options");
  modeMenu_->setObjectName("Menu_Mode");
  // Marks and the source's name are read from the settings each time the menu opens, so changes
  // made elsewhere show up too.
  connect(modeMenu_, &QMenu::aboutToShow, this, [this] { Menu_ModeClick(); });
  // The action flips the stored flag, 1 to 0 and back. The check mark follows the setting rather
  // than the click, since Menu_ModeClick sets it again before the menu is next seen.
  analyser1Active_ = modeMenu_->addAction("Spectrum Analyser 1 active", this,
                                          [] { UConfig.Display[0].SpectrumActive ^= 1; });
  analyser2Active_ = modeMenu_->addAction("Spectrum Analyser 2 active", this,
                                          [] { UConfig.Display[1].SpectrumActive ^= 1; });
  for (QAction* a : {analyser1Active_, analyser2Active_}) a->setCheckable(true);
  modeMenu_->addSeparator();
  selectSource_ = modeMenu_->addAction("Select source for Analyser 2...", this, [] {
    if (ScndGram.peers.SelectSource) ScndGram.peers.SelectSource();
  });
  modeMenu_->addAction("Display Settings...", this, [] {
    if (ScndGram.peers.ShowConfigDialog) ScndGram.peers.ShowConfigDialog("Spectrum (1)", nullptr);
  });
  modeMenu_->addAction("FFT Settings...", this, [] {
    if (ScndGram.peers.ShowConfigDialog) ScndGram.peers.ShowConfigDialog("FFT", nullptr);
  });
  modeMenu_->addAction("Background colour", this, [this] { BackgroundClick(); });
  modeMenu_->addAction("Font", this, [this] { FontClick(); });
  modeMenu_->addSeparator();
  // The loop variable is captured by value because the action runs long after the loop has ended.
  // Only mode 0 can be chosen; the other three are listed but disabled.
  for (int m = 0; m < 4; ++m) {
    modes_[m] = modeMenu_->addAction(kModeCaptions[m], this,
                                     [m] { ScndGram_Display().SpecialDisplayMode = m; });
    modes_[m]->setCheckable(true);
    modes_[m]->setEnabled(m == 0);
  }
  QMenu* view = menu_->addMenu("&View");
  viewControls_ = view->addAction("&Controls", this, [this] {
    SetControlsVisible(UConfig.SecondSpectrogramControlsVisible == 0);
  });
  viewControls_->setCheckable(true);
  connect(view, &QMenu::aboutToShow, this,
          [this] { viewControls_->setChecked(UConfig.SecondSpectrogramControlsVisible != 0); });
}

QWidget* TSecondSpectrogram::BuildControls() {
  auto* box = new QWidget(this);
  box->setObjectName("Scb_Controls");
  box->setFixedWidth(kControlsWidth);
  auto* v = new QVBoxLayout(box);
  v->setContentsMargins(2, 2, 2, 2);
  v->addWidget(Label(box, "Lab_FreqMin", "Frequency Min."));
  freqMin_ = new QLineEdit(box);
  freqMin_->setObjectName("Ed_Freq1Min");
  v->addWidget(freqMin_);
  v->addWidget(Label(box, "Label1", "Frequency Max."));
  freqMax_ = new QLineEdit(box);
  freqMax_->setObjectName("Ed_Freq1Max");
  v->addWidget(freqMax_);
  // textChanged also fires when UpdateControls writes the fields, hence the busy_ test in
  // MustApply.
  for (QLineEdit* e : {freqMin_, freqMax_})
    connect(e, &QLineEdit::textChanged, this, [this] { MustApply(); });
  apply_ = Label(box, "Pnl_Apply", "Apply");
  apply_->setAlignment(Qt::AlignCenter);
  apply_->setAutoFillBackground(true);
  // A QLabel has no clicked signal, so the press is caught in eventFilter.
  apply_->installEventFilter(this);
  v->addWidget(apply_);
  v->addWidget(Label(box, "Lab_ColorPalBrightness", "B"));
  brightness_ = Slider(box, "SBR_Brightness", "Brightness");
  v->addWidget(brightness_);
  v->addWidget(Label(box, "Label7", "C"));
  contrast_ = Slider(box, "SBR_Contrast", "Contrast");
  v->addWidget(contrast_);
  // The address of the setting is taken anew at each change, not kept from the time the window was
  // built.
  connect(brightness_, &QScrollBar::valueChanged, this,
          [this] { SliderChange(brightness_, &ScndGram_Channel0().ColorPalBrightness); });
  connect(contrast_, &QScrollBar::valueChanged, this,
          [this] { SliderChange(contrast_, &ScndGram_Channel0().ColorPalContrast); });
  v->addWidget(Label(box, "Label2", "Color Palette"));
  legendImage_ = new CLegendLabel(box, [this](int y) { Img_ColorLegendClick(y); });
  legendImage_->setObjectName("Img_ColorLegend");
  legendImage_->setToolTip(
      "click into upper part to select palette, or lower part to change scale range");
  legendImage_->setFixedSize(kControlsWidth - 6, 48);
  v->addWidget(legendImage_);
  auto* moves = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    const char* hint;
    void (*move)();
  } buttons[] = {
      {"Btn_ScrollLeft", "<", "scroll left (towards lower frequency)", ScndGram_ScrollLeft},
      {"Btn_ScrollRight", ">", "scroll right (towards higher frequency)", ScndGram_ScrollRight},
      {"Button_ZoomIn", "+", "zoom in", ScndGram_ZoomIn},
      {"Btn_ZoomOut", "-", "zoom out", ScndGram_ZoomOut},
  };
  for (const auto& b : buttons) {
    QPushButton* button = Button(box, b.name, b.caption, b.hint);
    button->setFixedWidth(20);
    // The pointer is copied out of the table because the table is local to this method, while the
    // connection lives as long as the button.
    auto move = b.move;
    // The move changes only the stored range; UpdateControls then brings the two frequency fields
    // into line with it.
    connect(button, &QPushButton::clicked, this, [this, move] {
      move();
      UpdateControls();
    });
    moves->addWidget(button);
  }
  v->addLayout(moves);
  QPushButton* hide = Button(box, "Btn_HideControls", "Hide Controls", nullptr);
  connect(hide, &QPushButton::clicked, this, [this] { SetControlsVisible(false); });
  v->addWidget(hide);
  v->addStretch(1);
  return box;
}

// The press is passed on after applying, so the label still handles it as usual.
bool TSecondSpectrogram::eventFilter(QObject* watched, QEvent* event) {
  if (watched == apply_ && event->type() == QEvent::MouseButtonPress) ApplyFreqRange();
  return QWidget::eventFilter(watched, event);
}

void TSecondSpectrogram::SetControlsVisible(bool visible) {
  UConfig.SecondSpectrogramControlsVisible = visible ? 1 : 0;
  controls_->setVisible(visible);
}

void TSecondSpectrogram::SavePosition() {
  // A maximized, minimized or full-screen window keeps the place stored before, so that its normal
  // size is not overwritten.
  if (windowState() != Qt::WindowNoState) return;
  T_WindowPlacement& p = Placement();
  p.Left = x();
  p.Top = y();
  p.Width = width();
  p.Height = height();
}

// Size and place are judged separately. A size counts only if both sides exceed 10. A coordinate
// below -19 means unset: with Left -20 and Top 50 the window keeps its present x and moves to y
// 50.
void TSecondSpectrogram::RestorePosition() {
  const T_WindowPlacement& p = Placement();
  if (p.Width > 10 && p.Height > 10) resize(p.Width, p.Height);
  if (p.Left < -19 && p.Top < -19) return;  // never placed: the window manager places it
  MoveWindowOnScreen(this, p.Left < -19 ? x() : p.Left, p.Top < -19 ? y() : p.Top);
}

// Replaces picture_ by an empty one in the background colour, so scales, painted lines and a
// notice are gone until the caller draws again. If the image is too small, the old picture stays:
// 20 by 200 is refused, 21 by 21 is accepted.
bool TSecondSpectrogram::ResizeImage() {
  const QSize size = image_->size();
  if (size.width() < SCNDGRAM_MIN_IMAGE || size.height() < SCNDGRAM_MIN_IMAGE) return false;
  picture_ = T_Bitmap(size, QImage::Format_RGB32);
  picture_.fill(
      QColor::fromRgb(PlotColourToRgb(static_cast<uint32_t>(ScndGram_Display().SpectrumBgColor))));
  return true;
}

// Draws into the existing picture without resizing it; before the first successful ResizeImage
// there is none, and nothing happens.
void TSecondSpectrogram::LayoutAxes() {
  if (picture_.isNull()) return;
  ScndGram_LayoutAxes(&picture_);
  ShowPicture();
}

void TSecondSpectrogram::ShowPicture() {
  if (!picture_.isNull()) image_->setPixmap(QPixmap::fromImage(picture_));
}

void TSecondSpectrogram::DrawLegend() {
  legend_.Rect = QRect(QPoint(0, 0), legendImage_->size());
  legend_.Visible = true;
  DrawColorLegend(&legend_, SCNDGRAM_ANALYSER, ClampPaletteIndex(SCNDGRAM_ANALYSER, 0));
  if (!legend_.Bitmap.isNull()) legendImage_->setPixmap(QPixmap::fromImage(legend_.Bitmap));
}

// Loads the stored settings into the widgets. Contrast and brightness are clamped in the settings
// themselves, so that the palette is built from the same values the sliders show: a stored 300
// becomes 255 in both. busy_ stays raised throughout, as each setText and setValue sends a change
// signal that would otherwise colour the Apply label or rebuild the palette once more.
void TSecondSpectrogram::UpdateControls() {
  ++busy_;
  T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  freqMin_->setText(QString::number(c.FreqMin, 'f', 1));
  freqMax_->setText(QString::number(c.FreqMax, 'f', 1));
  c.ColorPalContrast = std::clamp(c.ColorPalContrast, 0, 255);
  c.ColorPalBrightness = std::clamp(c.ColorPalBrightness, 0, 255);
  contrast_->setValue(c.ColorPalContrast);
  brightness_->setValue(c.ColorPalBrightness);
  BuildAdjustedPalette(SCNDGRAM_ANALYSER, 0);
  DrawLegend();
  --busy_;
}

// Evaluates both fields as expressions, not just plain numbers, handing over the present value
// along with the text. UpdateControls then rewrites the fields as numbers with one decimal, so a
// typed sum is replaced by its result. Its own use of busy_ nests inside this one, which is why
// busy_ is a counter and not a flag.
void TSecondSpectrogram::ApplyFreqRange() {
  ++busy_;
  T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  c.FreqMin = CLI_EvalExpressionString(kExpressionSlot,
                                       QStringToAnalyserText(freqMin_->text()).c_str(), c.FreqMin);
  c.FreqMax = CLI_EvalExpressionString(kExpressionSlot,
                                       QStringToAnalyserText(freqMax_->text()).c_str(), c.FreqMax);
  UpdateControls();
  // An empty palette drops the cyan set by MustApply and lets the label inherit its colours again.
  apply_->setPalette(QPalette());
  --busy_;
}

// Colours the Apply label to show that the fields hold text not yet taken over into the settings.
void TSecondSpectrogram::MustApply() {
  if (busy_ > 0) return;
  QPalette aqua = apply_->palette();
  aqua.setColor(QPalette::Window, Qt::cyan);
  apply_->setPalette(aqua);
}

// Takes effect at once, without Apply. The picture holds finished RGB pixels, so this leaves the
// lines already painted in their old colours.
void TSecondSpectrogram::SliderChange(QScrollBar* bar, int32_t* setting) {
  if (busy_ > 0) return;
  ++busy_;
  *setting = bar->value();
  BuildAdjustedPalette(SCNDGRAM_ANALYSER, 0);
  DrawLegend();
  --busy_;
}

void TSecondSpectrogram::Img_ColorLegendClick(int y) {
  if (y <= legendImage_->height() - kLegendScaleRows) {
    PalettePopup()->popup(QCursor::pos());
  } else if (ScndGram.peers.ShowConfigDialog) {
    ScndGram.peers.ShowConfigDialog(".. (2)", "Ed_AmplMin");
  }
}

// The menu object is made once and kept, but its entries are read from the folder at each call, so
// files added while the program runs appear.
QMenu* TSecondSpectrogram::PalettePopup() {
  if (palettes_ == nullptr) {
    palettes_ = new QMenu(this);
    palettes_->setObjectName("PM_SpectrogramPalettes");
  }
  palettes_->clear();
  QDir folder(PalettesFolder());
  QStringList files = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  files.erase(
      std::remove_if(files.begin(), files.end(),
                     [](const QString& f) { return !f.endsWith(".pal", Qt::CaseInsensitive); }),
      files.end());
  for (const QString& file : files) {
    const QString name = QFileInfo(file).completeBaseName();
    T_LogPalette palette;
    Palette_Init(&palette);
    QAction* item = palettes_->addAction(name, this, [this, name] { PM_SpPaletteClick(name); });
    // The QByteArray copies the text, which is needed because the converted string is a temporary
    // that ends with this statement.
    const QByteArray path = QStringToAnalyserText(folder.filePath(file)).c_str();
    // A file that cannot be loaded keeps its entry and merely lacks the preview icon.
    if (Palette_LoadFromFile(path.constData(), &palette)) {
      T_Bitmap preview(90, 14, QImage::Format_RGB32);
      DrawColorLegendBar(SCNDGRAM_ANALYSER, 0, &palette, 0, 0, 127, 127, 127, &preview, nullptr);
      item->setIcon(QIcon(QPixmap::fromImage(preview)));
    }
  }
  return palettes_;
}

// Finds the file again from the caption, which lacks the extension and so its case: "sunset" leads
// to "sunset.PAL". If the file has vanished since the menu was filled, the palette in use stays.
void TSecondSpectrogram::PM_SpPaletteClick(const QString& name) {
  QDir folder(PalettesFolder());
  QString file;
  for (const QString& f : folder.entryList(QDir::Files))
    if (QFileInfo(f).completeBaseName() == name && f.endsWith(".pal", Qt::CaseInsensitive))
      file = f;
  if (file.isEmpty()) return;
  const std::string path = QStringToAnalyserText(folder.filePath(file));
  T_SpectrumChannelDisplay& c = ScndGram_Channel0();
  // The path is stored first and the palette loaded from the stored copy, the same one Timer1Timer
  // loads again when settings change.
  SafeStrCopy(c.WaterColorPalette, path.c_str(), sizeof c.WaterColorPalette);
  LoadColorPalette(c.WaterColorPalette, &SpecDispState.Palettes[SCNDGRAM_ANALYSER][0]);
  BuildAdjustedPalette(SCNDGRAM_ANALYSER, 0);
  BuildAdjustedPalette(SCNDGRAM_ANALYSER, 1);
  DrawLegend();
}

void TSecondSpectrogram::Menu_ModeClick() {
  analyser1Active_->setChecked(UConfig.Display[0].SpectrumActive > 0);
  analyser2Active_->setChecked(UConfig.Display[1].SpectrumActive > 0);
  const char* source = ScndGram.peers.SourceName ? ScndGram.peers.SourceName() : "";
  selectSource_->setText(QString("Select source for Analyser 2 (now: ") +
                         AnalyserTextToQString(source) + ")");
  for (int m = 0; m < 4; ++m) modes_[m]->setChecked(ScndGram_Display().SpecialDisplayMode == m);
}

void TSecondSpectrogram::BackgroundClick() {
  auto colour = static_cast<uint32_t>(ScndGram_Display().SpectrumBgColor);
  // Cancelling leaves the setting and the picture alone. Accepting lays out a new picture, which
  // drops the lines painted so far; the same holds for the font.
  if (!RunColorDialog(this, "Background Color", &colour)) return;
  ScndGram_Display().SpectrumBgColor = static_cast<int32_t>(colour);
  Relayout();
}

void TSecondSpectrogram::FontClick() {
  T_SpectrumDisplayConfig& d = ScndGram_Display();
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(
      &ok, QFont(AnalyserTextToQString(d.ScaleFontName), d.ScaleFontSize), this);
  if (!ok) return;
  SafeStrCopy(d.ScaleFontName, QStringToAnalyserText(chosen.family()).c_str(),
              sizeof d.ScaleFontName);
  d.ScaleFontSize = chosen.pointSize();
  Relayout();
}

void TSecondSpectrogram::setVisible(bool visible) {
  // Only a hidden window is moved. Without the second test, showing a window that is already open
  // would throw it back to the place stored at its last close.
  if (visible && !isVisible()) RestorePosition();
  QWidget::setVisible(visible);
}

void TSecondSpectrogram::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event can also come when a minimized window is restored; shown_ keeps that from wiping
  // the waterfall. closeEvent clears it, so a window opened again starts afresh.
  if (shown_) return;
  ++busy_;
  controls_->setVisible(UConfig.SecondSpectrogramControlsVisible != 0);
  UpdateControls();
  ResetPicture();
  --busy_;
  shown_ = 1;
  timer_->start();
}

bool TSecondSpectrogram::Relayout() {
  if (!ResizeImage()) return false;
  LayoutAxes();
  const TNotice shown = notice_;
  // The new picture no longer holds the text, yet ShowNotice skips a notice it believes is
  // standing. Clearing notice_ first makes it draw again.
  notice_ = TNotice::None;
  if (shown != TNotice::None) ShowNotice(shown);
  return true;
}

void TSecondSpectrogram::ResetPicture() {
  // Cleared before Relayout, which would otherwise draw the old notice into the fresh picture.
  notice_ = TNotice::None;
  if (!Relayout()) return;
  CPlotCanvas canvas(&picture_);
  Plot_FillRectInclusive(&canvas, &ScndGram.area, kBlue);
  ShowPicture();
}

void TSecondSpectrogram::closeEvent(QCloseEvent* event) {
  // The program's exit also closes a window that was made but never shown, or was closed before;
  // its geometry must not replace the stored place.
  if (shown_) SavePosition();
  ScndGram_FreeBlocks(false);
  shown_ = 0;
  notice_ = TNotice::None;
  emptyTicks_ = 0;
  timer_->stop();
  QWidget::closeEvent(event);
}

// Qt lets the layout handle a resize before this handler runs, so image_ already has its new size
// when Relayout reads it.
void TSecondSpectrogram::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout();
}

void TSecondSpectrogram::ShowNotice(TNotice notice) {
  // Timer ticks repeat the same notice, so one that already stands is not painted again. Without a
  // picture nothing is recorded, and a later tick tries anew.
  if (notice == notice_ || picture_.isNull()) return;
  QString text;
  if (notice == TNotice::AnalyserOff) {
    text = "Spectrum analyser #2 is off.\nOptions -> \"Spectrum Analyser 2 active\" starts it.";
  } else {
    const char* source = ScndGram.peers.SourceName ? ScndGram.peers.SourceName() : "";
    text = QString(
               "Spectrum analyser #2 gets no samples from its source (%1).\n"
               "Options -> \"Select source for Analyser 2\" chooses another.")
               .arg(AnalyserTextToQString(source));
  }
  QPainter painter(&picture_);
  // Covers the whole picture, scales included, which is why ResetPicture must rebuild it before
  // the next line is painted.
  painter.fillRect(picture_.rect(), Qt::blue);
  painter.setPen(Qt::white);
  painter.drawText(picture_.rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                   text);
  // Ends the drawing before the image is read for the pixmap.
  painter.end();
  ShowPicture();
  notice_ = notice;
}

// The order matters: the off state is handled before any settings or samples are looked at, and
// changed settings are applied before the sample check, so that the scales and the palette follow
// even while the source is silent.
void TSecondSpectrogram::Timer1Timer() {
  if (!shown_) return;
  if (ScndGram_Display().SpectrumActive <= 0) {
    ShowNotice(TNotice::AnalyserOff);
    return;
  }
  if (ScndGram_SettingsChanged()) {
    // The FFT is brought up to date before the scales are laid out and a line is painted.
    ScndGram_EnsureFft();
    LayoutAxes();
    if (ScndGram_Channel0().WaterColorPalette[0] != '\0') {
      LoadColorPalette(ScndGram_Channel0().WaterColorPalette,
                       &SpecDispState.Palettes[SCNDGRAM_ANALYSER][0]);
      BuildAdjustedPalette(SCNDGRAM_ANALYSER, 0);
      DrawLegend();
    }
    // Seconds become whole milliseconds, cut and not rounded: 0.25 gives 250 and 0.0625 gives 62.
    // Zero makes the timer fire whenever the event loop is idle; a negative value leaves the
    // period as it was.
    if (ScndGram_Display().WaterScrollInterval >= 0)
      timer_->setInterval(
          static_cast<int>(std::trunc(1000 * ScndGram_Display().WaterScrollInterval)));
  }
  // One empty tick can be the sound thread's start; two say the source delivers nothing.
  if (!ScndGram_BufferHasSamples()) {
    // The first empty tick counts to 1 and leaves the picture alone, the second reaches 2 and
    // draws the notice. Any tick with samples sets the count back to 0.
    if (++emptyTicks_ >= 2) ShowNotice(TNotice::NoSamples);
    return;
  }
  emptyTicks_ = 0;
  // The first line after a notice needs scales and a blue waterfall beneath it, not the notice's
  // text.
  if (notice_ != TNotice::None) ResetPicture();
  if (!picture_.isNull()) ScndGram_PaintLine(&picture_, ScndGram.area);
  ShowPicture();
}

// The owner matters only in the call that creates the window; later calls return the existing one
// whatever they pass.
TSecondSpectrogram* MakeSecondSpectrogram(QWidget* owner) {
  if (Window == nullptr) {
    Window = new TSecondSpectrogram(owner);
    // Covers deletion by the owner as well, so Window never points to a destroyed object and a
    // later call can make a new one.
    QObject::connect(Window, &QObject::destroyed, [] { Window = nullptr; });
  }
  return Window;
}

TSecondSpectrogram* ShowSecondSpectrogram(QWidget* owner) {
  MakeSecondSpectrogram(owner);
  Window->show();
  // show() alone would leave an open window behind others.
  Window->raise();
  return Window;
}

void CloseSecondSpectrogram() {
  if (Window == nullptr) return;
  // Deleting a widget sends no close event, so close() must come first for closeEvent to store the
  // position and stop the timer.
  Window->close();
  delete Window;
  Window = nullptr;
}

TSecondSpectrogram* SecondSpectrogramWindow() { return Window; }
