// The main window's controls at their places in the panel that fills the client area.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <functional>
#include <utility>

#include "about_box.h"
#include "chart_control.h"
#include "detector_fonts.h"
#include "image_control.h"
#include "main_window.h"

namespace qvt {
namespace {

// Builds the menus and the fixed-size panel and wires the controls to the controller's handlers.
// CreatePanel makes one client widget and passes it to the other Create methods, which fill in the
// window's public pointers. The controller must exist before CreatePanel runs, because the
// spectrogram control takes the address of the pipeline's image. Handlers of value changes check
// Syncing first, so that showing the controller's state is not reported back as a user's change.
// Creation order matters, since a later sibling lies above an earlier one.
const QColor ButtonFace(240, 240, 240);
const char* const FrequencyHint =
    "Update the shown value, then click on the 'Save' button to validate";

// The panel's single 1-pixel border; its controls stand in a client widget inside it, so that
// their positions count from inside the border.
class TPanel : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ButtonFace);
    painter.setPen(QColor(100, 100, 100));
    // drawRect with a 1-pixel pen covers one pixel more than the rectangle's width and height, so
    // without the -1 the right and bottom lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// A panel that acts on a click ("Save").
class TClickPanel : public QLabel {
 public:
  TClickPanel(const QString& Text, QWidget* Parent, std::function<void()> Click)
      : QLabel(Text, Parent), Click(std::move(Click)) {}

 protected:
  // Acts on the press, without waiting for the release; other mouse buttons do nothing.
  void mousePressEvent(QMouseEvent* Event) override {
    if (Event->button() == Qt::LeftButton) Click();
  }

 private:
  std::function<void()> Click;
};

// A label with its text at Design's top-left, or centred on Design's width.
QLabel* Label(QWidget* Parent, const QString& Text, const QRect& Design, const QFont& Font,
              bool Centred = false) {
  auto* label = new QLabel(Text, Parent);
  label->setFont(Font);
  // The label takes its text's size in Font here; the centring below needs that width.
  label->adjustSize();
  // QRect::center() rounds down, and the 1 makes up for it: a Design at x 632, 78 wide, has centre
  // 670, so the middle is 671, and a text 80 wide starts at 631. Uncentred labels use only
  // Design's top-left, which is why callers pass 0 for the size.
  const int x = Centred ? Design.center().x() + 1 - label->width() / 2 : Design.x();
  label->move(x, Design.y());
  return label;
}

QFont TitleFont() { return DetectorFont("Segoe UI Semibold", 10); }
QFont SmallFont() { return DetectorFont("Segoe UI", 8); }

// A group title centred in the frame Frame, near its top.
void GroupTitle(QWidget* Parent, const QString& Text, const QRect& Frame) {
  Label(Parent, Text, QRect(Frame.x(), Frame.y() + 3, Frame.width(), 17), TitleFont(), true);
}

}  // namespace

// The lambdas read Controller_ and AboutForm when an action is triggered, not when the menu is
// built. "About" is an action of the menu bar itself, with no submenu.
void TForm1::CreateMenu() {
  QMenu* detection = menuBar()->addMenu("Detection");
  Action_Start = detection->addAction("Start", [this] { Controller_->Action_StartClick(); });
  Action_Stop = detection->addAction("Stop", [this] { Controller_->Action_StopClick(); });
  Action_Exit = detection->addAction("Exit", [this] { Controller_->Action_ExitClick(); });
  QMenu* audio = menuBar()->addMenu("Audio");
  Mixer1 = audio->addAction("Select Audio input", [this] { Controller_->Mixer1Click(); });
  Viewprocessinglive1 =
      audio->addAction("View processing live", [this] { Controller_->Viewprocessinglive1Click(); });
  About1 = menuBar()->addAction("About", [this] { ShowCentred(AboutForm); });
}

void TForm1::CreatePanel() {
  Panel1 = new TPanel(this);
  Panel1->setFixedSize(1008, 709);
  setCentralWidget(Panel1);
  auto* client = new QWidget(Panel1);
  // The client leaves the 1-pixel border free on each side, so a control at (x, y) here stands at
  // (x + 1, y + 1) in Panel1, the coordinates CaptureFormPart uses.
  client->setGeometry(1, 1, 1006, 707);
  CreatePictures(client);
  CreateLabels(client);
  CreateSetupGroup(client);
  CreateSwitchesGroup(client);
  CreateSensitivityGroup(client);
  // A child of the client instead of the main window's own status bar, so it takes its room inside
  // the 709 rows and adds nothing to the window's height.
  StatusBar1 = new QStatusBar(client);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(11, 678, 985, 24);
  StatusBar1->setStyleSheet("QStatusBar { border: 1px solid rgb(160, 160, 160); }");
  ComboBox1 = new QComboBox(client);
  // The negative top lets the client clip the box's first 5 rows; 16 of its 21 stay visible.
  ComboBox1->setGeometry(48, -5, 257, 21);
  ComboBox1->setPlaceholderText("Select Audio Input");
  ComboBox1->hide();
  // activated also comes when the user picks the entry already selected, so the same device can be
  // chosen again.
  QObject::connect(ComboBox1, &QComboBox::activated, [this](int Index) {
    if (!Syncing) Controller_->ComboBox1Select(Index);
  });
}

