/*
 * Builds the replay window, copies the stored replay settings into its fields and passes what the
 * user enters on to the spectrum player. Edits run through OnCtrlChange to ApplySettings, which
 * writes the settings and then the player; the gain and time sliders take shorter paths of their
 * own. In the other direction a timer polls the player and moves the fields. Both directions touch
 * the same widgets, so busy_ is raised while code changes them and the change handlers return
 * early. SpecReplay_CheckSettings creates the window on first use and CloseSpecReplayWindow frees
 * it.
 */
#include "analyser/display/windows/spec_replay_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "analyser/common/date_time_format.h"
#include "analyser/common/help_launcher.h"
#include "analyser/common/widgets/yes_no_dialog.h"
#include "analyser/settings/sample_rates.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_player.h"

T_SpecReplayState SpecReplayState;

namespace {

constexpr int kHelpTopic = 295;
constexpr int kTimeSteps = 200;
constexpr int kGainMin = -10;
constexpr int kGainMax = 90;

// Gives a reference into the user settings, so a write through it changes what is later saved.
T_SpectrumPlayerConfig& S() { return UConfig.SpectrumPlayer; }

// The number in the field, or `old` when it holds none.
double NumberOr(const QLineEdit* edit, double old) {
  bool ok = false;
  const double v = edit->text().trimmed().toDouble(&ok);
  return ok ? v : old;
}

QLineEdit* Edit(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  return e;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  return c;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

// "%g"-like text with the digits the fields show: "0.0" at least one decimal, "0.0####" up to five.
QString Decimals(double v, int most) {
  // The loop cuts trailing zeros but stops at ".0": 2 with five digits starts as "2.00000" and
  // ends as "2.0", while 0.5 ends as "0.5".
  QString t = QString::number(v, 'f', most);
  while (t.endsWith('0') && !t.endsWith(".0")) t.chop(1);
  return t;
}

}  // namespace

// The player is only pointed to and must outlive the window; the widgets are children of the
// window and go with it.
TSpecReplayF::TSpecReplayF(CSpectrumPlayer* player, QWidget* owner)
    : QWidget(owner, Qt::Window), player_(player) {
  setObjectName("SpecReplayF");
  setWindowTitle("Spectrum Replay function");
  Build();
  ApplyStayOnTop();
}

void TSpecReplayF::Build() {
  auto* grid = new QGridLayout(this);
  info_ = new QLabel(this);
  info_->setObjectName("Lab_Info");
  grid->addWidget(info_, 0, 0, 1, 4);
  startTime_ = new QLabel(this);
  startTime_->setObjectName("Lab_StartTime");
  endTime_ = new QLabel(this);
  endTime_->setObjectName("Lab_EndTime");
  currentTime_ = Edit(this, "Ed_CurrPlayTime");
  currentTime_->setReadOnly(true);
  grid->addWidget(startTime_, 1, 0);
  grid->addWidget(currentTime_, 1, 1, 1, 2);
  grid->addWidget(endTime_, 1, 3);
  time_ = new QSlider(Qt::Horizontal, this);
  time_->setObjectName("TB_Time");
  time_->setRange(0, kTimeSteps);
  grid->addWidget(time_, 2, 0, 1, 4);
  gain_ = new QSlider(Qt::Horizontal, this);
  gain_->setObjectName("TB_Gain");
  gain_->setRange(kGainMin, kGainMax);
  outputGain_ = Edit(this, "Ed_OutputGain");
  grid->addWidget(gain_, 3, 0, 1, 3);
  grid->addWidget(outputGain_, 3, 3);
  freqLimit_ = Check(this, "Chk_FreqLimit", "freq limit (in)");
  finMin_ = Edit(this, "Ed_FinMin");
  finMax_ = Edit(this, "Ed_FinMax");
  grid->addWidget(freqLimit_, 4, 0);
  grid->addWidget(finMin_, 4, 1);
  grid->addWidget(finMax_, 4, 2);
  freqShift_ = Check(this, "Chk_FreqShift", "shift fmin to ");
  foutMin_ = Edit(this, "Ed_FoutMin");
  grid->addWidget(freqShift_, 5, 0);
  grid->addWidget(foutMin_, 5, 1);
  loopMode_ = new QComboBox(this);
  loopMode_->setObjectName("CB_LoopMode");
  loopMode_->addItems({"play once, then stop", "endless loop", "extend to end of buffer"});
  speed_ = Edit(this, "Ed_Speed");
  speed_->setToolTip("only powers of two !");
  grid->addWidget(loopMode_, 6, 0, 1, 2);
  grid->addWidget(speed_, 6, 2);
  addOutputs_ = Check(this, "Chk_AddOutputs", "add outputs");
  stayOnTop_ = Check(this, "Chk_StayOnTop", "stay on top");
  grid->addWidget(addOutputs_, 7, 0);
  grid->addWidget(stayOnTop_, 7, 1);
  auto* buttons = new QHBoxLayout;
  start_ = Button(this, "Btn_Start", "Start");
  QPushButton* stop = Button(this, "Btn_Stop", "Stop");
  QPushButton* exit = Button(this, "Btn_Exit", "Exit");
  QPushButton* help = Button(this, "Btn_Help", "Help");
  for (QPushButton* b : {start_, stop, exit, help}) buttons->addWidget(b);
  grid->addLayout(buttons, 8, 0, 1, 4);
  // Start stays disabled until Timer1Timer finds the sound thread running.
  start_->setEnabled(false);

  // The signals are connected only after the ranges and list entries are set. addItems moves the
  // combo box from index -1 to 0, and with a connection already made that would run ApplySettings
  // before the later fields exist.
  connect(start_, &QPushButton::clicked, this, [this] { Btn_StartClick(); });
  connect(stop, &QPushButton::clicked, this, [this] { player_->Stop(); });
  connect(exit, &QPushButton::clicked, this, &QWidget::close);
  connect(help, &QPushButton::clicked, [] { HELP_ShowHelpContext(kHelpTopic); });
  connect(time_, &QSlider::valueChanged, this, [this](int v) { TB_TimeChange(v); });
  connect(gain_, &QSlider::valueChanged, this, [this](int v) { TB_GainChange(v); });
  // textEdited comes only from user input, not from setText, so refilling a text field does not
  // loop back. toggled, valueChanged and currentIndexChanged also fire on changes made by code,
  // which is why their handlers depend on busy_.
  connect(outputGain_, &QLineEdit::textEdited, this, [this] { Ed_OutputGainChange(); });
  for (QCheckBox* c : {freqLimit_, freqShift_, addOutputs_, stayOnTop_})
    connect(c, &QCheckBox::toggled, this, [this] { OnCtrlChange(); });
  for (QLineEdit* e : {finMin_, finMax_, foutMin_, speed_})
    connect(e, &QLineEdit::textEdited, this, [this] { OnCtrlChange(); });
  connect(loopMode_, &QComboBox::currentIndexChanged, this, [this] { OnCtrlChange(); });
  timer_ = new QTimer(this);
  timer_->setObjectName("Timer1");
  timer_->setInterval(200);
  connect(timer_, &QTimer::timeout, this, [this] { Timer1Timer(); });
  timer_->start();
}

void TSpecReplayF::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  UpdateControls();
}

