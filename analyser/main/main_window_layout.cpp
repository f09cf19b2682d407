// The controls of the main window, as its form lays them out: the control panel on the left, the
// spectrum display area beside it, the bottom controls, the menu bar.
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "analyser/main/main_window.h"

#include <QEvent>

#include "analyser/common/widgets/button_grid.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/display/display_image_view.h"
#include "analyser/display/display_layout.h"
#include "analyser/main/buffer_indicator.h"
#include "analyser/main/freq_marker_widgets.h"
#include "analyser/main/macro_buttons_panel.h"
#include "analyser/main/main_objects.h"

namespace {

// Returns the widget with its own type, so that making, naming and assigning it to a member fit in
// one expression. The names matter: findChild and the style sheet selector of Grp_Spectra look
// widgets up by them.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// An image of the display area: the display painters draw into it.
QLabel* DisplayImage(const char* name, int minimumHeight) {
  auto* image = Named(new QLabel, name);
  image->setMinimumHeight(minimumHeight);
  image->setAutoFillBackground(true);
  image->setStyleSheet("background-color: black;");
  // Qt no longer erases the area before a repaint, which avoids flicker but requires the painting
  // to cover every pixel.
  image->setAttribute(Qt::WA_OpaquePaintEvent);
  return image;
}

QScrollBar* ColourSlider(const char* name) {
  auto* slider = Named(new QScrollBar(Qt::Horizontal), name);
  // A new scroll bar stands at 0, which is the middle of this range.
  slider->setRange(-100, 100);
  return slider;
}

}  // namespace

// The form is also the QObject parent, so the filter is deleted together with the window it points
// to.
TDisplayAreaResize::TDisplayAreaResize(TAudalyx* form) : QObject(form), form_(form) {}

// Watches Grp_Spectra. A resize only records the new size and raises requests, so a burst of
// resize events while the splitter is dragged costs little and the layout work is left to the main
// timer. Every event is passed on, so the group box still handles it itself.
bool TDisplayAreaResize::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    T_DisplayForm& d = MainObjects.Display;
    d.GrpSpectraWidth = form_->Grp_Spectra->width();
    d.GrpSpectraHeight = form_->Grp_Spectra->height();
    // OR-ed in, so that requests still waiting for the timer are kept.
    d.iArrangeRequest |= ARRANGE_RESIZE | ARRANGE_CLEAR_WATERFALL;
    form_->fDeferredResize = 1;  // the main timer calls FormResize
  } else if (event->type() == QEvent::Show) {
    // Runs at each Show event of the area, so again when a hidden window is shown once more, not
    // just the first time.
    form_->FormShow();
  }
  return QObject::eventFilter(watched, event);
}

// Needs BuildControls to have run, since that fills DisplayImageViews.
void TAudalyx::ShowDisplayImages() {
  for (CDisplayImageView* view : DisplayImageViews) view->ShowChanges();
  SpecMain_ShowFreqMarkerImages();
  SpecMain_PlaceBufferIndicator(this);
}