// Frames first, so that the pictures, charts and labels lie on them.
void TForm1::CreatePictures(QWidget* Client) {
  // In the order of Frames, so index 3 is Image6, whose rectangle BurstFrame repeats for centring
  // the burst view. The last three are repeated as the group titles' frames; a moved frame needs
  // its copies moved too.
  const QRect frames[] = {{11, 383, 332, 138},  {11, 16, 332, 105},  {350, 16, 646, 361},
                          {350, 383, 345, 289}, {11, 525, 332, 147}, {701, 615, 295, 57},
                          {701, 383, 295, 126}, {701, 515, 295, 94}};
  for (size_t i = 0; i < Frames.size(); ++i) {
    Frames[i] = new TImageControl(Client);
    Frames[i]->setGeometry(frames[i]);
  }
  Frames[6]->setToolTip("Spectrogram Parameters");
  Frames[7]->setToolTip("Saved Graph Data Selection");
  Image1 = new TImageControl(Client);
  Image1->setGeometry(11, 128, 333, 255);
  Image1->setToolTip("Current Month Huegrid");
  // The control is given the pipeline's own image, so new columns need only an update() here, not
  // a copy.
  Image2 = new TImageControl(Client, &Controller_->Pipeline.Image2);
  // The data tool depends on this place. In the panel it is (365, 49), which is (7, 33) in the
  // capture that starts at (358, 16); the tool's box starts at (8, 34), so a shift of 2 pixels
  // right or down would take the box's edge off the spectrogram.
  Image2->setGeometry(364, 48, TBufferPipeline::Image2Width, TBufferPipeline::Image2Height);
  Image2->setToolTip("Detailed spectrogram of last 10 minutes in analyzed frequency band");
  Image8 = new TImageControl(Client);
  // Only the starting place: CentreBurstView sets the geometry anew from the size of each picture
  // shown.
  Image8->setGeometry(404, 402, 236, 144);
  Image8->setToolTip("View of the latest burst in the frequency domain");
  Image12 = new TImageControl(Client);
  Image12->setGeometry(358, 577, 332, 89);
  Image12->setToolTip("View of the latest ping in the time domain");
  const auto chart = [&](const TChart& Model, const QRect& Place, const char* Hint) {
    auto* control = new TChartControl(Client, Model);
    control->setGeometry(Place);
    if (Hint != nullptr) control->setToolTip(Hint);
    control->hide();  // until the first start
    return control;
  };
  // PingRect is worked out from these numbers (13 + 327 - 10 = 330 wide, 26 + 92 - 22 = 96 high),
  // so the two must change together.
  Chart1 = chart(Charts.Chart1, {13, 26, 327, 92}, "Autoscaled audio input signal ");
  Chart5 = chart(Charts.Chart5, {16, 386, 315, 130}, "Hourly Meteor Count Today");
  Chart2 = chart(Charts.Chart2, {16, 527, 320, 129},
                 " Relative frequency of each detected meteor today");
  Chart3 = chart(Charts.Chart3, {952, 46, 32, 313}, nullptr);
}

void TForm1::CreateLabels(QWidget* Client) {
  Label4 = Label(Client, "Spectrogram", {632, 24, 78, 17}, TitleFont(), true);
  Label(Client, "[Hz]", {960, 23, 21, 13}, DetectorFont("Segoe UI Semibold", 8));
  Label5 = Label(Client, "UTC", {657, 354, 21, 13}, SmallFont(), true);
  Label1 = Label(Client, "Last burst", {492, 386, 60, 17}, TitleFont(), true);
  Label(Client, "Last ping", {498, 556, 55, 17}, TitleFont(), true);
  for (QLabel* hidden : {Label1, Label4, Label5}) hidden->hide();  // until the first start
}