// Stops the replay whichever way the window is closed, since the Exit button goes through close()
// too. Closing only hides the window; it is kept for the next showing.
void TSpecReplayF::closeEvent(QCloseEvent* event) {
  player_->Stop();
  QWidget::closeEvent(event);
}

// Fills the fields from the settings without applying anything. busy_ is a counter, not a flag, so
// guarded sections may nest.
void TSpecReplayF::UpdateControls() {
  ++busy_;
  const T_SpectrumPlayerConfig& s = S();
  freqLimit_->setChecked((s.Options & SPECREPLAY_LIMIT) != 0);
  freqShift_->setChecked((s.Options & SPECREPLAY_SHIFT) != 0);
  stayOnTop_->setChecked((s.Options & SPECREPLAY_STAY_ON_TOP) != 0);
  addOutputs_->setChecked((s.Options & SPECREPLAY_ADD_OUTPUTS) != 0);
  const int items = loopMode_->count();
  // Folds any stored number into the list, negative ones included: with 3 entries, 4 gives 1, and
  // -1 gives (-1 + 3) % 3 = 2.
  loopMode_->setCurrentIndex(((s.LoopMode % items) + items) % items);
  char text[64];
  std::snprintf(text, sizeof text, "%5.4lf", s.FinMin);
  finMin_->setText(text);
  std::snprintf(text, sizeof text, "%5.4lf", s.FinMax);
  finMax_->setText(text);
  foutMin_->setText(Decimals(s.FoutMin, 1));
  speed_->setText(Decimals(SpecReplayState.speed, 5));
  --busy_;
  ShowGain();
}

void TSpecReplayF::ShowGain() {
  ++busy_;
  outputGain_->setText(QString::number(S().Gain_dB) + " dB");
  // A stored gain outside the slider's range appears in the text only, and the slider keeps its
  // position.
  if (S().Gain_dB >= kGainMin && S().Gain_dB <= kGainMax) gain_->setValue(S().Gain_dB);
  --busy_;
}

void TSpecReplayF::OnCtrlChange() {
  if (busy_ == 0) ApplySettings();
}

