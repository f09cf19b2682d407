// TAudalyx: the analyser's main window, built in code; its controls carry the names of the form's
// components as object names. The constructor and the create handler start the program, the
// 10-ms Timer1 finishes the start-up in a countdown and then runs the per-tick duties, the close
// handler runs the shutdown sequence.
#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QStringList>
#include <memory>
#include <string>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QSlider;
class QSplitter;
class QSystemTrayIcon;
class QTabWidget;
class QTimer;
class TPowerEvents;
class TAudalyx;

// Tells the display form the new size of Grp_Spectra; the main timer re-arranges the images.
class TDisplayAreaResize : public QObject {
 public:
  explicit TDisplayAreaResize(TAudalyx* form);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TAudalyx* form_;
};

inline constexpr int MAIN_MACRO_BUTTONS = 16;

class TAudalyx : public QMainWindow {
 public:
  explicit TAudalyx(QWidget* owner = nullptr);
  ~TAudalyx() override;

  // The create handler: sub-modules, settings, spectra, palettes, placement, message handling.
  void FormCreate();
  // One tick of Timer1.
  void Timer1Timer();
  // Asks whether the window may close (ConfirmExit); the shutdown sequence.
  bool FormCloseQuery();
  void FormClose();
  // Closes the window as the close box does; from a signal without the question.
  void CloseFromSignal();
  // The geometry that the command line gave (values not given stay as they are).
  void ApplyCommandLineGeometry();

  void ShowControlPanel(bool show);
  void ShowMenusAndBorder(bool show);
  void StorePlacementInConfig();
  // The text shown in the caption (at most 80 characters); Qt cannot paint into the window frame,
  // so it joins the window title behind the base caption.
  void SetCaptionText(const char* text);
  void PaintCaptionText();
  // Shows the display form's images at their rectangles in Grp_Spectra.
  void ShowDisplayImages();

  // Handlers of the menus and popups (main_menus.cpp, main_popups.cpp).
  // Opens the configuration dialog for the analyser and channel; only when it is visible then,
  // selects the page of PC_Config, the page of PC_System (when given) and focuses the control
  // (when given).
  void ShowConfigPage(int analyser, int channel, const char* page, const char* systemPage,
                      const char* focus);
  void Menu_SpectrumGraphVisibleClick();
  void Menu_WaterfallVisibleClick();
  void Menu_SetupCDFClick();
  void MI_WA_PluginsClick();
  void Grp_ColorClick();
  void Menu_ShowHumFilterControlPanelClick();
  void Menu_CaptureScreenNowClick();
  void MI_LastBrowserCmdClick();
  // Opens the update-check page with the build date as "?CompDate=YYYY-MM-DD".
  void MI_CheckforUpdateClick();
  // The GPS receiver item of Options: checked while the GPS window is shown, its caption by the
  // GPS port and the decoder's position.
  void UpdateGpsReceiverItem();
  void ExitClick();
  void ExitWithoutSavingClick();
  void PopupSpectrumPopup();
  // The colour sliders from the settings of the selected channel, palettes and legend rebuilt.
  void SpecMain_UpdateColorControls();
  void SBR_BrightnessChange();
  void SBR_ContrastChange();
  void Img_ColorLegendMouseMove(int x, int y);
  void Img_ColorLegendClick(int y);
  void MI_Spc_CopyFreqToClipboardClick();
  void PM_WFall_SetVFOClick();
  void Popup_WaterfallPopup();
  // The mouse on the spectrum graph (positions in the graph's pixels) and the marker frame:
  // flags 0x1 show it, 0x2 hide it, 0x4 place its corners from its values again.
  void Img_SpectrumPlotMouseDown(int button, int x, int y);
  void Img_SpectrumPlotMouseMove(int buttons, int x, int y);
  void Img_SpectrumPlotMouseUp(int button, int x, int y);
  void Img_SpectrumPlotDblClick(int x, int y);  // a decoder marker: its terminal window
  void Shp_SpectrumMarkerRectMouseDown();
  void Img_WaterfallMouseDown(int button, int x, int y);
  void Img_WaterfallMouseMove(int buttons, int x, int y);
  void Img_WaterfallMouseUp(int button, int x, int y);
  // The frequency scale (positions in its pixels) and the frequency-marker images (the sender
  // names its marker as "Img_FreqMarker<marker>_<part>"; screen positions).
  void Img_FreqScale1MouseDown(int button, int x, int y);
  void Img_FreqScale1MouseMove(int buttons, int x, int y);
  void Img_FreqScale1MouseUp(int button, int x, int y);
  void Img_FreqMarkerMouseDown(QObject* sender, int button, QPoint screen);
  void Img_FreqMarkerMouseMove(QObject* sender, QPoint screen);
  void Img_FreqMarkerMouseUp();
  // The VFO field, the wheel (delta in eighths of a degree; screen position), the time slider,
  // show and resize.
  void Ed_VFOChange();
  bool Ed_VFOKeyDown(int key, Qt::KeyboardModifiers modifiers);  // true: the key was used
  void FormMouseWheel(int delta, QPoint screen, Qt::KeyboardModifiers modifiers, bool* handled);
  void TBR_TimeChange();
  void FormShow();
  void FormResize();
  // Start/stop, file analysis and recording.
  void MI_StartWithArbitraryTimestampClick();
  void MI_StartStopClick();
  void MI_FileClick();
  void ProgressButtonClick();
  void MI_ASysInfoClick();
  void Menu_CaptureScreenAsClick();
  // Palette files and the colour group's labels.
  void LoadColorPalette1Click();
  void SaveColorPalette1Click();
  void EditColorPalette1Click();
  void Label_ContrastOrSaturationClick();
  void Lab_ColorPalBrightnessClick();
  void UpdateSpectrumMarkerFrame(int flags);
  void Popup_MarkerFramePopup();

