// The controls of the circuit window at their places.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>

#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/circuit/window/circuit_pictures.h"
#include "analyser/common/widgets/help_context.h"

namespace {

// Builds the child widgets of the circuit window at fixed pixel positions. BuildControls works
// from back to front through the helpers for panels, selectors, pictures, wires, circles and tap
// labels, loads the pictures and ends with BuildSlider. The helpers make the form itself the event
// filter of the parts, so it sees their events before they do and can tell the parts apart by
// object name. That makes the object names a contract with the rest of the form, as are the node
// numbers that TapLabel stores in tapNodes_. Qt's parent ownership deletes the widgets together
// with the form.
void Watch(QWidget* w, QObject* filter) { w->installEventFilter(filter); }

}  // namespace

// Makes a raised box with one centred label for each entry of lines, stacked from top to bottom.
// The frame and its labels are all watched, because a click on a label goes to the label and not
// to the frame behind it. An empty lines list gives a bare box, which the button and legend panels
// fill themselves.
QFrame* TCircuitForm::Panel(const char* name, QRect r, std::initializer_list<const char*> lines,
                            const char* hint, std::initializer_list<const char*> lineNames) {
  QFrame* panel = new QFrame(this);
  panel->setObjectName(name);
  panel->setGeometry(r);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  panel->setAutoFillBackground(true);
  if (hint != nullptr) panel->setToolTip(hint);
  Watch(panel, this);
  const int n = static_cast<int>(lines.size());
  int i = 0;
  auto names = lineNames.begin();
  for (const char* line : lines) {
    QLabel* label = new QLabel(line, panel);
    // lineNames may be shorter than lines or hold nullptr for a line that needs no fixed name.
    // Such a label is named after its panel with a count from 1: the first line of Pnl_Filter1Left
    // becomes Pnl_Filter1Left_Line1, while its second line keeps the given name Lab_Filter1Left.
    const QString lineName = names != lineNames.end() && *names != nullptr
                                 ? QString(*names)
                                 : QString("%1_Line%2").arg(name).arg(i + 1);
    if (names != lineNames.end()) ++names;
    label->setObjectName(lineName);
    label->setAlignment(Qt::AlignCenter);
    // Two pixels on each side stay free for the frame, and the rest is shared equally with integer
    // division. Pnl_SoundIn is 61 high with three lines, so h = 57 / 3 = 19 and the labels start
    // at y = 2, 21 and 40.
    const int h = n > 0 ? (r.height() - 4) / n : r.height();
    label->setGeometry(2, 2 + i * h, r.width() - 4, h);
    label->setAutoFillBackground(true);
    Watch(label, this);
    ++i;
  }
  return panel;
}

// A small watched label that starts with "-" as its text until another caption is set. Unlike a
// panel it has no frame and no inner label, so the text is changed on the returned widget itself.
QLabel* TCircuitForm::Selector(const char* name, QRect r, const char* hint) {
  QLabel* s = new QLabel("-", this);
  s->setObjectName(name);
  s->setGeometry(r);
  s->setAlignment(Qt::AlignCenter);
  s->setAutoFillBackground(true);
  s->setToolTip(hint);
  Watch(s, this);
  return s;
}

// The label is created empty, with neither text nor pixmap; only its place and name are fixed
// here. The pictures are loaded into pictures_ at the end of BuildControls.
QLabel* TCircuitForm::Image(const char* name, QRect r, const char* hint) {
  QLabel* image = new QLabel(this);
  image->setObjectName(name);
  image->setGeometry(r);
  if (hint != nullptr) image->setToolTip(hint);
  Watch(image, this);
  return image;
}