// Reads all fields, stores them and hands the complete set to the player, whichever field was
// changed. A field without a valid number leaves its stored value as it was.
void TSpecReplayF::ApplySettings() {
  T_SpectrumPlayerConfig& s = S();
  double& speed = SpecReplayState.speed;
  // Clears only the four bits this window owns, so other bits in Options survive.
  int options = s.Options & ~(SPECREPLAY_LIMIT | SPECREPLAY_SHIFT | SPECREPLAY_STAY_ON_TOP |
                              SPECREPLAY_ADD_OUTPUTS);
  if (freqLimit_->isChecked()) options |= SPECREPLAY_LIMIT;
  if (freqShift_->isChecked()) options |= SPECREPLAY_SHIFT;
  if (stayOnTop_->isChecked()) options |= SPECREPLAY_STAY_ON_TOP;
  if (addOutputs_->isChecked()) options |= SPECREPLAY_ADD_OUTPUTS;
  s.Options = options;
  SpecReplayState.addOutputs.store((options & SPECREPLAY_ADD_OUTPUTS) != 0 ? 1 : 0);
  s.LoopMode = loopMode_->currentIndex();
  s.FinMin = NumberOr(finMin_, s.FinMin);
  s.FinMax = NumberOr(finMax_, s.FinMax);
  s.FoutMin = NumberOr(foutMin_, s.FoutMin);
  // An empty field means normal speed, and text such as "abc" keeps the previous speed. The test
  // below is written as !(speed > 0) so that it also catches NaN, along with zero and negative
  // numbers.
  speed = speed_->text().trimmed().isEmpty() ? 1.0 : NumberOr(speed_, speed);
  if (!(speed > 0)) speed = 1.0;
  // The gain comes from the slider, as the text field may hold a half-typed or rejected number.
  s.Gain_dB = gain_->value();
  player_->SetOutputSampleRate(CFG_GetNominalSampleRate());
  player_->SetOutputGain_dB(s.Gain_dB);
  player_->SetMode(s.LoopMode);
  player_->SetStretchFactor(speed);
  player_->EnableFreqLimit(options & SPECREPLAY_LIMIT);
  player_->SetFrequencyLimits(s.FinMin, s.FinMax);
  player_->SetFrequencyShift(s.FoutMin);
  player_->EnableFreqShift(options & SPECREPLAY_SHIFT);
  // This comes last because it may show the window again, and showEvent then refills the fields
  // from the settings, which must already hold the new values.
  ApplyStayOnTop();
}

void TSpecReplayF::ApplyStayOnTop() {
  const bool onTop = (S().Options & SPECREPLAY_STAY_ON_TOP) != 0;
  // Changing a window flag makes Qt hide the window. Without this return, every keystroke that
  // applies settings would hide and show it again.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  // Visibility has to be read before the flag changes, since afterwards the window is hidden in
  // any case.
  const bool shown = isVisible();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (shown) show();
}

// Applies the fields first, so the player has the current settings even if nothing was edited
// since the window opened.
void TSpecReplayF::Btn_StartClick() {
  ApplySettings();
  player_->ClearStatusText();
  player_->Start();
}

void TSpecReplayF::TB_TimeChange(int position) {
  if (busy_ != 0) return;
  // Maps the slider's 0 to 200 onto the time range: from 1000 s to 1100 s, position 50 gives 1000
  // + 100 * 50 / 200 = 1025 s. The arithmetic is in double, so no step is lost to integer
  // division.
  const double t = player_->GetStartTime() +
                   (player_->GetEndTime() - player_->GetStartTime()) * position / time_->maximum();
  player_->SetPlayPosition(t);
}

void TSpecReplayF::TB_GainChange(int position) {
  if (busy_ != 0) return;
  S().Gain_dB = position;
  player_->SetOutputGain_dB(position);
  ShowGain();
}

// Runs on each change of the text and accepts a trailing "dB". A number outside -10 to 90 is
// ignored and the previous gain stays in force; fractions are cut, so 12.7 becomes 12.
void TSpecReplayF::Ed_OutputGainChange() {
  if (busy_ != 0) return;
  QString text = outputGain_->text().trimmed();
  if (text.endsWith("dB")) text.chop(2);
  bool ok = false;
  double v = text.trimmed().toDouble(&ok);
  if (!ok) v = player_->GetOutputGain_dB();
  if (v < kGainMin || v > kGainMax) return;
  S().Gain_dB = static_cast<int>(v);
  // Without the guard the slider would call TB_GainChange, and its ShowGain would rewrite the text
  // while the user is typing.
  ++busy_;
  gain_->setValue(S().Gain_dB);
  --busy_;
  player_->SetOutputGain_dB(S().Gain_dB);
}