  // The minimise and the tray icon.
  void AppMinimizeHook();
  void RestoreFromTray();
  bool InTray() const;

  // Fields other modules use.
  int iStartupCountdown = 20;
  int fCloseWithoutSaving = 0;
  double dblStartTime = 0.0;
  QString szBaseCaption;
  QStringList Commands;
  char szCaptionText[81] = "";
  int fCursorTextInCaption = 0;
  int iGuiUpdateNesting = 1;  // the change handlers of the controls do nothing while above 0
  // The cache keys of the graph, scale and waterfall pictures the labels show (a picture that
  // was not painted since is not handed over again).
  qint64 llImageKeysShown[3] = {};
  std::string szWaterfallShotName;
  std::string szSpectrumShotName;
  std::string szCaptureAsFileName;  // the last "Capture Screen As" file
  int iTimerTicks = 0;              // ticks of Timer1 since start
  int fLayoutChanged = 0;
  int iColorChannel = 0;
  int iPopupHintCount = 0;   // popup user entries met still holding the placeholder
  int iCursorGroupMode = 1;  // 1 the cursor read-out, 2 the marker frame's range
  int iGraphMoveTick = -1;   // Timer1's tick whose graph mouse move was handled
  int iPointerActivity_ms = 0;
  // The point clicked last: frequency (Hz, with the VFO), amplitude, time (Unix seconds).
  double dblClickedFreq = 0.0;
  double dblClickedAmpl = 0.0;
  double dblClickedTime = 0.0;  // the display channel 0..5 whose colours the colour controls edit
  int iClickedAzimuth = 0;      // tenths of a degree, of a direction-finder spectrum read out
  int iCursorToStore = -1;
  int iDraggedDecoder = -1;         // the decoder marker dragged in the graph (-1 none)      // the
                                    // read-out cursor the next read-out fills (-1 none)
  double dblWaterfallJumpTime = 0;  // a note's time the waterfall is to show (0 none)
  char cPointerArea = 0;            // 's' graph, 'f' waterfall and scale: where the pointer was
  QPoint ptLastPointer;             // in the image of cPointerArea
  int fFreqFieldsUpdateRequest = 0;  // the frequency fields are to be refreshed
  int fTimeSliderUpdateRequest = 0;
  int fDeferredResize = 0;     // the display panel was resized: FormResize on the next tick
  int iDesignHeights[3] = {};  // graph, scale, waterfall at the first show (at least 8)