// Most widgets are made without a parent and get one when a layout, splitter, tab widget or scroll
// area takes them; setCentralWidget finally hands the whole tree to the window, which then deletes
// it. BuildMenus comes last, so its steps find all these controls in place.
void TAudalyx::BuildControls() {
  Timer1 = Named(new QTimer(this), "Timer1");
  // In milliseconds. The timer is only set up here, not started.
  Timer1->setInterval(10);

  auto* central = Named(new QWidget, "Pnl_Main");
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(2, 2, 2, 2);
  HSplit1 = Named(new QSplitter(Qt::Horizontal), "HSplit1");
  outer->addWidget(HSplit1, 1);

  // The control panel.
  Pnl_Controls = Named(new QWidget, "Pnl_Controls");
  auto* panel = new QVBoxLayout(Pnl_Controls);
  panel->setContentsMargins(0, 0, 0, 0);
  SCB_CtrlsTop = Named(new QScrollArea, "SCB_CtrlsTop");
  // Lets the contents follow the width of the scroll area instead of staying at their own
  // preferred size.
  SCB_CtrlsTop->setWidgetResizable(true);
  auto* top = new QWidget;
  auto* topLayout = new QVBoxLayout(top);
  PC_Controls = Named(new QTabWidget, "PC_Controls");
  TS_Freq = Named(new QWidget, "TS_Freq");
  TS_Time = Named(new QWidget, "TS_Time");
  TS_Compass = Named(new QWidget, "TS_Compass");
  Img_CDF_Compass = Named(new QLabel, "Img_CDF_Compass");
  Img_CDF_Compass->setMinimumSize(64, 64);
  (new QVBoxLayout(TS_Compass))->addWidget(Img_CDF_Compass);
  PC_Controls->addTab(TS_Freq, "Freq");
  PC_Controls->addTab(TS_Time, "Time");
  PC_Controls->addTab(TS_Compass, "Compass");
  topLayout->addWidget(PC_Controls);
  Grp_Cursor = Named(new QGroupBox("Cursor  [M]"), "Grp_Cursor");
  Mem_Cursor = Named(new QPlainTextEdit, "Mem_Cursor");
  Mem_Cursor->setReadOnly(true);
  Mem_Cursor->setUndoRedoEnabled(false);  // the read-out rewrites its lines many times a second
  Mem_Cursor->setMaximumHeight(56);
  (new QVBoxLayout(Grp_Cursor))->addWidget(Mem_Cursor);
  topLayout->addWidget(Grp_Cursor);
  Grp_Color = Named(new QGroupBox("Colors"), "Grp_Color");
  auto* colours = new QVBoxLayout(Grp_Color);
  SBR_Brightness = ColourSlider("SBR_Brightness");
  SBR_Contrast = ColourSlider("SBR_Contrast");
  colours->addWidget(SBR_Brightness);
  colours->addWidget(SBR_Contrast);
  topLayout->addWidget(Grp_Color);
  // Takes up the spare height, so the groups stay together at the top.
  topLayout->addStretch(1);
  // Called once the contents have their layout; a widget given its layout after this could stay
  // invisible.
  SCB_CtrlsTop->setWidget(top);
  panel->addWidget(SCB_CtrlsTop, 1);
  Lab_TimeNow = Named(new QLabel("00:00:00"), "Lab_TimeNow");
  Lab_TimeNow->setAlignment(Qt::AlignCenter);
  panel->addWidget(Lab_TimeNow);
  auto* macros = Named(new TButtonGrid(2), "Pnl_MacroButtons");
  // One filter object serves all the macro buttons, so it must tell them apart by the watched
  // object.
  QObject* macroClicks = MacroButtons_ClickFilter(this);
  for (int i = 0; i < MAIN_MACRO_BUTTONS; ++i) {
    // Names and captions count from 1 while the array counts from 0: Btn_Macro[0] is named
    // "Btn_Macro1" and reads "M1".
    const QString name = QString("Btn_Macro%1").arg(i + 1);
    Btn_Macro[i] = new TColorButton;
    Btn_Macro[i]->setText(QString("M%1").arg(i + 1));
    Btn_Macro[i]->setToolTip(
        "Programmable button, right-click to edit macro, left-click to execute");
    Btn_Macro[i]->setObjectName(name);
    Btn_Macro[i]->installEventFilter(macroClicks);
    macros->AddButton(Btn_Macro[i]);
  }
  panel->addWidget(macros);
  ProgressButton = Named(new QPushButton, "ProgressButton");
  panel->addWidget(ProgressButton);
  HSplit1->addWidget(Pnl_Controls);

  // The spectrum display area: the scroll box Grp_Spectra holds the graph, the frequency scale
  // and the waterfall at the rectangles of the display form; below it the colour legend and the
  // time scale of the spectrum buffer.
  auto* display = Named(new QWidget, "Pnl_Display");
  auto* area = new QVBoxLayout(display);
  area->setContentsMargins(0, 0, 0, 0);
  area->setSpacing(2);
  // Gets no layout: its children are placed by coordinates, and a layout would move them.
  Grp_Spectra = Named(new QGroupBox, "Grp_Spectra");
  Grp_Spectra->setAttribute(Qt::WA_OpaquePaintEvent);
  // The selector with the object name keeps this style from spreading to the child widgets; it
  // stops matching if the box is renamed.
  Grp_Spectra->setStyleSheet("QGroupBox#Grp_Spectra { background-color: #404040; border: 0; }");
  Grp_Spectra->installEventFilter(new TDisplayAreaResize(this));
  T_DisplayForm& d = MainObjects.Display;
  // Ties each label member to the image it shows. The members are given by address because they
  // are assigned in the loop below.
  const struct {
    QLabel** label;
    T_DisplayImage* image;
    const char* name;
  } views[] = {{&Img_SpectrumPlot, &d.Img_SpectrumPlot, "Img_SpectrumPlot"},
               {&Img_FreqScale1, &d.Img_FreqScale1, "Img_FreqScale1"},
               {&Img_Waterfall, &d.Img_Waterfall, "Img_Waterfall"}};
  for (int k = 0; k < 3; ++k) {
    // The same view is reached through DisplayImageViews and through its label member; neither
    // owns it, Grp_Spectra does as its parent.
    DisplayImageViews[k] = Named(new CDisplayImageView(views[k].image, Grp_Spectra), views[k].name);
    *views[k].label = DisplayImageViews[k];
  }
  area->addWidget(Grp_Spectra, 1);
  auto* bottom = new QHBoxLayout;
  Img_Timescale = DisplayImage("Img_Timescale", 16);  // placed in the bottom control bar
  // With the minimum of 16 set by DisplayImage this fixes the height, while the width stays free.
  Img_Timescale->setMaximumHeight(16);
  // Replaces the whole style sheet set by DisplayImage, so the black background has to be
  // repeated.
  Img_Timescale->setStyleSheet("background-color: black; color: white;");
  Img_ColorLegend = DisplayImage("Img_ColorLegend", 40);
  Img_ColorLegend->setFixedSize(129, 40);
  // The stretch in front pushes the legend to the right edge.
  bottom->addStretch(1);
  bottom->addWidget(Img_ColorLegend);
  area->addLayout(bottom);
  // This label and the buffer indicator are children of the time scale, so they move with it
  // wherever it is placed.
  Lab_TimeView = Named(new QLabel(Img_Timescale), "Lab_TimeView");
  Shp_BufferIndicator = Named(new QWidget(Img_Timescale), "Shp_BufferIndicator");
  // Made after the three views: later siblings lie on top, so the rectangle is drawn over the
  // graph and the waterfall instead of behind them. The same holds for MovingCursorText.
  Shp_SpectrumMarkerRect = Named(new QWidget(Grp_Spectra), "Shp_SpectrumMarkerRect");
  Shp_SpectrumMarkerRect->setStyleSheet("border: 1px solid white; background: transparent;");
  // Has the style sheet's border painted for this plain QWidget, whose own paint event draws
  // nothing.
  Shp_SpectrumMarkerRect->setAttribute(Qt::WA_StyledBackground);
  // Without an explicit hide() a child appears as soon as its window is shown.
  Shp_SpectrumMarkerRect->hide();
  // A child of the frequency scale, so its position counts from the scale's corner, not from that
  // of the display area.
  Img_FreqMarker0 = Named(new QLabel(Img_FreqScale1), "Img_FreqMarker0");
  MovingCursorText = Named(new QLabel(Grp_Spectra), "MovingCursorText");
  MovingCursorText->setStyleSheet("background-color: #FFFFC0; color: black;");
  // Mouse events go through the text to the widget below it, which would otherwise lose them
  // wherever the text lies.
  MovingCursorText->setAttribute(Qt::WA_TransparentForMouseEvents);
  MovingCursorText->hide();
  HSplit1->addWidget(display);
  // Index 1 is the display; the control panel keeps factor 0, so extra window width goes to the
  // display.
  HSplit1->setStretchFactor(1, 1);

  BottomControls = Named(new QWidget, "BottomControls");
  BottomControls->setMinimumHeight(24);
  outer->addWidget(BottomControls);
  setCentralWidget(central);
  resize(1024, 700);
  BuildMenus();
}

