// TWatchForm's three settings tabs ("Layout", "Horizontal", "Channels && Colors") and the
// channel selection: their controls are filled from the plot and applied to it, and with it to
// the settings.
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "analyser/common/cli_number_format.h"
#include "analyser/common/colour_names.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/choosers.h"
#include "analyser/common/window_text.h"
#include "analyser/plots/watch/watch_form.h"
#include "analyser/plots/watch/watch_grid_cells.h"
#include "analyser/plots/watch/watch_plotter_settings.h"
#include "analyser/plots/watch/watch_state.h"
#include "analyser/settings/user_config.h"

namespace {

// Returns a reference, so an assignment through W() writes straight into UConfig.
T_WatchConfig& W() { return UConfig.Watch; }

// Turns the analyser's char text into a QString for the controls; CopyTo() is the way back.
QString Text(const char* analyserText) { return AnalyserTextToQString(analyserText); }

// Stores a control's text in a fixed char array of the plot. N is deduced from the array, so the
// size passed on is always the real one and a plain pointer does not compile. The 80 matches
// setMaxLength(80) on the title, format and interval edits.
template <int N>
void CopyTo(char (&dst)[N], const QString& text) {
  SafeStrNCopy(dst, N, QStringToAnalyserText(text).c_str(), 80);
}

// The position in this list is the stored style: FillPlotterControls() and ApplyPlotterControls()
// use the combo index as minorMarkerStyle and majorMarkerStyle. Reordering the entries would
// change the meaning of saved settings, and adding one needs the clamp to 0..6 widened.
constexpr const char* kMarkerStyles[] = {"(off)",       "thin line",    "bold line",  "dotted line",
                                         "small ticks", "medium ticks", "large ticks"};
// Indexed by the channel's lineStyle in the same way, with the clamp to 0..4 matching the five
// entries.
constexpr const char* kLineStyles[] = {"[off]", "single dots", "mixed", "all lines",
                                       "min+max hatched"};
// The order is that of p.axes[0] to p.axes[3]. EnableLowerAxes() relies on the lower axes being 1
// and 3.
constexpr const char* kAxisNames[4] = {"Cb_LeftVertAxis", "Cb_LowerLeftVertAxis",
                                       "Cb_RightVertAxis", "Cb_LowerRightVertAxis"};
constexpr const char* kAxisLabelNames[4] = {"Ed_LeftAxisLabel", "Ed_LowerLeftAxisLabel",
                                            "Ed_RightAxisLabel", "Ed_LowerRightAxisLabel"};
// The same order as panelColours_: 0 is the background, 1 the grid and 2 the text labels.
constexpr const char* kColourCaptions[3] = {"Plotter Background Color", "Grid Color",
                                            "Text Label Color"};

// Style sheet for a button that shows a colour, with its text in the contrast colour. The border
// flag draws the thick black frame that marks the selected channel's pen.
QString PanelStyle(uint32_t colour, bool border) {
  return "background: " + WatchColour(colour).name() +
         "; color: " + WatchColour(GetContrastColor(colour)).name() +
         (border ? "; border: 2px solid black" : "; border: 1px solid gray");
}

// Creates a named combo box. An empty list leaves it empty for the caller to fill. The entries go
// in before the caller connects a handler, so the index change from -1 to 0 at the first item is
// not seen by one.
QComboBox* Combo(QWidget* page, const char* name, std::initializer_list<const char*> items) {
  auto* box = new QComboBox(page);
  box->setObjectName(name);
  for (const char* item : items) box->addItem(item);
  return box;
}

QLineEdit* Edit(QWidget* page, const char* name) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(name);
  return edit;
}

// The number of an edit, or the fallback.
int NumberOr(const QLineEdit* edit, int fallback) {
  bool ok = false;
  const int value = edit->text().trimmed().toInt(&ok);
  // An empty or non-numeric text makes toInt() fail and gives the fallback, so a typed 0 stays
  // distinct from no number at all; " 12 " gives 12.
  return ok ? value : fallback;
}

}  // namespace

