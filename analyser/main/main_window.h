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

#include "analyser/display/marker_frame.h"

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
class QToolButton;
class TColorButton;
class CDisplayImageView;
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
  // The about box, made for the time it is shown.
  void About1Click();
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
  // The marker settings page of the marker whose image was double-clicked.
  void Img_FreqMarkerDblClick(QObject* sender);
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
  // The same for another frame of the kind, the replay frame (one shape shows either).
  void UpdateSpectrumMarkerFrame(T_MarkerFrame& frame, int flags);
  void Popup_MarkerFramePopup();
  // The mouse pressed on one of the macro buttons (macro_buttons_panel.cpp).
  void Btn_MacroBtnMouseDown(QObject* sender, Qt::MouseButton button);
  // Pops the menu up at the mouse pointer; nothing when the pointer cannot be read.
  void PopupAtPointer(QMenu* menu);
  // The palette list and the colour group's popup (palette_popups.cpp).
  void PM_SpectrogramPalettesPopup();
  void PM_SpPaletteClick(const QString& fileName);
  // The spectrum buffer's overview in the bottom bar (overview_controls.cpp).
  void Img_TimescaleMouseDown();
  void Img_TimescaleMouseMove();
  void Img_TimescaleMouseUp();
  void Pop_BufferClearClick();
  void Pop_CloseBottomControlsClick();
  // The indicator of the waterfall's part over the overview (buffer_indicator.cpp): any button
  // starts and ends a drag, which scrolls the waterfall to the pointed place.
  void Shp_BufferIndicatorMouseDown();
  void Shp_BufferIndicatorMouseUp();
  void Shp_BufferIndicatorMouseMove();
  // The File menu's settings files and reference spectrum (file_menus.cpp).
  void Menu_LoadSettingsClick();
  void Menu_SaveSettingsClick();
  void Menu_LoadReferenceClick();
  void Menu_SaveReferenceClick();
  void ShowRecentFiles(const char* const names[4]);
  // The View, Components and Options menus (view_options_menus.cpp). A resize is refused while
  // LockWindows is set, unless the program itself lays the window out (nesting counter above 0).
  bool FormCanResize() const;
  void MI_ViewClick();
  void MI_OptionsClick();
  void Menu_AudioInputControlClick();
  void Menu_AudioOutputControlClick();
  void PWMenu_AddNoteForClickedPosClick();
  void Pnl_ControlsDblClick();
  void Pnl_ControlsResize();
  // The direction finder's and the event log's items of the waterfall popup, the splitter, the
  // "Freq" tab, the "Time" tab's button and the compass (view_options_menus.cpp,
  // control_panel_events.cpp).
  void PWMenu_CDFSetNullAngleClick();
  void PWMenu_JumpToNearestMarkerClick();
  void Btn_DisplaySettingsClick();
  void HSplit1Moved();
  void TS_FreqResize();
  void Img_CDF_CompassMouseDown();
  void Img_CDF_CompassMouseMove(int x, int y);
  void Img_CDF_CompassMouseUp();
  // The recorder's menu in the menu bar (recorder_menu.cpp).
  void MI_TrigAudioRecClick();
  void MI_TAR_StartStopClick();
  // The marker frame's popup (marker_frame_replay.cpp); the replay is true when it started.
  void PM_MarkerFrame_ZoomInClick();
  bool PM_MarkerFrame_ReplayClick();

  // The frequency-scale popup's commands, the zoom items and the "Freq" tab's range buttons
  // (scale_commands.cpp).
  void AddScaleCommands();
  void Pop_SetMarker1Click();
  void Pop_SetMarker2Click();
  void Pop_SetMarker3Click();
  void MI_Fscale_FreqMarkersClick();
  void PM_FScale_SetVFOClick();
  void PM_FScale_SetFilter1CenterClick();
  void PM_FScale_SetFilter2CenterClick();
  void Pop_SplitFreqScaleClick();
  void PM_FscaleShowRadioStationsClick();
  void PM_Fscale_MoreClick();
  void Pop_ZoomInClick();
  void MI_SPC_ZoomInClick();
  void Pop_FScale_ZoomOutHalfClick();
  void Pop_FScaleZoomOutCompleteClick();
  void MI_SPC_ZoomOutClick();
  void Pop_Center1PixPerBinClick();
  void Btn_ScrollLeftClick();
  void Btn_ScrollRightClick();
  void Btn_ZoomInFreqClick();
  void Btn_ZoomOutFreqClick();
  void Btn_MoveUpClick();
  void Btn_MoveDownClick();
  void MI_VFO_OnePixelPerBinClick();
  // The read-out cursor options (cursor_options.cpp).
  void AddCursorOptions();
  void PopupCursorPopup();
  void MI_Crs_SimpleClick();
  void MI_Crs_DeltaClick();
  void MI_Crs_OffClick();
  void MI_Crs_PkDetClick();
  void MI_Crs_NoAmplMeasClick();
  void MI_CrsFollowMouseClick();
  void MI_Crs_MovingInfoClick();
  void MI_Crs_Set1Click();
  void MI_Crs_Set2Click();
  void PWMenu_FixCrs1Click();
  void PWMenu_UnlockCrsClick();
  void Grp_CursorClick();
  void SGMenu_ReadoutCrsClick();
  void PWMenu_OtherCrsFuncsClick();
  void MI_EditCursorExpressionClick();

  // The "Quick Settings" menu (quick_settings.cpp, quick_presets.cpp).
  void AddQuickSettingsMenu();
  void MI_QSetClick();
  void QSMenu_UserDefinedClick();
  void QSMenu_FactorySettingsClick();
  void ReassignedSpectrograms1Click();
  void MI_QS_UseReassignedSpectrogramClick();
  void MI_QS_OnlyFreqReassignedClick();
  void MI_QS_UseClassicSpectrogramClick();
  void QSMenu_PredefDigimodesClick();
  void MI_TwoToneTestClick();
  void MI_SINAD_TestClick();
  void MI_TestSigGenClick();
  void Menu_SlowCW1Click();
  void Menu_SlowCW3Click();
  void Menu_SlowCW10Click();
  void Menu_SlowCW30Click();
  void Menu_SlowCW60Click();
  void Menu_SlowCW120Click();
  void Menu_Slow_CAL_60_4Click();
  void Menu_Slow_CAL_120_2Click();
  void Menu_Slow_CAL_600_1Click();
  void QSMenu_BroadbandSpectrumViaCiVClick();
  void QSMenu_MtHell10HzClick();
  void QSMenu_MtHell5HzClick();
  void Menu_FastCW1Click();
  void MI_QS_NarrowCWFilterClick();
  void MI_QS_ChirpRadarClick();
  void MI_QS_EbNaut_rxClick();
  void QSMenu_IQWater48Click();
  void QSMenu_IQWater96Click();
  void QSMenu_IQWater48AudioOutClick();
  void QSMenu_SdrIqWater196Click();
  void QSMenu_SdrIqSSB_USBClick();
  void QSMenu_SdrIq_VLFClick();
  void QSMenu_PerseusIqWater500Click();
  void QSMenu_Perseus_500kHzClick();
  void QSMenu_CDF_TwoLoops_CurrentParamsClick();
  void QSMenu_CDF_HybridCombi_CurrentParamsClick();
  void QSMenu_TweeksClick();
  void QSMenu_TweeksFilteredClick();
  void QSMenu_TweeksFilteredRASpecClick();
  void QSM_AnimalVoicesClick();
  void QSM_BatConverterClick();
  void QSM_PALAOA_MonoClick();
  void QSM_PALAOA_2ChnClick();
  void QSM_PALAOA_StereoClick();
  void MI_MusicalNotesClick();
  void MI_BassNotesClick();
  void MI_AllPianoNotesClick();
  void MI_QS_ReassignedVoiceSpectrogramClick();

  // The range fields of the "Freq" tab and the VFO options (frequency_fields.cpp).
  void AddFrequencyFieldOptions();
  // A key in Ed_DispFc or Ed_DispSpan: Enter applies, cursor up/down step the caret's digit;
  // true when the key was taken.
  bool RangeFieldKeyDown(QLineEdit* edit, int key);
  void Ed_DispFcChange();
  void Ed_DispSpanChange();
  void Popup_VFO_OptionsPopup();
  void MI_FCS_SDRClick();
  void MI_FCS_MinMaxClick();
  void MI_IncludeVFOoffsClick();
  void MI_VFO_SyncViaCATClick();
  void MI_VFO_PlainInputFieldsClick();
  void PM_VFO_MoreFreqSettingsClick();
  void MI_Fscale_ShowFilterPassbandClick();

  // The display popups' own items: the digimode frequency, the station lists, the amplitude
  // bar's page; the Options menu's palette editor; the popups' captions of the clicked point,
  // FFT settings and long-term average (popup_items.cpp).
  void Popup_FreqScalePopup();
  void SpectrumPopupCaptions();
  void WaterfallPopupCaptions();
  void Pop_SetDecoderFreqClick();
  void MI_Graph_RadioStationFilenameClick();
  void MI_ConfigureAmplBarClick();
  void EditWaterfallColorPalette1Click();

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
  // The read-out's lines as it wrote them last into Mem_Cursor, and the revision of the memo's
  // text then (another writer of the memo changes it).
  QString ReadoutLines;
  int iReadoutRevision = -1;
  int iGuiUpdateNesting = 1;  // the change handlers of the controls do nothing while above 0
  // The views of the graph, the scale and the waterfall (the same widgets as their Img_ labels).
  CDisplayImageView* DisplayImageViews[3] = {};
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
  // Degrees: iClickedAzimuth as the waterfall popup took it over on a direction-finder display.
  double dblClickedAzimuth = 0;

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
  TColorButton* Btn_Macro[MAIN_MACRO_BUTTONS] = {};
  QGroupBox* Grp_Spectra = nullptr;
  QLabel* Img_SpectrumPlot = nullptr;
  QLabel* Img_FreqScale1 = nullptr;
  QLabel* Img_Waterfall = nullptr;
  QLabel* Img_ColorLegend = nullptr;
  QLabel* Img_Timescale = nullptr;
  QLabel* Lab_TimeView = nullptr;
  QLabel* Img_FreqMarker0 = nullptr;
  QLabel* MovingCursorText = nullptr;
  QLabel* Img_CDF_Compass = nullptr;  // on TS_Compass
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
  QMenu* PopupCursor = nullptr;
  QMenu* Popup_VFO_Options = nullptr;
  QPushButton* Btn_FreqOptions = nullptr;
  QPushButton* Btn_DisplaySettings = nullptr;  // on TS_Time
  QMenu* Popup_FilterCtrl = nullptr;
  QAction* PM_MarkerFrameInfo = nullptr;
  QMenu* PM_SpectrogramPalettes = nullptr;
  QMenu* PM_ColorCtrlTab = nullptr;
  QToolButton* Btn_ZoomIn = nullptr;
  QToolButton* Btn_ZoomOut = nullptr;
  QMenu* Pop_BufferPreview = nullptr;
  bool fOverviewDrag = false;         // a drag on the overview scrolls through the buffer
  int iOverviewLastX = 0;             // the pointer's x on the overview at the last mouse event
  bool fBufferIndicatorDrag = false;  // the indicator is dragged
  std::string szLastSettingsFile;     // chosen in the last load or save of a settings file
  std::string szNoteText;             // the last note edited for a clicked point
  int iControlTextWidth = 8;          // characters of the control panel's text lines
  T_MarkerFrame ReplayFrame{};        // the region being replayed (iVisible while it is)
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
  void BuildPaletteMenus();
  void BuildOverviewControls();
  void BuildFrequencyFields();
  void BuildScaleMouse();
  void BuildFileMenus();
  void BuildViewOptionsMenus();
  void BuildControlPanelEvents();
  void BuildFrequencyEntry();
  void BuildBufferIndicator();
  void BuildRecorderMenu();
  void BuildMarkerFrameReplay();
  void BuildStartStopItems();
  void BuildDeviceInfoItem();
  void BuildCaptureAsItem();
  void BuildPaletteItems();
  void BuildPopupItems();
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

// The QRSS transmit set-up of a terminal (0..3) for the dot time (s) and centre frequency (Hz):
// asks whether to, and for the options.
// Apply the displayed range typed into Ed_DispFc (with Ed_DispSpan) or into Ed_DispSpan; a range
// cut to the channel's band turns that field light red.
void SpecMain_ApplyDispFirstField(TAudalyx* form);
void SpecMain_ApplyDispSecondField(TAudalyx* form);
void SpecMain_SetupQrssTerminal(QWidget* window, int terminal, int dotSeconds, double f);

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
// Edits user entry 0..5 in the macro editor's menu-item mode under that title; the entry takes
// the fields only on OK. Other entry numbers are ignored.
void SpecMain_EditPopupUserEntry(const char* title, int entry);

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