void TAudalyx::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");
  // The order of the rows is the order on the menu bar, and '&' marks the letter that opens the
  // menu with Alt, such as Alt+F for File.
  const struct {
    QMenu** menu;
    const char* name;
    const char* caption;
  } menus[] = {
      {&MI_File, "MI_File", "&File"},
      {&MI_StartStop, "MI_StartStop", "&Start/Stop"},
      {&MI_Options, "MI_Options", "&Options"},
      {&MI_QSet, "MI_QSet", "&Quick Settings"},
      {&MI_Components, "MI_Components", "&Components"},
      {&MI_View, "MI_View", "&View/Windows"},
      {&MI_Help, "MI_Help", "&Help"},
      {&MI_Blank, "MI_Blank", " "},
      {&MI_TrigAudioRec, "MI_TrigAudioRec", "TAR"},
  };
  for (const auto& m : menus) {
    *m.menu = bar->addMenu(m.caption);
    (*m.menu)->setObjectName(m.name);
  }
  // The loop above has set every menu pointer by now; a step moved in front of it would find the
  // pointers of this table not yet assigned.
  BuildMenuItems();
  BuildPopups();
  BuildGraphMouse();
  BuildColorControls();
  BuildPaletteMenus();
  BuildOverviewControls();
  BuildFrequencyFields();
  BuildScaleMouse();
  BuildFileMenus();
  BuildViewOptionsMenus();
  BuildPopupItems();
  BuildFrequencyEntry();
  BuildBufferIndicator();
  AddFrequencyFieldOptions();
  BuildRecorderMenu();
  BuildControlPanelEvents();
  BuildMarkerFrameReplay();
  BuildStartStopItems();
  BuildDeviceInfoItem();
  BuildCaptureAsItem();
  BuildPaletteItems();
}
