#include "analyser/display/vfo_frequency.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/error_history.h"
#include "analyser/display/display_form.h"
#include "analyser/display/display_peers.h"
#include "analyser/plots/plot_canvas.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr int kRangeEditsFollow = 0x2;  // SDR Options: the display-range edits follow the VFO
constexpr int kSendToRadio = 0x20;      // SDR Options: the radio follows over the rig control

enum class T_FieldColour { Normal, Accepted, Limited };

void ColourField(QLineEdit* edit, T_FieldColour colour) {
  if (edit == nullptr) return;
  QPalette palette = QApplication::palette(edit);
  if (colour != T_FieldColour::Normal) {
    const unsigned bgr = colour == T_FieldColour::Accepted ? VFO_FIELD_ACCEPTED : VFO_FIELD_LIMITED;
    palette.setColor(QPalette::Base, QColor::fromRgb(PlotColourToRgb(bgr)));
  }
  edit->setPalette(palette);
}

// Tunes an input library to the frequency; gives the frequency it stands on and how the field
// shows that, or false when the input cannot be tuned.
bool TuneInputLibrary(double hz, double* shown, T_FieldColour* colour) {
  if (SoundDev == nullptr || !SoundDev->CanGetExtIOFrequency()) return false;
  const int wanted = static_cast<int>(std::clamp(std::trunc(hz), double(INT_MIN), double(INT_MAX)));
  const int answer = SoundDev->SetExtIOFrequency(wanted);
  if (answer == 0) {
    *shown = hz;
    *colour = T_FieldColour::Accepted;
    return true;
  }
  // The library takes only the frequency it named.
  SoundDev->SetExtIOFrequency(std::abs(answer));
  *shown = SoundDev->GetExtIOFrequency();
  *colour = T_FieldColour::Limited;
  return true;
}

}  // namespace

void SetVfoFrequency(T_DisplayForm* form, double hz) {
  if (!std::isfinite(hz)) {
    ErrorHistory_AddMessage(10, 0, -1, "SpecDisp: VFO frequency %g refused", hz);
    return;
  }
  int power = 0;
  if (form->GetNumericEditValue && form->Ed_VFO) form->GetNumericEditValue(form->Ed_VFO, &power);
  T_SdrConfig& sdr = UConfig.Sdr;
  if (hz != sdr.NcoFreqHz) {
    sdr.NcoFreqHz = hz;
    form->fScaleOutdated = true;
    if ((sdr.Options & kRangeEditsFollow) && form->UpdateDisplayRangeEdits)
      form->UpdateDisplayRangeEdits(form->iSelectedChannel);
    if ((sdr.Options & kSendToRadio) && SPECDISP_Peers.SerialPortsSetRigFrequency)
      SPECDISP_Peers.SerialPortsSetRigFrequency(hz, 0);
  }
  bool taken = false;
  if (SPECDISP_Peers.SdrIqApplyVfo && SPECDISP_Peers.SdrIqApplyVfo()) taken = true;
  if (SPECDISP_Peers.PerseusApplyVfo && SPECDISP_Peers.PerseusApplyVfo()) taken = true;
  double shown = hz;
  T_FieldColour colour = T_FieldColour::Normal;
  // A receiver that took the frequency leaves the field's colour as it is.
  if (TuneInputLibrary(hz, &shown, &colour) || !taken) ColourField(form->Ed_VFO, colour);
  if (!UConfig.PlainFreqInputFields && form->SetNumericEditText && form->Ed_VFO) {
    const int decimals = UConfig.FreqInputFieldsNumDecimalPlaces;
    form->SetNumericEditText(form->Ed_VFO, shown, power, decimals, decimals <= 0 ? ' ' : 0);
  }
  if (SPECDISP_Peers.UpdateWebDisplayParams) SPECDISP_Peers.UpdateWebDisplayParams(1);
}