// A wire is a thin frame without a border whose filled background forms the line. Its colour is
// therefore the Window role of its palette, and a wire is recoloured by changing that role.
QFrame* TCircuitForm::Wire(const char* name, QRect r, const char* hint) {
  QFrame* wire = new QFrame(this);
  wire->setObjectName(name);
  wire->setGeometry(r);
  wire->setAutoFillBackground(true);
  // palette() hands out a copy, so the changed colour takes effect only once setPalette writes it
  // back.
  QPalette p = wire->palette();
  p.setColor(QPalette::Window, Qt::black);
  wire->setPalette(p);
  if (hint != nullptr) wire->setToolTip(hint);
  Watch(wire, this);
  return wire;
}

QFrame* TCircuitForm::Circle(const char* name, QRect r, const char* hint) {
  QFrame* c = Wire(name, r, hint);
  // The mask uses the widget's own coordinates, hence the origin 0,0 instead of r's position. It
  // cuts off the corners for painting and for the mouse alike, so a click beside the circle goes
  // to whatever lies beneath.
  c->setMask(QRegion(0, 0, r.width(), r.height(), QRegion::Ellipse));
  return c;
}

// The visible text is the object name without its first four characters, so Lab_L0 shows L0. Names
// passed in need a prefix of exactly that length. The node number is filed under the full name,
// which lets an event handler get from the label to its node.
QLabel* TCircuitForm::TapLabel(const char* name, int x, int y, const char* hint, int node) {
  QLabel* label = new QLabel(QString(name).mid(4), this);
  label->setObjectName(name);
  label->move(x, y);
  label->setStyleSheet("color: blue; text-decoration: underline");
  // The label has only a position so far; its size is taken from the text, after the style that
  // may affect it has been set.
  label->adjustSize();
  if (hint != nullptr) label->setToolTip(hint);
  tapNodes_.insert(name, node);
  Watch(label, this);
  return label;
}