  // Components of the form.
  QTimer* Timer1 = nullptr;
  QWidget* Pnl_Controls = nullptr;
  QSplitter* HSplit1 = nullptr;
  QScrollArea* SCB_CtrlsTop = nullptr;
  QTabWidget* PC_Controls = nullptr;
  QWidget* TS_Freq = nullptr;
  QWidget* TS_Time = nullptr;
  QSlider* TBR_Time = nullptr;
  QWidget* TS_Compass = nullptr;
  QLabel* Lab_VFO = nullptr;
  QLineEdit* Ed_VFO = nullptr;
  QLabel* Lab_fc_or_f1 = nullptr;
  QLineEdit* Ed_DispFc = nullptr;
  QLabel* Lab_sp_or_f2 = nullptr;
  QLineEdit* Ed_DispSpan = nullptr;
  QGroupBox* Grp_Cursor = nullptr;
  QPlainTextEdit* Mem_Cursor = nullptr;
  QGroupBox* Grp_Color = nullptr;
  QScrollBar* SBR_Brightness = nullptr;
  QScrollBar* SBR_Contrast = nullptr;
  QLabel* Lab_ColorPalBrightness = nullptr;
  QLabel* Label_ContrastOrSaturation = nullptr;
  QLabel* Lab_TimeNow = nullptr;
  QPushButton* ProgressButton = nullptr;
  QPushButton* Btn_Macro[MAIN_MACRO_BUTTONS] = {};
  QGroupBox* Grp_Spectra = nullptr;
  QLabel* Img_SpectrumPlot = nullptr;
  QLabel* Img_FreqScale1 = nullptr;
  QLabel* Img_Waterfall = nullptr;
  QLabel* Img_ColorLegend = nullptr;
  QLabel* Img_Timescale = nullptr;
  QLabel* Lab_TimeView = nullptr;
  QLabel* Img_FreqMarker0 = nullptr;
  QLabel* MovingCursorText = nullptr;
  QWidget* Shp_BufferIndicator = nullptr;
  QWidget* Shp_SpectrumMarkerRect = nullptr;
  QWidget* BottomControls = nullptr;
  QMenu* MI_File = nullptr;
  QMenu* MI_StartStop = nullptr;
  QMenu* MI_Options = nullptr;
  QMenu* MI_QSet = nullptr;
  QMenu* MI_Components = nullptr;
  QMenu* MI_View = nullptr;
  QMenu* MI_Help = nullptr;
  QMenu* MI_Blank = nullptr;
  QMenu* MI_TrigAudioRec = nullptr;
  QMenu* PopupSpectrum = nullptr;
  QMenu* Popup_Waterfall = nullptr;
  QMenu* Popup_FreqScale = nullptr;
  QMenu* Popup_MarkerFrame = nullptr;
  QMenu* Popup_FilterCtrl = nullptr;
  QAction* PM_MarkerFrameInfo = nullptr;
  QSystemTrayIcon* TrayIcon = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  void BuildMenus();
  void BuildMenuItems();
  void BuildPopups();
  void BuildGraphMouse();
  void BuildColorControls();
  void BuildFrequencyFields();
  void BuildScaleMouse();
  void BuildFrequencyEntry();
  void BuildStartStopItems();
  void BuildDeviceInfoItem();
  void BuildCaptureAsItem();
  void BuildPaletteItems();
  void OpenMarkerFramePopup();
  void ApplyStoredPlacement();
  void PrepareTrayIcon();
  void SetHelpContexts();
  void CountdownStep();
  friend class TDisplayAreaResize;

  bool closing_ = false;
  bool fromSignal_ = false;
  std::unique_ptr<TPowerEvents> power_;
};

// The 16 macro buttons' default captions and commands (before the settings are read).
void SetDefaultMacroButtons();
// The time of the newest analysed spectrum (negative values as 0).
void SetNewestSpectrumTime(long double t);

// The label that follows the pointer (x, y in Grp_Spectra): the text, or the frequency and, unless
// it is 1e300, the value; placed 8 pixels right of and below the pointer, inside the panel.
void SpecMain_ShowPointerInfoText(TAudalyx* form, int x, int y, const char* text);
void SpecMain_ShowPointerInfoValue(TAudalyx* form, int x, int y, int channel, double frequency,
                                   double value, int unit);

// The caption and visibility of a popup's user entry 0..5 (its caption expression evaluated; an
// entry still at the placeholder shows only the first two times one is met), and running its
// command.
void SpecMain_UpdatePopupUserEntry(QAction* item, int entry);
void SpecMain_ExecPopupUserEntry(int entry);

// Year, month and day of a build date as the compiler writes it ("Mar  9 2031"); false when the
// first three characters name no month (case ignored).
bool SpecMain_ParseBuildDate(const char* text, int* year, int* month, int* day);

// The non-native save dialog for a picture: title "Save <title> as File (BMP, PNG, or JPG)", the
// three image types (extensions in either case), the default type by the name's extension and
// the name without it; it asks before it overwrites a file.
class QFileDialog;
void SpecMain_PrepareImageSaveDialog(QFileDialog* dialog, const char* title, const char* fileName);

// Rebuilds the adjusted palettes of the analyser's six channels, gives them to the waterfall,
// repaints the colour legend and (unless DrawingOptions bit 0x4000) asks for the waterfall rebuild.
void SpecMain_ApplyPalettes(TAudalyx* form, int analyser);

// The one main window, null until its constructor ran and after its destruction.
extern TAudalyx* Audalyx;