void TForm1::CreateSetupGroup(QWidget* Client) {
  GroupTitle(Client, "Spectrogram Setup", {701, 383, 295, 126});
  Label(Client, "Color range [dB]", {712, 412, 0, 0}, SmallFont());
  const int tops[] = {433, 456, 480};
  const char* spans[] = {"15", "20", "30"};
  // Radio buttons with the same parent exclude one another, so another one placed on Client would
  // join this group.
  for (size_t i = 0; i < RadioButtons.size(); ++i) {
    RadioButtons[i] = new QRadioButton(spans[i], Client);
    RadioButtons[i]->move(716, tops[i]);
    RadioButtons[i]->adjustSize();
  }
  // A click on the button already selected sets the range anew from the present noise level.
  QObject::connect(RadioButtons[0], &QRadioButton::clicked,
                   [this] { Controller_->RadioButton1Click(); });
  QObject::connect(RadioButtons[1], &QRadioButton::clicked,
                   [this] { Controller_->RadioButton2Click(); });
  QObject::connect(RadioButtons[2], &QRadioButton::clicked,
                   [this] { Controller_->RadioButton3Click(); });
  Label(Client, "Frequency range [Hz]", {836, 412, 0, 0}, SmallFont());
  Label(Client, "High Freq.", {836, 443, 0, 0}, SmallFont());
  Label(Client, "Low Freq.", {836, 470, 0, 0}, SmallFont());
  // The upper frequency is made first, so the Tab key goes from the upper box to the lower one, as
  // they stand on the screen.
  SpinEdit2 = new QSpinBox(Client);
  SpinEdit2->setGeometry(902, 440, 52, 22);
  SpinEdit2->setRange(0, 2000);
  SpinEdit1 = new QSpinBox(Client);
  SpinEdit1->setGeometry(902, 467, 52, 22);
  SpinEdit1->setRange(0, 1995);
  for (QSpinBox* edit : {SpinEdit1, SpinEdit2}) edit->setToolTip(FrequencyHint);
  // valueChanged comes for typed digits too: entering 650 can report 6, 65 and 650. The setting is
  // written only by the click on "Save".
  QObject::connect(SpinEdit1, &QSpinBox::valueChanged, [this](int Value) {
    if (!Syncing) Controller_->SpinEdit1Change(Value);
  });
  QObject::connect(SpinEdit2, &QSpinBox::valueChanged, [this](int Value) {
    if (!Syncing) Controller_->SpinEdit2Change(Value);
  });
  const auto save = [&](int Top, std::function<void()> Click) {
    auto* panel = new TClickPanel("Save", Client, std::move(Click));
    panel->setGeometry(956, Top, 32, 16);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFont(SmallFont());
    panel->setAutoFillBackground(true);
    panel->setStyleSheet("QLabel { background: yellow; border: 1px solid gray; }");
    panel->hide();
    return panel;
  };
  // The numbers cross: Panel3 stands beside SpinEdit2 (upper) and Panel2 beside SpinEdit1 (lower).
  Panel3 = save(441, [this] { Controller_->Panel3Click(); });
  Panel2 = save(468, [this] { Controller_->Panel2Click(); });
}

void TForm1::CreateSwitchesGroup(QWidget* Client) {
  using TClick = void (TDetectorController::*)(bool);
  // Clicks, texts and places share one index, so an entry moved in one must move in all three.
  // Being static, the table can be used in the lambda below without a capture and outlives this
  // call.
  static constexpr TClick Clicks[] = {
      &TDetectorController::CheckBox1Click, &TDetectorController::CheckBox2Click,
      &TDetectorController::CheckBox3Click, &TDetectorController::CheckBox4Click,
      &TDetectorController::CheckBox5Click, &TDetectorController::CheckBox6Click};
  GroupTitle(Client, "Save periodically on disk", {701, 515, 295, 94});
  const char* texts[] = {"Spectrogram (10 min)",        "Huegrid (monthly)",
                         "Daily BarGraph (daily)",      "Burst Pictures",
                         "Audio Freq. of det. (daily)", "Ping Pictures"};
  const QPoint places[] = {{708, 537}, {708, 559}, {708, 581}, {850, 537}, {850, 559}, {850, 581}};
  for (size_t i = 0; i < CheckBoxes.size(); ++i) {
    CheckBoxes[i] = new QCheckBox(texts[i], Client);
    CheckBoxes[i]->move(places[i]);
    CheckBoxes[i]->adjustSize();
    // clicked is not raised by setChecked, so no check of Syncing is needed.
    QObject::connect(CheckBoxes[i], &QCheckBox::clicked,
                     [this, i](bool Ticked) { (Controller_.get()->*Clicks[i])(Ticked); });
  }
}

void TForm1::CreateSensitivityGroup(QWidget* Client) {
  GroupTitle(Client, "Detection sensitivity [%]", {701, 615, 295, 57});
  Label(Client, "Low", {712, 641, 0, 0}, SmallFont());
  Label(Client, "High", {960, 641, 0, 0}, SmallFont());
  TrackBar1 = new QSlider(Qt::Horizontal, Client);
  TrackBar1->setGeometry(744, 637, 210, 24);
  TrackBar1->setRange(0, TEchoDetector::SensitivityMax);
  TrackBar1->setSingleStep(2);
  TrackBar1->setPageStep(10);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setTickInterval(10);
  TrackBar1->setToolTip("Detection sensitivity");
  // With the slider's default tracking this runs during a drag as well, for the positions passed,
  // not just on release.
  QObject::connect(TrackBar1, &QSlider::valueChanged, [this](int Position) {
    if (!Syncing) Controller_->TrackBar1Change(Position);
  });
}

}  // namespace qvt