// Adds the tab's own Apply button. Three tabs call this and the buttons share one object name, so
// a lookup by name has to start from the tab page to find a particular one. They lead to the same
// ApplyClicked(), which applies the controls of the three tabs together.
QPushButton* TWatchForm::AddApplyButton(QWidget* page, QLayout* layout) {
  auto* apply = new QPushButton("Apply", page);
  apply->setObjectName("Btn_Apply");
  connect(apply, &QPushButton::clicked, this, [this] { ApplyClicked(); });
  layout->addWidget(apply);
  return apply;
}

// Shows the plotter page, stores the controls and redraws. The marker intervals are evaluated
// after ApplyPlotterControls() because that call copies the interval texts into the plot; the
// other way round the old texts would be used.
void TWatchForm::ApplyClicked() {
  tabs_->setCurrentIndex(1);
  ApplyPlotterControls();
  Watch_EvaluateMarkerIntervals();
  DrawPlot();
}

QWidget* TWatchForm::BuildLayoutTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* axes = new QGridLayout();
  const char* captions[4] = {"Left axis", "Lower left axis", "Right axis", "Lower right axis"};
  for (int a = 0; a < 4; ++a) {
    // Item 0 is "<off>", item 1 "Percent", and channel n follows as item n + 2. The stored
    // channelLink is the item minus one: -1 for off, 0 for percent, n + 1 for channel n.
    axisLinks_[a] = Combo(page, kAxisNames[a], {"<off>", "Percent"});
    for (int n = 0; n < WATCH_CHANNELS; ++n) axisLinks_[a]->addItem(QString("Watch Nr. %1").arg(n));
    axisNames_[a] = new QLabel(page);
    axisTitles_[a] = Edit(page, kAxisLabelNames[a]);
    axisTitles_[a]->setMaxLength(80);
    axes->addWidget(new QLabel(captions[a], page), a, 0);
    axes->addWidget(axisLinks_[a], a, 1);
    axes->addWidget(axisNames_[a], a, 2);
    axes->addWidget(axisTitles_[a], a, 3);
    // Connected only after axisNames_[a] exists, since ShowAxisName() writes to that label. The
    // axis number is captured by value because the loop variable is gone when the signal arrives.
    connect(axisLinks_[a], &QComboBox::currentIndexChanged, this, [this, a] { ShowAxisName(a); });
  }
  layout->addLayout(axes);
  auto* form = new QFormLayout();
  verticalSplit_ = new QCheckBox("Split into two diagrams", page);
  verticalSplit_->setObjectName("Chk_VerticalSplit");
  upperChannels_ = Edit(page, "Ed_VSplitUpperChannels");
  // toggled also fires when FillPlotterControls() sets the box, so the lower axes follow a loaded
  // plot as well as a click.
  connect(verticalSplit_, &QCheckBox::toggled, this, [this] { EnableLowerAxes(); });
  form->addRow(verticalSplit_);
  form->addRow("Channels in the upper diagram", upperChannels_);
  legendPosition_ =
      Combo(page, "Cb_LegendPosition", {"(invisible)", "Left", "Right", "Top", "Bottom"});
  legendStyle_ = Combo(page, "Cb_LegendStyle",
                       {"only Channel Number", "Channel Name", "Channel Name + Range"});
  gridStyle_ = Combo(page, "Cb_GridStyle", {"(off)", "thin line", "bold line", "dotted line"});
  form->addRow("Legend", legendPosition_);
  form->addRow("Legend details", legendStyle_);
  form->addRow("Grid", gridStyle_);
  // Font index 0 is the legend, 1 the horizontal axis and 2 the vertical axes; filling and
  // applying use the same numbers for fonts_.
  const char* fontNames[3] = {"Pnl_LegendFont", "Pnl_HorzAxisFont", "Pnl_VertAxisFont"};
  const char* fontCaptions[3] = {"Legend font", "Horizontal axis font", "Vertical axis font"};
  for (int f = 0; f < 3; ++f) {
    fontPanels_[f] = new QPushButton(page);
    fontPanels_[f]->setObjectName(fontNames[f]);
    connect(fontPanels_[f], &QPushButton::clicked, this, [this, f] { ChooseFont(f); });
    form->addRow(fontCaptions[f], fontPanels_[f]);
  }
  layout->addLayout(form);
  AddApplyButton(page, layout);
  layout->addStretch(1);
  return page;
}

