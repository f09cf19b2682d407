// The page "Radio DF": the colour direction finder's antennas, intensity, colours, nulling
// pattern and calibration file.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/settings/module_records.h"

namespace {

// The slider is made by hand because it needs a range and a minimum width. Its object name is what
// ShowRadioDfPage and ApplyRadioDfPage look it up by, and its 0 to 100 are hundredths of the
// stored saturation.
QGroupBox* AntennaGroup() {
  auto* saturation = new QSlider(Qt::Horizontal);
  saturation->setObjectName("TB_CDF_ExtraSaturation");
  saturation->setRange(0, 100);
  saturation->setMinimumWidth(120);
  return T_GroupRows("Grp_CDF_Antenna", "Antennas and display")
      .Row({NewLinkLabel("Lab_RdfAntSetup", "Antenna setup")})
      .Row({NewCombo("CB_CDF_Antenna",
                     {"E-field + 2 combined loops", "2 loops on separate inputs"})})
      .Row({NewLinkLabel("Lab_RdfRotDir", "Rotation of antenna"),
            NewCombo("CB_CDF_RotDir", {"Compass (CW)", "Reversed (CCW)"})})
      .Row({NewLabel("Angle offset:"), NewEdit("Ed_CDFAngleOffset", 4), NewLabel("°")})
      .Row({NewCheck("Chk_CDF_PosAngles", "positive angles only")})
      .Row({NewLabel("Intensity scaling:"),
            NewCombo("CB_CDF_IntScaling", {"Linear", "Logarithmic (decibel)", "SQRT", "Lin/Log"})})
      .Row({NewLabel("Intensity source:")})
      .Row({NewCombo("CB_CDF_IntSource", {"E-field antenna (1st input channel)",
                                          "H-field antenna (2st input channel)", "both antennas"})})
      .Row({NewLabel("Colours:"),
            NewCombo("CB_CDF_ColorScheme", {"Map of Europe", "user-defined colour palette"})})
      .Row({NewLabel("Extra saturation:"), saturation})
      .Row({NewButton("Btn_EnableCDF", "Enable/Disable...")})
      .Box();
}

// EnableNullDirections reads the pattern by its index in this list, so the order of the entries
// matters. The labels of the second and third null have object names because they are enabled and
// disabled together with their edits.
QGroupBox* NullingGroup() {
  return T_GroupRows("Grp_CDF_Nulling", "Directional null")
      .Row(
          {NewCombo("CB_CDF_NullingPattern", {"off (no directional Null)", "single, sharp cardioid",
                                              "dual cardioid", "triple cardioid"})})
      .Row({NewLabel("Null direction:"), NewEdit("Ed_CDF_NullDir", 5), NewLabel("°")})
      .Row({NewLabel("2nd null:", "Lab_CDFNull2"), NewEdit("Ed_CDF_NullDir2", 5), NewLabel("°")})
      .Row({NewLabel("3rd null:", "Lab_CDFNull3"), NewEdit("Ed_CDF_NullDir3", 5), NewLabel("°")})
      .Row({NewLabel("H/E weight:"), NewEdit("Ed_CDF_HEweight", 5)})
      .Row({NewLabel("Null power correction:"), NewEdit("Ed_CDF_NullPwrCorr", 5)})
      .Box();
}

QGroupBox* CalibrationGroup() {
  return T_GroupRows("Grp_CDF_Calib", "Frequency response calibration")
      .StretchedRow({NewButton("Btn_SelCdfCalFile", "Select"), NewEdit("Ed_CDF_CalFile", 0)})
      .Row({NewCheck("Chk_RdfUseCalib", "use it")})
      .Box();
}

// The null-direction fields enabled for the pattern: the second from "dual", the third from
// "triple cardioid" on.
void EnableNullDirections(TConfigDlg& dialog) {
  const int item = dialog.Control<QComboBox>("CB_CDF_NullingPattern")->currentIndex();
  // k is the number of null directions in use: 0 for "off", 2 and 3 for the dual and triple
  // cardioid, and 1 for anything else, which includes the index -1 of a combo without a selection.
  // With index 2, k is 2, so the second direction is enabled and the third is not.
  const int k = item == 0 ? 0 : (item == 2 || item == 3 ? item : 1);
  for (const char* name : {"Ed_CDF_NullDir2", "Lab_CDFNull2"}) {
    dialog.Control<QWidget>(name)->setEnabled(k > 1);
  }
  for (const char* name : {"Ed_CDF_NullDir3", "Lab_CDFNull3"}) {
    dialog.Control<QWidget>(name)->setEnabled(k > 2);
  }
}

}  // namespace

// The groups have to be on the page before the connections are made, because the controls are
// looked up by name.
QWidget* BuildRadioDfPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_CDF", &dialog);
  SetPageColumns(page, {{AntennaGroup()}, {NullingGroup(), CalibrationGroup()}});
  TConfigDlg* d = &dialog;
  // With the page as context object the connection ends when the page is destroyed. The lambda
  // takes the pointer by value, since it outlives this call.
  QObject::connect(dialog.Control<QComboBox>("CB_CDF_NullingPattern"),
                   &QComboBox::currentIndexChanged, page, [d] { EnableNullDirections(*d); });
  ConnectSpectrumHandlers(dialog);  // the four spectrum pages exist by now
  return page;
}

void ShowRadioDfPage(TConfigDlg& dialog, const T_BindTarget& target) {
  Bindings_Show(dialog, T_BindGroup::RadioDf, target);
  const double saturation = target.Records.Modules->DirectionFinder.ExtraColourSat;
  // The setting is a fraction and the slider counts hundredths: 0.5 gives 50. A stored value
  // outside 0 to 1 lands on the nearer end, so 1.7 gives 170 and then 100.
  dialog.Control<QSlider>("TB_CDF_ExtraSaturation")
      ->setValue(std::clamp(static_cast<int>(std::trunc(saturation * 100)), 0, 100));
  // The combo sends its signal only when the index changes, so showing a pattern it already has
  // would leave the fields as they were; hence the direct call.
  EnableNullDirections(dialog);
}

void ApplyRadioDfPage(TConfigDlg& dialog, T_ApplyRun& run) {
  Bindings_Apply(dialog, T_BindGroup::RadioDf, run);
  // The way back from the slider, 50 to 0.5, goes into the records of the run and not into
  // RdfSettings directly.
  run.Target.Records.Modules->DirectionFinder.ExtraColourSat =
      static_cast<float>(dialog.Control<QSlider>("TB_CDF_ExtraSaturation")->value() * 0.01);
}