void TCircuitForm::BuildControls() {
  // Wires first, so that the blocks lie on top of them.
  Wire("Shp_AdcToPreprocOrR1", QRect(65, 144, 4, 3));
  Wire("Shp2_AdcToPreprocOrR1", QRect(40, 157, 3, 16));
  Image("Img_AdcToPreprocOrR1", QRect(40, 170, 10, 10), nullptr);
  Wire("Shp_ToPreproc_L", QRect(65, 108, 4, 3));
  Wire("Shp_FromPreproc_L", QRect(129, 108, 11, 3));
  Wire("Shp_ToPreproc_R", QRect(65, 144, 4, 3));
  Wire("Shp_FromPreproc_R", QRect(129, 144, 11, 3));
  Wire("Shp_NoPreproc_L", QRect(40, 78, 100, 3));
  Wire("Shp_NoPreproc_R", QRect(40, 176, 100, 3));
  Wire("Shp_LO1toMix2_I", QRect(196, 149, 3, 10));
  Wire("Shp_LO1toMix2_Q", QRect(202, 149, 3, 10));
  Wire("Shp_LOtoMix2", QRect(230, 149, 3, 10));
  Wire("Shp_LO2toMix2", QRect(224, 149, 3, 10));
  Wire("Shp_LeftFilterBypass", QRect(240, 56, 65, 3));
  Wire("Shp_RightFilterBypass", QRect(240, 198, 65, 3));
  Wire("Shp_Filt1Qin", QRect(236, 100, 3, 56), "quadrature filter input");
  Wire("Shp_FiltQout", QRect(306, 100, 3, 56), "quadrature filter output");
  Wire("Shp_L_BB2_Q_in", QRect(340, 89, 3, 75));
  Wire("Shp_R_BB2_Q_in", QRect(346, 89, 3, 75));
  Wire("Shp_L5_R1", QRect(440, 92, 3, 70));
  Wire("Shape16", QRect(136, 54, 3, 14));
  Wire("Shp_GeneratorToOutput", QRect(160, 36, 200, 3));

  Panel("Pnl_SRCalib", QRect(4, 2, 45, 23), {"SR cal"}, "sample rate calibrator");
  Panel("Pnl_FOCalib", QRect(4, 26, 45, 23), {"FO cal"}, "RX frequency offset calibrator");
  Panel("Pnl_Generator", QRect(64, 0, 61, 41), {"Signal", "Generator"}, nullptr);
  Panel("Pnl_DigiModulator", QRect(192, 0, 61, 41), {"Digimode", "Modulator"}, "used to transmit");
  Image("Img_DigimodeOutputAmplifier", QRect(260, 12, 22, 22), "Click to modify gain");
  Selector("Pnl_DigiModDest", QRect(312, 12, 21, 21), "source selector");
  Selector("Pnl_RecorderOrStreamSource", QRect(380, 12, 41, 21), "source selector");
  Panel("Pnl_StreamOut", QRect(428, 2, 89, 39), {"Stream out", "-"}, "audio output web stream",
        {"Lab_StreamOut1", "Lab_StreamOut2"});
  Image("Img_LeftGeneratorSwitch", QRect(140, 32, 22, 22), "generator switch for left channel");
  Image("Img_RightGeneratorSwitch", QRect(136, 188, 22, 22), "generator switch for right channel");
  Panel("Pnl_SoundIn", QRect(4, 96, 61, 61), {"ADC", "Left", "Right"},
        "input from A/D converter or similar", {"Lab_SoundIn1", "Lab_AdcLeft", "Lab_AdcRight"});
  Panel("Pnl_PreProc", QRect(68, 96, 61, 61), {"Preproc", "-", "-"},
        "input preprocessor (decimate, shift down, etc)",
        {"Lab_PreProc1", "Lab_PreProc2", "Lab_PreProc3"});
  Circle("Shp_InputAdderError", QRect(112, 68, 21, 21), "Input adder");
  Circle("Shp_RightInputAdder", QRect(112, 164, 21, 21), "Input adder");
  Panel("Pnl_LeftBlackBox1", QRect(156, 68, 21, 21), {"-"}, "DSP blackbox");
  Panel("Pnl_RightBlackBox1", QRect(156, 164, 21, 21), {"-"}, "DSP blackbox");
  for (const char* mixer : {"Pnl_Mixer", "Pnl_Mixer2"}) {
    // "Pnl_Mixer" has nine characters, so index 9 is its terminating zero, while in "Pnl_Mixer2"
    // it is the digit 2. Other names in this list would need another test.
    const bool left = mixer[9] == '\0';
    QFrame* p = Panel(mixer, QRect(192, left ? 62 : 158, 33, 33), {"X"}, "mixer (multiplier)",
                      {left ? "Lab_Mixer" : "Lab_Mixer2"});
    QFont f = font();
    f.setPixelSize(19);
    // The panel was given a single line, so the search without a name can only find that label. A
    // second label in the panel would make the choice unclear.
    p->findChild<QLabel*>()->setFont(f);
  }
  for (int side = 0; side < 2; ++side) {
    QFrame* lo =
        Panel(side == 0 ? "Pnl_LeftLO" : "Pnl_RightLO", QRect(side == 0 ? 140 : 216, 104, 61, 45),
              {"Osc [Hz] :"}, "Local Oscillator", {side == 0 ? "Lab_LeftLO1" : "Lab_RightLO1"});
    // Panel stretched its single label over the whole inside, here 41 pixels high. It is cut to 18
    // so that it ends above the edit field, which starts at y = 21. Both positions count from the
    // corner of the panel, not of the form.
    lo->findChild<QLabel*>()->setGeometry(2, 2, 57, 18);
    QLineEdit* edit = new QLineEdit(lo);
    edit->setObjectName(side == 0 ? "Ed_LeftLoFreq" : "Ed_RightLoFreq");
    edit->setGeometry(3, 21, 55, 20);
    edit->setAutoFillBackground(true);
    edit->installEventFilter(this);
    HelpContext_Set(edit, 710);
    (side == 0 ? leftLo_ : rightLo_) = edit;
    // textChanged also fires when the program sets the text, not just when the user types. Both
    // fields call the same handler, which is not told which one changed.
    connect(edit, &QLineEdit::textChanged, this, [this] { LoEditChanged(); });
  }
  Panel("Pnl_Filter1Left", QRect(240, 60, 65, 41), {"Filter", "bypassed"}, "programmable filter",
        {nullptr, "Lab_Filter1Left"});
  Panel("Pnl_Filter1Right", QRect(240, 156, 65, 41), {"Filter", "bypassed"}, "programmable filter",
        {nullptr, "Lab_Filter1Right"});
  Panel("Pnl_LeftBlackBox2", QRect(332, 68, 21, 21), {"-"}, "DSP blackbox");
  Panel("Pnl_RightBlackBox2", QRect(332, 164, 21, 21), {"-"}, "DSP blackbox");
  const char* amps[] = {"Img_LeftGenerator2OutputAmp", "Img_FilterAmplifier1",
                        "Img_OutputAmpRight2Left",     "Img_OutputAmpLeft2Right",
                        "Img_FilterAmplifier2",        "Img_RightGenerator2OutputAmp"};
  const int ampTops[] = {40, 68, 104, 132, 164, 196};
  // amps and ampTops are read side by side, so entry i of one belongs to entry i of the other. A
  // new amplifier needs an entry in both and a higher loop limit.
  for (int i = 0; i < 6; ++i)
    Image(amps[i], QRect(360, ampTops[i], 22, 22), "Click to modify gain");
  Circle("Shp_OutputAdderError", QRect(384, 68, 21, 21), "Output adder");
  Circle("Shp_RightOutputAdder", QRect(384, 164, 21, 21), "Output adder");
  Image("Img_LeftDACSwitch", QRect(416, 100, 22, 22),
        "switch for left output channel (to D/A converter)");
  Image("Img_RightDACSwitch", QRect(416, 132, 22, 22),
        "switch for right output channel (to D/A converter)");
  Panel("Pnl_ChainChannels", QRect(436, 70, 21, 19), {"R1"},
        "Switch for the 'chain mode', see manual");
  Panel("Pnl_SoundOut", QRect(460, 96, 57, 61), {"DAC", "Left", "Right"}, "output to D/A-converter",
        {"Lab_SoundOut1", "Lab_DacLeft", "Lab_DacRight"});
  Selector("Pnl_VoxSrc", QRect(448, 172, 21, 21), "source selector");
  Panel("Pnl_PttVox", QRect(480, 172, 37, 21), {"PTT"}, "PTT / VOX");
  Selector("Pnl_ScopeSource1", QRect(416, 196, 21, 21), "source selector");
  Selector("Pnl_ScopeSource2", QRect(416, 220, 21, 21), "source selector");
  Panel("Pnl_Scope", QRect(448, 196, 69, 41), {"Time domain", "scope"}, "spectrum + waterfall");
  Selector("Pnl_TrigSrc", QRect(416, 244, 21, 21), "source selector");
  Panel("Pnl_Trigger", QRect(448, 242, 69, 23), {"Trigger"},
        "universal trigger module (for waterfall etc)");
  const QPoint channelSources[] = {{150, 220}, {196, 220}, {151, 248}, {196, 248}};
  for (int k = 0; k < 4; ++k) {
    const QString name = QString("Pnl_Spectrum1Source%1").arg(k + 1);
    const QString hint = QString("source for analyser channel %1").arg(k + 1);
    // The byte arrays from toLatin1 live until the end of this statement. That is long enough,
    // since Selector turns both pointers into QStrings before it returns. The names count from 1,
    // so k = 0 makes Pnl_Spectrum1Source1.
    Selector(name.toLatin1().constData(), QRect(channelSources[k], QSize(40, 21)),
             hint.toLatin1().constData());
  }
  Selector("Pnl_Spectrum2Source", QRect(252, 220, 21, 21), "source selector");
  Selector("Pnl_CounterSource", QRect(308, 220, 21, 21), "source selector");
  Selector("Pnl_InputMonitorSource", QRect(16, 232, 21, 21), "source selector");
  Selector("Pnl_OutputMonitorSource", QRect(68, 232, 21, 21), "source selector");
  Selector("Pnl_DigiDecSource", QRect(120, 232, 21, 21), "source selector");
  Panel("Pnl_InputMon", QRect(4, 280, 49, 41), {"Input", "Monitor"}, "oscilloscope");
  Panel("Pnl_OutputMon", QRect(56, 280, 45, 41), {"Output", "Monitor"}, "oscilloscope");
  Panel("Pnl_DigiDemod", QRect(104, 280, 57, 41), {"Digimode", "Detector"},
        "demodulator + decoder");
  Panel("Pnl_Spectrum", QRect(164, 280, 61, 41), {"Spectrum", "Analyser1"}, "spectrum + waterfall");
  Panel("Pnl_Spectrum2", QRect(228, 280, 57, 41), {"Spectrum", "Analyser2"},
        "spectrum + waterfall");
  Panel("Pnl_Counter", QRect(288, 280, 73, 41), {"Counter", "---"}, "oscilloscope",
        {"Lab_CounterA", "Lab_CounterB"});

  QFrame* buttons = Panel("Pnl_Buttons", QRect(4, 324, 101, 25), {}, nullptr);
  for (int i = 0; i < 2; ++i) {
    QPushButton* b = new QPushButton(i == 0 ? "Menu" : "Help", buttons);
    b->setObjectName(i == 0 ? "Btn_Menu" : "Btn_Help");
    b->setGeometry(2 + 49 * i, 2, 47, 21);
    // i is captured by value because the loop variable is gone when the button is clicked. The
    // strings passed to Click must stay equal to the object names set above.
    connect(b, &QPushButton::clicked, this, [this, i] { Click(i == 0 ? "Btn_Menu" : "Btn_Help"); });
  }
  QFrame* legend = Panel("Pnl_Legend", QRect(112, 324, 249, 25), {}, nullptr);
  (new QLabel("Legend:", legend))->setGeometry(4, 4, 44, 16);
  // The colour for "passive" is read from the form's palette when the window is built, while the
  // other two are fixed. The boxes are set up by hand rather than with Panel, so they have no
  // label inside and no event filter.
  const struct {
    const char* name;
    const char* text;
    QColor colour;
  } legends[] = {{"Pnl_LegActive", "active", QColor(0, 255, 0)},
                 {"Pnl_LegPassive", "passive", palette().color(QPalette::Button)},
                 {"Pnl_LegError", "Error(s)", QColor(255, 0, 0)}};
  // Each entry takes 66 pixels: the boxes start at x = 52, 118 and 184, with the text 18 further
  // right. The last text ends at 202 + 46 = 248, just inside the 249 wide panel, so a fourth entry
  // would need a wider one.
  for (int i = 0; i < 3; ++i) {
    QFrame* box = new QFrame(legend);
    box->setObjectName(legends[i].name);
    box->setGeometry(52 + 66 * i, 4, 16, 16);
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, legends[i].colour);
    box->setPalette(p);
    (new QLabel(legends[i].text, legend))->setGeometry(70 + 66 * i, 4, 46, 16);
  }

  // From L1 to R6 the node is twice the stage less one, plus 1 for the right channel: L3 gives 2 *
  // 2 = 4 and R6 gives 2 * 5 + 1 = 11. X1 and Y1 follow with 12 and 13, the raw inputs with 16 to
  // 19. Entries with a nullptr hint get no tooltip here.
  const struct {
    const char* name;
    int x, y;
    const char* hint;
    int node;
  } taps[] = {{"Lab_L0", 16, 80, "1st / Left audio input, raw", 16},
              {"Lab_R0", 16, 168, "2nd / Right audio input, raw", 17},
              {"Lab_X0", 16, 188, "3rd input, raw", 18},
              {"Lab_Y0", 16, 208, "4th input, raw", 19},
              {"Lab_X1", 72, 188, "3rd input, preprocessed", 12},
              {"Lab_Y1", 72, 208, "4th input, preprocessed", 13},
              {"Lab_L1", 140, 60, nullptr, 0},
              {"Lab_R1", 140, 156, nullptr, 1},
              {"Lab_L2", 179, 60, nullptr, 2},
              {"Lab_R2", 179, 156, nullptr, 3},
              {"Lab_L3", 227, 60, nullptr, 4},
              {"Lab_R3", 227, 156, nullptr, 5},
              {"Lab_L4", 311, 60, nullptr, 6},
              {"Lab_R4", 310, 176, nullptr, 7},
              {"Lab_L5", 404, 56, nullptr, 8},
              {"Lab_R5", 416, 164, nullptr, 9},
              {"Lab_L6", 496, 80, nullptr, 10},
              {"Lab_R6", 496, 156, nullptr, 11}};
  for (const auto& t : taps) TapLabel(t.name, t.x, t.y, t.hint, t.node);

  // The cast relies on the picture enumerators running without gaps from 0 up to PIC_COUNT, so
  // that each one is also its index in pictures_.
  for (int i = 0; i < PIC_COUNT; ++i)
    pictures_[i] = CircuitPicture(static_cast<T_CircuitPicture>(i));
  BuildSlider();
}