QWidget* TWatchForm::BuildHorizontalTab() {
  auto* page = new QWidget(this);
  auto* form = new QFormLayout(page);
  scrollRate_ = Edit(page, "Ed_ScrollRate");
  // Both radio buttons have the page as parent, which makes Qt treat them as one exclusive pair.
  everyStep_ = new QRadioButton("Update values once per scroll step", page);
  everyFft_ = new QRadioButton(
      "Update values after every FFT calculation (for better peak detection)", page);
  stopWithAnalyser_ =
      new QCheckBox("Stop scrolling when main spectrum analyser is stopped or paused", page);
  sameAsWaterfall_ =
      new QCheckBox("Same scroll speed / update rate as main spectrum display", page);
  everyStep_->setObjectName("RB_UpdateValuesEveryScrollStep");
  everyFft_->setObjectName("RB_UpdateValuesEveryFFT");
  stopWithAnalyser_->setObjectName("Chk_StopWithMainAnalyser");
  sameAsWaterfall_->setObjectName("Chk_SameScrollSpeedAsWaterfall");
  form->addRow("Seconds per step", scrollRate_);
  QLineEdit* horzZoom = Edit(page, "Ed_HorzZoom");  // shown only: the chart has no magnification
  horzZoom->setText("100");
  form->addRow("Horiz. Magn", horzZoom);
  // The list type is spelled out because it mixes radio buttons and check boxes, and a plain
  // braced list could not deduce a common pointer type.
  for (QWidget* w : std::initializer_list<QWidget*>{everyStep_, everyFft_, stopWithAnalyser_,
                                                    sameAsWaterfall_}) {
    form->addRow(w);
  }
  connect(scrollRate_, &QLineEdit::textChanged, this, [this](const QString& t) {
    // textChanged fires for setText() too. RefreshControls() raises Watch.busy while it writes the
    // formatted rate, so that a rounded display value does not replace the exact interval.
    if (Watch.busy) return;
    bool ok = false;
    const double seconds = t.toDouble(&ok);
    if (ok && seconds > 0 && seconds != Watch.stepInterval) {
      Watch.stepInterval = seconds;
      Watch.redrawNeeded = true;
    }
  });
  connect(sameAsWaterfall_, &QCheckBox::toggled, this, [this] { ShowScrollRateTied(); });
  timeLabelFormat_ = Edit(page, "Ed_TimeLabelFormat");
  dateLabelFormat_ = Edit(page, "Ed_DateLabelFormat");
  smallMarker_ = Combo(page, "Cb_SmallMarkerStyle", {});
  largeMarker_ = Combo(page, "Cb_LargeMarkerStyle", {});
  for (const char* s : kMarkerStyles) {
    smallMarker_->addItem(s);
    largeMarker_->addItem(s);
  }
  smallInterval_ = Edit(page, "Ed_SmallInterval");
  largeInterval_ = Edit(page, "Ed_LargeInterval");
  // Keeps the edits to the same 80 characters that CopyTo() passes on when they are applied.
  for (QLineEdit* e : {timeLabelFormat_, dateLabelFormat_, smallInterval_, largeInterval_})
    e->setMaxLength(80);
  form->addRow("Time label format", timeLabelFormat_);
  form->addRow("Date label format", dateLabelFormat_);
  form->addRow("Small markers", smallMarker_);
  form->addRow("Small marker interval [s]", smallInterval_);
  form->addRow("Large markers", largeMarker_);
  form->addRow("Large marker interval [s]", largeInterval_);
  AddApplyButton(page, form);
  return page;
}

