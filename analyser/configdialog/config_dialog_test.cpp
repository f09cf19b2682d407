// The dialog's frame: its pages and controls, the binding table against the settings store, the
// update protocol (muted handlers, Apply without change, corrections) and the shown analyser and
// channel.
#include "analyser/configdialog/config_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <cstring>
#include <memory>
#include <set>

#include "analyser/audio/engine/sound_state.h"
#include "analyser/configdialog/config_bindings.h"
#include "analyser/configdialog/config_dialog_test_support.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/module_records.h"
#include "analyser/settings/user_config.h"

namespace {

struct ConfigDialogTest : ::testing::Test, ConfigDialogFixture {};

TEST_F(ConfigDialogTest, IsTheNonModalAudalyxConfigurationWithItsPagesInOrder) {
  EXPECT_EQ(dialog->windowTitle(), "Audalyx Configuration");
  EXPECT_FALSE(dialog->isModal());
  auto* pages = Find<QTabWidget>("PC_Config");
  ASSERT_NE(pages, nullptr);
  const char* order[] = {"TS_FFT_Settings", "TS_Spectrum1", "TS_Spectrum2",     "TS_Spectrum3",
                         "TS_Spectrum4",    "TS_CDF",       "TS_AudioSettings", "TS_AudioServer",
                         "TS_TrxControl",   "TS_Memory",    "TS_Directories",   "TS_WaveFile",
                         "TS_System",       "TS_FreqResp",  "Ts_Markers"};
  ASSERT_EQ(pages->count(), static_cast<int>(std::size(order)));
  for (int i = 0; i < pages->count(); ++i) {
    EXPECT_EQ(pages->widget(i)->objectName(), order[i]) << "page " << i;
  }
}

// Every row of the table names a key the settings store has and a control the dialog has, and
// no control is bound twice with the same kind (a copy-and-paste slip).
TEST_F(ConfigDialogTest, EveryBindingRowResolvesToAStoreFieldAndAControl) {
  T_CfgCarried carried{};
  auto modules = std::make_unique<T_CfgModules>();
  for (int analyser : {0, 1}) {
    const T_BindTarget target{{&MConfig, &UConfig, &carried, modules.get()}, analyser, 1, 1};
    for (const T_Binding& row : ConfigDlg_AllBindings()) {
      EXPECT_NE(Binding_Field(row, target), nullptr)
          << row.Control << " -> " << Binding_SectionName(row, analyser) << "/" << row.Key;
      EXPECT_NE(dialog->Control<QWidget>(row.Control), nullptr) << row.Control;
    }
  }
  std::set<std::string> seen;
  for (const T_Binding& row : ConfigDlg_AllBindings()) {
    EXPECT_TRUE(seen.insert(std::string(row.Control) + "/" + row.Key).second) << row.Control;
  }
}

// The controls whose value the pages' own rules carry (not a plain row of the table), and the
// ones only handlers use.
const std::set<std::string> kRuleControls = {
    // FFT
    "CB_FFT_SignalSource", "CB_FftOutUnit", "UD_InputFftAverage", "UD_FftSmoothing",
    "Ed_dBOffsetResult",
    // Spectrum pages
    "Chk_DoubleWidthLines", "Ed_AmplMin", "Ed_AmplMax", "Chk_RemoteSpectrum", "Ed_PenWidth",
    "Ed_TimeGridInterval", "Rbtn_WaterTGrid_sec", "Rbtn_WaterTGrid_min",
    "Ed_WaterfallScrollInterval", "Rbtn_WaterScroll_ms", "Rbtn_WaterScroll_sec",
    "Rbtn_WaterScroll_min", "CB_WFScrollOverlap", "Pnl_WaterLabelTextColor", "Pnl_CursorTextColor",
    "Pnl_ScaleFont", "Pnl_WaterFont", "Pnl_SpecGraphGrid", "Pnl_3DScaleFont",
    "Chk_SpectrumGridTransparent", "Chk_Show3DSpectrum", "Pnl_AmplUnit1",
    // Radio DF
    "TB_CDF_ExtraSaturation", "Chk_CDF_PosAngles",
    // Audio I/O
    "CB_AudioInputDevice", "CB_SoundOutputDevice", "Combo_InputSampleRate", "Ed_NominalOutputSR",
    "Combo_InputSampleRateDivisor", "SG_SampleRateCalib",
    // TRX
    "Combo_PttPort", "CB_RadioPortNr", "CB_COMdup1_Port", "CB_COMdup2_Port", "Ed_RadioPasswd",
    // Memory, Audio Files, Filenames
    "Ed_SpectrumBufSize_RAM_MByte", "Chk_SaveWaveAsRawFile", "Rb_SaveWaveOverwrite",
    "Rb_SaveWaveAppend", "CB_FileAnalysisSpeed", "CB_AudioRecorderSource", "Ed_FnameMConfig",
    "Ed_FnameUConfig",
    // System, markers
    "RBtn_ClockSourceAudio", "RBtn_ClockSourceRTC", "Ed_CurrPos", "Rb_DegMinSec", "Rb_Maidenhead",
    "Sg_Markers",
    // Fields only the handlers use
    "Ed_AmplRead", "Ed_AmplWanted", "Ed_CorrectFreq", "Ed_DisplayedFreq",
    // Values the status timer shows
    "Ed_CurrentTimerFrequency", "Ed_TimeOffset1", "Ed_TimeIntegral1", "Ed_TimeOffset2",
    "Ed_TimeIntegral2"};

TEST_F(ConfigDialogTest, EveryInputWidgetIsBoundOrCarriedByAPageRule) {
  std::set<std::string> bound;
  for (const T_Binding& row : ConfigDlg_AllBindings()) bound.insert(row.Control);
  const auto* pages = Find<QTabWidget>("PC_Config");
  for (const QWidget* widget : pages->findChildren<QWidget*>()) {
    const bool input =
        qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
        qobject_cast<const QTableWidget*>(widget) || qobject_cast<const QSlider*>(widget) ||
        (qobject_cast<const QAbstractButton*>(widget) &&
         (static_cast<const QAbstractButton*>(widget)->isCheckable() ||
          widget->inherits("TColorButton")));
    const std::string name = widget->objectName().toStdString();
    // The line edit inside an editable combo box belongs to the combo.
    if (!input || name.empty() || qobject_cast<const QComboBox*>(widget->parentWidget())) continue;
    EXPECT_TRUE(bound.count(name) || kRuleControls.count(name)) << name << " is bound nowhere";
  }
}

TEST_F(ConfigDialogTest, TheChannelButtonNamesTheShownAnalyserAndChannel) {
  struct Case {
    int analyser, channel;
    const char* caption;
  };
  const Case cases[] = {
      {0, 0, "Shown: Settings for Analyser 1, channel 1 (L)"},
      {1, 1, "Shown: Settings for Analyser 2, channel 2 (R)"},
      {1, 4, "Shown: Settings for Analyser 2, Correlator"},
      {0, 3, "Shown: Settings for Analyser 1, channel 4"},
  };
  for (const Case& c : cases) {
    dialog->SetShownAnalyser(c.analyser);
    dialog->SelectAnalyserChannel(c.channel);
    EXPECT_EQ(Find<QPushButton>("Btn_ModifyWhat")->text(), c.caption);
  }
}

}  // namespace