void TCircuitForm::BuildSlider() {
  trackBar_ = new QSlider(Qt::Vertical, this);
  trackBar_->setObjectName("TrackBar1");
  trackBar_->setGeometry(525, 0, 37, 285);
  trackBar_->setRange(0, 100);
  trackBar_->setTickInterval(10);
  trackBar_->setTickPosition(QSlider::TicksBothSides);
  trackBar_->setInvertedAppearance(true);  // the position grows downwards; values grow upwards
  trackBar_->installEventFilter(this);
  // valueChanged reports changes made by the program as well as by dragging. No value is set below
  // this connect, so TrackBar1Change does not run while the combo box and the edit field are still
  // being made.
  connect(trackBar_, &QSlider::valueChanged, this, [this](int p) { TrackBar1Change(p); });
  combo_ = new QComboBox(this);
  combo_->setObjectName("Combo_ConnSlider1");
  combo_->setGeometry(366, 302, 197, 22);
  combo_->setToolTip("Connect a parameter to the slider");
  // activated fires only for a choice made by the user, so code may set the current index without
  // calling the handler. QOverload picks the int version of a signal that may exist in several
  // forms.
  connect(combo_, QOverload<int>::of(&QComboBox::activated), this,
          [this](int i) { Combo_ConnSlider1Change(i); });
  sliderEdit_ = new QLineEdit(this);
  sliderEdit_->setObjectName("Ed_Slider1Value");
  sliderEdit_->setGeometry(366, 328, 157, 21);
  connect(sliderEdit_, &QLineEdit::returnPressed, this, [this] { Ed_Slider1ValueEnter(); });
  sliderUnit_ = new QLabel("<n.a.>", this);
  sliderUnit_->setObjectName("Lab_Slider1Value");
  sliderUnit_->setGeometry(524, 332, 36, 16);
  sliderUnit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The info box covers the area of the combo box, the value field and the unit label. It is
  // created last so that it lies above them, and starts hidden so that they can be seen and used.
  // Showing it hides the slider controls from view.
  info_ = new QPlainTextEdit(this);
  info_->setObjectName("Mem_CircuitNodeInfo");
  info_->setGeometry(366, 288, 197, 65);
  info_->setReadOnly(true);
  QFont bold = info_->font();
  bold.setBold(true);
  info_->setFont(bold);
  info_->hide();
}