QWidget* TWatchForm::BuildChannelsTab() {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  auto* pens = new QHBoxLayout();
  // Ten quick buttons for the first channels. Captions count from 0 and object names from 1, so
  // the button captioned "0" is Pnl_Pen1 and picks channel 0. Higher channels are selected with
  // the spin box below.
  for (int i = 0; i < 10; ++i) {
    pens_[i] = new QPushButton(QString::number(i), page);
    pens_[i]->setObjectName(QString("Pnl_Pen%1").arg(i + 1));
    connect(pens_[i], &QPushButton::clicked, this, [this, i] { ChooseChannelColour(i); });
    pens->addWidget(pens_[i]);
  }
  layout->addLayout(pens);
  auto* number = new QHBoxLayout();
  penNr_ = new QSpinBox(page);
  penNr_->setObjectName("Ed_ModifyPenNr");
  penNr_->setRange(1, WATCH_CHANNELS);
  connect(penNr_, &QSpinBox::valueChanged, this, [this](int value) {
    // The spin box counts from 1 and the channels from 0. FillPlotterControls() sets this value
    // while busy is raised; without the check, that would call SelectChannel() again from inside
    // its own refill.
    if (Watch.busy == 0) SelectChannel(value - 1);
  });
  number->addWidget(new QLabel("Channel number", page));
  number->addWidget(penNr_);
  number->addStretch(1);
  layout->addLayout(number);
  channelGroup_ = new QGroupBox("Channel Settings", page);
  channelGroup_->setObjectName("Grp_ChannelSettings");
  auto* channel = new QFormLayout(channelGroup_);
  channelStyle_ = Combo(channelGroup_, "Cb_MinMaxDisplayStyle", {});
  for (const char* s : kLineStyles) channelStyle_->addItem(s);
  penWidth_ = Combo(channelGroup_, "CB_PenWidth", {"1", "2", "3", "4", "5", "6"});
  showMin_ = new QCheckBox("show Min value", channelGroup_);
  showMax_ = new QCheckBox("show Max value", channelGroup_);
  showAvg_ = new QCheckBox("show Average", channelGroup_);
  showMin_->setObjectName("Chk_ShowMin");
  showMax_->setObjectName("Chk_ShowMax");
  showAvg_->setObjectName("Chk_ShowAvrg");
  channel->addRow("Min/Max/Avrg display style", channelStyle_);
  channel->addRow("Pen width", penWidth_);
  for (QCheckBox* box : {showMin_, showMax_, showAvg_}) {
    channel->addRow(box);
    // clicked, and activated below, fire only for the user's own actions, so ticking the boxes
    // from FillPlotterControls() does not apply anything.
    connect(box, &QCheckBox::clicked, this, [this] { ApplyChannelSettings(); });
  }
  connect(channelStyle_, &QComboBox::activated, this, [this] { ApplyChannelSettings(); });
  layout->addWidget(channelGroup_);
  auto* colours = new QFormLayout();
  const char* names[3] = {"Pnl_BkgndColor", "Pnl_GridColor", "Pnl_TextLabelColor"};
  const char* captions[3] = {"Background", "Grid", "Text labels"};
  for (int c = 0; c < 3; ++c) {
    colourPanels_[c] = new QPushButton(page);
    colourPanels_[c]->setObjectName(names[c]);
    connect(colourPanels_[c], &QPushButton::clicked, this, [this, c] { ChoosePanelColour(c); });
    colours->addRow(captions[c], colourPanels_[c]);
  }
  layout->addLayout(colours);
  AddApplyButton(page, layout);
  layout->addStretch(1);
  return page;
}

void TWatchForm::ShowAxisName(int axis) {
  // Undoes the combo's offset: item 5 gives link 4 and so names[3], the entry "Watch Nr. 3". Off
  // and percent give -1 and 0, and an empty selection gives -2; these clear the label.
  const int link = axisLinks_[axis]->currentIndex() - 1;
  axisNames_[axis]->setText(
      link >= 1 && link <= WATCH_CHANNELS ? "= " + Text(Watch.plot.names[link - 1]) : QString());
}

void TWatchForm::EnableLowerAxes() {
  const bool split = verticalSplit_->isChecked();
  for (int a : {1, 3}) {
    axisLinks_[a]->setEnabled(split);
    axisNames_[a]->setEnabled(split);
    axisTitles_[a]->setEnabled(split);
  }
}

void TWatchForm::ShowScrollRateTied() {
  scrollRate_->setStyleSheet(sameAsWaterfall_->isChecked() ? "background: silver" : "");
}

void TWatchForm::ShowFontPanel(int f) {
  // The button doubles as a sample, showing name and size in the chosen font itself.
  fontPanels_[f]->setText(QString("%1, %2 pt").arg(fonts_[f].name).arg(fonts_[f].size));
  fontPanels_[f]->setFont(QFont(fonts_[f].name, fonts_[f].size));
}

void TWatchForm::ChooseFont(int f) {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, QFont(fonts_[f].name, fonts_[f].size), this);
  if (!ok) return;
  // pointSize() is -1 for a font whose size was set in pixels; the previous size is kept then.
  fonts_[f] = {chosen.family(), chosen.pointSize() > 0 ? chosen.pointSize() : fonts_[f].size};
  ShowFontPanel(f);  // the plot takes it with Apply
}