void TSpecReplayF::ShowTime(QLabel* label, QLineEdit* edit, double t, double* shown) {
  if (t == *shown) return;
  *shown = t;
  char text[16];
  // Reduces the time to the second of its day: 90061 leaves 3661. fmod keeps the sign, so -1 stays
  // negative and a day is added, giving 86399.
  const double day = std::fmod(std::floor(t), 86400.0);
  UTL_FormatHHMMSS(static_cast<int>(day < 0 ? day + 86400 : day), text, ':');
  if (label != nullptr) label->setText(text);
  if (edit != nullptr) edit->setText(text);
}

void TSpecReplayF::Timer1Timer() {
  // The counter wraps at 32768, a multiple of 16, so the 16-tick rhythm below runs on evenly
  // across the wrap.
  ticks_ = (ticks_ + 1) & 0x7FFF;
  if (!isVisible()) return;
  const auto running = SpecReplayState.peers.IsSoundThreadRunning;
  const bool soundRuns = running != nullptr && running();
  if (soundRuns != start_->isEnabled()) start_->setEnabled(soundRuns);
  const int state = player_->IsPlaying() ? 1 : 0;
  const char* status = player_->GetStatusText();
  // During playback a status text and the state line take turns: the text appears at tick 0 of 16
  // and the state at tick 7, so with 200 ms ticks they stand for 1.4 s and 1.8 s. Without a status
  // text, the state line is renewed on every tick while playing, to keep the buffered seconds
  // current.
  if (status[0] != '\0' && (ticks_ & 15) == 0) {
    info_->setText(status);
  } else if ((status[0] == '\0' || (ticks_ & 15) == 7) && (state != shownState_ || state == 1)) {
    char text[64];
    if (state == 1)
      std::snprintf(text, sizeof text, "Playing;  buffered: %4.1lf sec",
                    player_->GetBufferedSeconds());
    else
      std::snprintf(text, sizeof text, "Stopped");
    info_->setText(text);
    shownState_ = state;
  }
  ShowTime(startTime_, nullptr, player_->GetStartTime(), &shownStart_);
  ShowTime(endTime_, nullptr, player_->GetEndTime(), &shownEnd_);
  const double current = player_->GetCurrentTime();
  // While the player's time stands still the slider is left alone.
  if (current != shownCurrent_) {
    ShowTime(nullptr, currentTime_, current, &shownCurrent_);
    const double span = player_->GetEndTime() - player_->GetStartTime();
    // An empty time range gives 0 instead of a division by zero, and the clamp holds a time
    // outside the range at the nearer end.
    double fraction = span > 0 ? (current - player_->GetStartTime()) / span : 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Guarded so that moving the slider does not call TB_TimeChange, which would make the player
    // jump to the slider's coarser position.
    ++busy_;
    time_->setValue(static_cast<int>(time_->maximum() * fraction));
    --busy_;
  }
}

bool SpecReplay_CheckSettings(QWidget* owner) {
  T_FftParams& fft = UConfig.Fft[0].Params[0];
  T_SpectrumDisplayConfig& display = UConfig.Display[0];
  // The player joins its blocks by 50 % overlap-add: the stored FFTs must lie half an FFT apart.
  if (fft.NeedPhaseInfo != 2 || fft.WindowFunc != 2 || display.AutoScrollSpeed == 0 ||
      display.AutoScrollOverlap != 1) {
    const int answer = YesNo_Run("Spectrum Replay function",
                                 "The current settings are not compatible\n"
                                 "with the 'SPECTRUM REPLAY' function.\n\n"
                                 "Adjust the settings to make it work ?",
                                 nullptr, nullptr, 0);
    // Any answer other than Yes counts as a refusal and leaves the settings untouched. Yes sets
    // all four values, including those that already suited.
    if (answer != YESNO_YES) return false;
    fft.NeedPhaseInfo = 2;
    fft.WindowFunc = 2;
    display.AutoScrollSpeed = 1;
    display.AutoScrollOverlap = 1;
  }
  // The owner matters only on the first call; later calls show the existing window again.
  if (SpecReplayState.window == nullptr)
    SpecReplayState.window = new TSpecReplayF(&SpectrumPlayer, owner);
  SpecReplayState.window->show();
  return SpecReplayState.window->isVisible();
}

// May be called when no window exists. It has to run before the owner is destroyed, because Qt
// deletes children with their parent and the stored pointer would then dangle.
void CloseSpecReplayWindow() {
  TSpecReplayF* w = SpecReplayState.window;
  if (w == nullptr) return;
  // Closing a visible window runs closeEvent, which stops the player before the window is deleted.
  if (w->isVisible()) w->close();
  SpecReplayState.window = nullptr;
  delete w;
}
