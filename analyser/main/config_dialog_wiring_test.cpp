// The configuration dialog's ways into the running program, with the main window made as at
// start-up: the display's spectra as reference sources, the requests to the displays, the
// direction finder and the circuit window, the converters handed to the chain, the audio
// handler's file error and the Perseus panel's options tab.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "analyser/audio/circuit/circuit_state.h"
#include "analyser/audio/circuit/window/circuit_form.h"
#include "analyser/audio/engine/sound_state.h"
#include "analyser/common/error_codes.h"
#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/display/direction_finder.h"
#include "analyser/display/display_state.h"
#include "analyser/display/peak_hold.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window_fixture.h"
#include "analyser/main/window_numbers.h"
#include "analyser/receivers/calibration/window/srcalib_form.h"
#include "analyser/receivers/sdr/perseus_panel.h"
#include "analyser/settings/user_config.h"
#include "analyser/spectrum/spectrum_record.h"

namespace {

using ConfigDialogWiring = MainWindowTest;

TEST_F(ConfigDialogWiring, TheDisplaysSpectraAreTheReferencesSources) {
  const T_ConfigDlgPeers& p = ConfigDlg_Peers;
  ASSERT_NE(p.DisplaySpectra, nullptr);
  T_SPECTRUM** spectra = p.DisplaySpectra();
  EXPECT_EQ(spectra[0], Analysis.Channels[0].pSpectrum);
  EXPECT_EQ(spectra[3], SpecDispState.pRefSpectrum);
  EXPECT_EQ(p.SourceSpectrum(3), nullptr) << "the reference is no source of itself";

  // A peak-holding graph of 16 bins, copied into the reference from the dialog's page.
  T_SPECTRUM* peak = NewSpectrum(1, 0, 16);
  ASSERT_NE(peak, nullptr);
  for (int i = 0; i < 16; ++i) SpectrumFloats(peak)[i] = static_cast<float>(i * i);
  ResetPeakHold();
  UpdatePeakHold(0, peak);
  ASSERT_EQ(p.SourceSpectrum(2), SpecDispState.PeakHold[0].pNewer);
  ASSERT_TRUE(ShowConfigDialog(0, 0));
  ConfigDlg()->Control<QPushButton>("Btn_DefineRefFromPeakSpectrum")->click();
  const T_SPECTRUM* reference = SpecDispState.pRefSpectrum;
  ASSERT_TRUE(SpectrumIsValid(reference));
  ASSERT_EQ(reference->iNrOfBins, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(SpectrumFloats(reference)[i], i * i) << i;
  DeleteSpectrum(&peak);
  ConfigDlg_Destroy();
}

TEST_F(ConfigDialogWiring, TheRequestsReachTheDisplaysTheDirectionFinderAndTheCircuit) {
  const T_ConfigDlgPeers& p = ConfigDlg_Peers;
  T_DisplayForm& d = MainObjects.Display;
  d.fScaleOutdated = d.fGraphOutdated = false;
  d.iArrangeRequest = 0;
  SpecDispState.fDisplaysOutdated = false;
  p.MainWindowRequests(CONFIG_REQUEST_FREQ_SCALE);
  EXPECT_TRUE(d.fScaleOutdated);
  EXPECT_FALSE(d.fGraphOutdated);
  p.MainWindowRequests(CONFIG_REQUEST_SPECTRUM_GRAPH | CONFIG_REQUEST_LAYOUT |
                       CONFIG_REQUEST_SPECTROGRAM);
  EXPECT_TRUE(d.fGraphOutdated);
  EXPECT_NE(d.iArrangeRequest & ARRANGE_RESIZE, 0);
  EXPECT_TRUE(SpecDispState.fDisplaysOutdated);

  RdfState.calibReloadRequest = 0;
  RdfState.patternDirty = false;
  p.RequestCdfReload();
  EXPECT_EQ(RdfState.calibReloadRequest, 1);
  // Apply rebuilds the direction finder's tables and hands the converters to the chain.
  UConfig.Circuit.Mixers[0].MixerFrequency = 1234.5;
  CircuitModule.AppliedLo[0] = 0;
  ASSERT_TRUE(ShowConfigDialog(0, 0));
  ConfigDlg()->Control<QPushButton>("Btn_Apply")->click();
  EXPECT_TRUE(RdfState.patternDirty);
  EXPECT_EQ(CircuitModule.AppliedLo[0], 1234.5);

  // The circuit window paints everything anew after the request, nothing without one.
  ShowWindowByNumber(WINDOW_CIRCUIT, 3);
  TCircuitForm* circuit = TCircuitForm::Existing();
  ASSERT_NE(circuit, nullptr);
  circuit->UpdateDiagram();
  circuit->UpdateDiagram();
  EXPECT_EQ(circuit->Repaints(), 0);
  p.RequestCircuitRedraw();
  circuit->UpdateDiagram();
  EXPECT_GT(circuit->Repaints(), 0);
  CloseWindowByNumber(WINDOW_CIRCUIT);
  ConfigDlg_Destroy();
}

TEST_F(ConfigDialogWiring, TheStatusShowsTheFileExchangesErrorAndThePerseusPanelItsOptions) {
  ASSERT_TRUE(ShowConfigDialog(0, 0));
  SoundModule.Audio.FileExchangeError = 2169;
  ConfigDlg()->Timer1Timer();
  EXPECT_EQ(ConfigDlg()->Control<QLabel>("ST_LastAFError")->text(),
            QString::fromLatin1(ErrorCodeToText(2169)));
  SoundModule.Audio.FileExchangeError = 0;
  ConfigDlg_Destroy();

  const int panelWasOpen = UConfig.Sdr.Window.Visible;
  ConfigDlg_Peers.ShowPerseusOptions();
  ASSERT_NE(PerseusPanel(), nullptr);
  EXPECT_TRUE(PerseusPanel()->isVisible());
  auto* tabs = PerseusPanel()->findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(tabs->currentIndex()), "cfg");
  ClosePerseusPanel();
  UConfig.Sdr.Window.Visible = panelWasOpen;  // the next window made opens no panel
}

// The F.O. calibrator button opens the calibrators' window on its frequency-offset page, the
// continuous calibration's button on the sample-rate page.
TEST_F(ConfigDialogWiring, TheCalibratorButtonsOpenTheirPagesOfTheCalibratorsWindow) {
  ASSERT_TRUE(ShowConfigDialog(0, 0));
  const auto shownPage = [] {
    QWidget* form = SRCalibForm_Existing();
    auto* pages = form ? form->findChild<QTabWidget*>("PageControl1") : nullptr;
    return pages ? pages->currentWidget()->objectName() : QString();
  };
  ConfigDlg()->Control<QPushButton>("Btn_DriftCalib")->click();
  EXPECT_EQ(shownPage(), "TS_SRCalibrator");
  ConfigDlg()->Control<QPushButton>("Btn_OpenFOCal")->click();
  EXPECT_EQ(shownPage(), "TS_FOCalibrator");
  ASSERT_NE(SRCalibForm_Existing(), nullptr);
  EXPECT_TRUE(SRCalibForm_Existing()->isVisible());
  ConfigDlg()->Control<QPushButton>("Btn_DriftCalib")->click();
  EXPECT_EQ(shownPage(), "TS_SRCalibrator");
  SRCalibForm_Existing()->close();
  ConfigDlg_Destroy();
}

}  // namespace