// The dialog works on a local copy, so cancelling changes neither the panel nor the plot. Grid and
// text colours stay in panelColours_ until ApplyPlotterControls() takes them.
void TWatchForm::ChoosePanelColour(int c) {
  uint32_t colour = panelColours_[c];
  if (!RunColorDialog(this, kColourCaptions[c], &colour)) return;
  panelColours_[c] = colour;
  colourPanels_[c]->setStyleSheet(PanelStyle(colour, false));
  if (c == 0) {  // the background changes at once
    Watch.plot.backgroundColour = colour;
    W().BkgndColor = static_cast<int32_t>(colour);
    DrawPlot();
  }
}

void TWatchForm::ChooseChannelColour(int n) {
  if (n < 0 || n >= WATCH_CHANNELS) return;
  // Selecting comes first so that pending control values go to the channel they were entered for.
  // The colour is read from the plot after that. If the dialog is cancelled, the channel stays
  // selected.
  SelectChannel(n);
  uint32_t colour = Watch.plot.channels[n].colour;
  char caption[40];
  std::snprintf(caption, sizeof caption, "Plotter Pen Color #%d", n);
  if (!RunColorDialog(this, caption, &colour)) return;
  Watch.plot.channels[n].colour = colour;
  // Requests a refill of the controls; RefreshControls() clears the flag when it is done.
  Watch.refreshControls = true;
  grid_->viewport()->update();
  DrawPlot();
}

// Refilling after the apply brings the second set of min, max and average boxes into step with the
// first, because ApplyPlotterControls() reads only the first set.
void TWatchForm::ApplyChannelSettings() {
  if (Watch.busy) return;
  ApplyPlotterControls();
  FillPlotterControls();
}

// Flips one show bit of the selected channel, for example 5 ^ 1 = 4, which turns the minimum off
// and leaves the average on. The plot is changed directly and the boxes are filled from it.
// Calling ApplyPlotterControls() before the refill would write the old box states back over the
// new bit.
void TWatchForm::ToggleShownValue(int bit) {
  const int n = Watch.selectedChannel;
  if (Watch.busy || n < 0 || n >= WATCH_CHANNELS) return;
  Watch.plot.channels[n].show ^= bit;
  FillPlotterControls();
  Watch_EvaluateMarkerIntervals();
  DrawPlot();
}

void TWatchForm::FillPlotterControls() {
  // busy is a counter, so nested calls are fine. It mutes the handlers that would otherwise write
  // half-filled controls back to the plot. An early return added before the matching decrement
  // would leave them muted for good.
  ++Watch.busy;
  const T_Plot& p = Watch.plot;
  // The clamped number is written back, since the channel arrays are indexed with it here and
  // later.
  Watch.selectedChannel = std::clamp(Watch.selectedChannel, 0, WATCH_CHANNELS - 1);
  const int sel = Watch.selectedChannel;
  for (int i = 0; i < 10; ++i) {
    pens_[i]->setStyleSheet(PanelStyle(p.channels[i].colour, i == sel));
    pens_[i]->setToolTip(Text(p.names[i]));
  }
  penNr_->setValue(sel + 1);
  const T_PlotChannel& c = p.channels[sel];
  channelStyle_->setCurrentIndex(std::clamp(c.lineStyle, 0, 4));
  // Widths 1 to 6 sit at combo items 0 to 5. A stored width of 9 shows as 6, and a 0 shows as 1.
  penWidth_->setCurrentIndex(std::clamp(c.lineWidth, 1, 6) - 1);
  QCheckBox* const boxes[2][3] = {{showMin_, showMax_, showAvg_},
                                  {showMin2_, showMax2_, showAvg2_}};
  for (const auto& set : boxes) {
    // Bits 0, 1 and 2 stand for minimum, maximum and average, in the order of the boxes, and must
    // agree with the PLOT_SHOW_ constants used when applying. A value of 5 ticks minimum and
    // average.
    for (int k = 0; k < 3; ++k) set[k]->setChecked(c.show & (1 << k));
  }
  timeLabelFormat_->setText(Text(p.timeFormat));
  dateLabelFormat_->setText(Text(p.dateFormat));
  smallMarker_->setCurrentIndex(std::clamp(p.minorMarkerStyle, 0, 6));
  largeMarker_->setCurrentIndex(std::clamp(p.majorMarkerStyle, 0, 6));
  smallInterval_->setText(Text(p.minorMarkerIntervalText));
  largeInterval_->setText(Text(p.majorMarkerIntervalText));
  panelColours_[0] = p.backgroundColour;
  panelColours_[1] = p.markerColour;
  panelColours_[2] = p.textColour;
  for (int k = 0; k < 3; ++k) colourPanels_[k]->setStyleSheet(PanelStyle(panelColours_[k], false));
  verticalSplit_->setChecked(p.split != 0);
  upperChannels_->setText(QString::number(p.firstChannelOfDiagram2));
  legendPosition_->setCurrentIndex(std::clamp(p.legendPosition, 0, 4));
  legendStyle_->setCurrentIndex(std::clamp(p.legendStyle, 0, 2));
  gridStyle_->setCurrentIndex(std::clamp(p.gridStyle, 0, 3));
  fonts_[0] = {Text(p.legendFontName), p.legendFontSize};
  // Axis 4 supplies the horizontal font and axis 0 speaks for the four vertical ones, which
  // ApplyPlotterControls() gives one common font.
  fonts_[1] = {Text(p.axes[4].fontName), p.axes[4].fontSize};
  fonts_[2] = {Text(p.axes[0].fontName), p.axes[0].fontSize};
  for (int f = 0; f < 3; ++f) ShowFontPanel(f);
  for (int a = 0; a < 4; ++a) {
    axisLinks_[a]->setCurrentIndex(std::clamp(p.axes[a].channelLink, -1, 100) + 1);
    axisTitles_[a]->setText(Text(p.axes[a].title));
    // Called explicitly because currentIndexChanged stays silent when the index is the same,
    // although the channel's name may have changed.
    ShowAxisName(a);
  }
  EnableLowerAxes();
  everyFft_->setChecked(W().Flags & 1);
  // Both buttons need setting: Qt refuses to uncheck the checked button of an exclusive pair, so
  // switching back to once per step works only by checking this one.
  everyStep_->setChecked(!(W().Flags & 1));
  stopWithAnalyser_->setChecked(W().Flags & 2);
  sameAsWaterfall_->setChecked(W().Flags & 4);
  ShowScrollRateTied();
  --Watch.busy;
}

// Copies the controls of the three tabs into the plot, and the channel-specific ones into the
// currently selected channel. Code that changes the selection must therefore call this before it
// changes selectedChannel. The controls must already have been filled, since whatever they hold is
// stored.
void TWatchForm::ApplyPlotterControls() {
  T_Plot& p = Watch.plot;
  T_PlotChannel& c = p.channels[std::clamp(Watch.selectedChannel, 0, WATCH_CHANNELS - 1)];
  c.lineStyle = channelStyle_->currentIndex();
  c.lineWidth = std::clamp(penWidth_->currentIndex() + 1, 1, 6);
  c.show = (showMin_->isChecked() ? PLOT_SHOW_MIN : 0) |
           (showMax_->isChecked() ? PLOT_SHOW_MAX : 0) |
           (showAvg_->isChecked() ? PLOT_SHOW_AVG : 0);
  bool ok = false;
  const int channels = maxChannels_->text().toInt(&ok);
  // An empty or non-numeric entry leaves the channel count alone, and an unchanged count brings up
  // no message.
  if (ok && channels != p.nChannels) {
    // Takes effect when the data memory is erased or the plot file reopened.
    QMessageBox::information(
        this, baseCaption_,
        "The plotter's data memory must be erased after changing the number of channels");
    p.nChannels = std::clamp(channels, 1, WATCH_CHANNELS);
    W().PlotMaxChannels = p.nChannels;
  }
  CopyTo(p.timeFormat, timeLabelFormat_->text());
  CopyTo(p.dateFormat, dateLabelFormat_->text());
  p.minorMarkerStyle = smallMarker_->currentIndex();
  p.majorMarkerStyle = largeMarker_->currentIndex();
  CopyTo(p.minorMarkerIntervalText, smallInterval_->text());
  CopyTo(p.majorMarkerIntervalText, largeInterval_->text());
  p.backgroundColour = panelColours_[0];
  // One panel sets both scale and marker colour; when filling, it is read back from the marker
  // colour.
  p.scaleColour = p.markerColour = panelColours_[1];
  p.textColour = panelColours_[2];
  p.split = verticalSplit_->isChecked() ? 1 : 0;
  // With no usable number in the field, the second diagram starts at channel 10.
  p.firstChannelOfDiagram2 = NumberOr(upperChannels_, 10);
  p.legendPosition = legendPosition_->currentIndex();
  p.legendStyle = legendStyle_->currentIndex();
  p.gridStyle = gridStyle_->currentIndex();
  CopyTo(p.legendFontName, fonts_[0].name);
  p.legendFontSize = fonts_[0].size;
  for (int a = 0; a < PLOT_AXIS_KINDS; ++a) {
    // Axes 0 to 3 are vertical and take font 2; any further axis takes the horizontal font.
    const int f = a < 4 ? 2 : 1;
    CopyTo(p.axes[a].fontName, fonts_[f].name);
    p.axes[a].fontSize = fonts_[f].size;
  }
  for (int a = 0; a < 4; ++a) {
    // The reverse of the offset used when filling: item 5 is stored as link 4. The lower bound
    // turns an empty selection, -1 - 1 = -2, into off.
    p.axes[a].channelLink = std::clamp(axisLinks_[a]->currentIndex() - 1, -1, 100);
    CopyTo(p.axes[a].title, axisTitles_[a]->text());
  }
  // Replaces only the lowest three bits and keeps the others. With Flags 13 and just the stop box
  // ticked, 13 & ~7 leaves 8, and adding 2 gives 10.
  W().Flags = (W().Flags & ~7) | (everyFft_->isChecked() ? 1 : 0) |
              (stopWithAnalyser_->isChecked() ? 2 : 0) | (sameAsWaterfall_->isChecked() ? 4 : 0);
  // Saving comes last so that it finds the plot fully updated.
  SaveSettings();
}

void TWatchForm::RefreshControls() {
  // Guards setText() on the scroll rate, whose handler would otherwise take the formatted text as
  // a new interval. FillPlotterControls() raises the count again for its own part.
  ++Watch.busy;
  char rate[32];
  CLI_FormatNumber("##0.0##", Watch.stepInterval, rate, sizeof rate);
  scrollRate_->setText(rate);
  ShowSeparator();
  --Watch.busy;
  FillPlotterControls();
  Watch.refreshControls = false;
}

// Stores the controls for the old channel, switches, then fills them for the new one. This order
// keeps edits with the channel they were made for; switching first would write them onto the new
// channel. A number out of range changes nothing.
void TWatchForm::SelectChannel(int n) {
  if (n < 0 || n >= WATCH_CHANNELS) return;
  ApplyPlotterControls();
  Watch.selectedChannel = n;
  FillPlotterControls();
  const uint32_t colour = Watch.plot.channels[n].colour;
  measureName_->setStyleSheet("background: " + WatchColour(colour).name() +
                              "; color: " + WatchColour(GetContrastColor(colour)).name());
  // Channel n has its cells in row n + 1, as row 0 belongs to no channel. With a rowCount of 3,
  // channels 0 and 1 have a row, while channel 2 shows "NoData" and "--".
  if (n + 1 < Watch.rowCount) {
    const QString name = Text(Watch.plot.names[n]);
    measureName_->setText(name);
    measureValue_->setText(Text(Watch.rows[n + 1].cells[WATCH_COL_RESULT].c_str()));
    channelGroup_->setTitle("Channel Settings for '" + name + "'");
  } else {
    measureName_->setText("NoData");
    measureValue_->setText("--");
    channelGroup_->setTitle("Channel Settings");
  }
}

// Takes the combo item, not the channel link: item 2 is channel 0. The name label follows through
// the same signal as a choice by the user.
void TWatchForm::SelectAxisItem(int axis, int item) { axisLinks_[axis]->setCurrentIndex(item); }

// Only fills the edit; ApplyPlotterControls() is what takes the number over.
void TWatchForm::EnterMaxChannels(const QString& text) { maxChannels_->setText(text); }

// Goes through the textChanged handler, so a valid rate takes effect at once unless busy is
// raised.
void TWatchForm::EnterScrollRate(const QString& text) { scrollRate_->setText(text); }
