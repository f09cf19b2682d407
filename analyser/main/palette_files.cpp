// The waterfall palette files of the File menu (load, save, edit in the palette editor), the
// colour direction finder's switch to a user palette, and the two labels of the colour group
// that switch the visual AGC and the second slider's meaning.
#include "analyser/main/palette_files.h"

#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <string>

#include "analyser/common/palette.h"
#include "analyser/common/safe_string.h"
#include "analyser/display/direction_colours.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/palette_index.h"
#include "analyser/display/palettes.h"
#include "analyser/display/windows/palette_editor_form.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/settings/neighbour_types.h"
#include "analyser/settings/settings_paths.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

constexpr const char* kQuestionCdf =
    "Switch Colour Direction Finder\ninto \"user-defined palette\" mode ?";
constexpr const char* kQuestionConvert =
    "Switch Colour Direction Finder\ninto \"user-defined palette\" mode\nand convert colour scheme "
    "?";

// The file items act on the selected channel when it is 0..5, else on channel 0.
int FileChannel() {
  // Any selection outside 0..5, such as -1 or 7, falls back to channel 0, so the file items have a
  // valid channel to work on.
  const int c = MainObjects.Display.iSelectedChannel;
  return c >= 0 && c <= 5 ? c : 0;
}

// Returned by reference: writing through it changes the display state at once. ClampPaletteIndex
// picks the entry, so channels that share a palette settle on the same one.
T_LogPalette& ChannelPalette() {
  return SpecDispState.Palettes[0][ClampPaletteIndex(0, FileChannel())];
}

T_SpectrumChannelDisplay& Channel() { return UConfig.Display[0].Channels[FileChannel()]; }

// Escape counts as Cancel here, so callers must treat Cancel as a refusal and not only as a
// pressed button.
QMessageBox::StandardButton Ask(QWidget* owner, const char* text) {
  return QMessageBox::question(owner, "Audalyx", text,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

// The folder of a palette file, or the data-files folder for a name without one.
QString FolderOf(const char* name) {
  const std::string n = name;
  const size_t slash = n.find_last_of("/\\");
  if (slash == std::string::npos) return QString::fromLocal8Bit(DataFilesFolder);
  std::string folder = n.substr(0, slash);
  // A relative folder is taken to lie under the data files: "palettes/RDFHueValues.pal" is cut to
  // "palettes" and becomes DataFilesFolder + "/palettes", while "/x/ramp.pal" simply gives "/x".
  if (folder.empty() || folder[0] != '/') folder = std::string(DataFilesFolder) + "/" + folder;
  return QString::fromLocal8Bit(folder.c_str());
}

// Writes the name both to the settings and to the record of the file last loaded.
// SpecMain_LoadNewPaletteFiles compares the two, so if only the setting changed it would read the
// file over the palette held in memory.
void Remember(const std::string& file) {
  SafeStrCopy(Channel().WaterColorPalette, file.c_str(), sizeof Channel().WaterColorPalette);
  SafeStrCopy(SpecDispState.szLastPaletteFiles[FileChannel()], file.c_str(),
              sizeof SpecDispState.szLastPaletteFiles[0]);
}

// QLabel has no click signal, so this filter sits on the label and calls a form method instead.
// The form is its parent and deletes it, so the filter needs no other owner.
class TLabelClick : public QObject {
 public:
  TLabelClick(TAudalyx* form, void (TAudalyx::*handler)())
      : QObject(form), form_(form), handler_(handler) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The button is not looked at, so a release of any mouse button switches. The event is then
    // passed on, and the label still gets it.
    if (event->type() == QEvent::MouseButtonRelease) (form_->*handler_)();
    return QObject::eventFilter(watched, event);
  }

 private:
  TAudalyx* form_;
  void (TAudalyx::*handler_)();
};

}  // namespace

bool SpecMain_ConfirmUserPaletteForCDF(TAudalyx* form) {
  // Any other FFT mode, or colour scheme 1 already set, lets the caller go on without a question.
  if (GetDisplayFftMode(0, 0) != 1 || RdfSettings.ColourSchemeNr == 1) return true;
  // No and Cancel mean the same here: nothing has been changed yet and the caller has to stop.
  if (Ask(form, kQuestionCdf) != QMessageBox::Yes) return false;
  // Stored before the controls and the compass are refreshed, so that both already find the new
  // scheme.
  RdfSettings.ColourSchemeNr = 1;
  form->SpecMain_UpdateColorControls();
  // The hook may be unset, so it is tested before the call.
  if (SPECMAIN_Peers.RedrawCompassImage) SPECMAIN_Peers.RedrawCompassImage(form);
  return true;
}

void TAudalyx::LoadColorPalette1Click() {
  // The question comes before the file dialog. After a Yes the scheme stays switched even if the
  // file dialog is then cancelled.
  if (!SpecMain_ConfirmUserPaletteForCDF(this)) return;
  QFileDialog dialog(this, "Load Color Palette", FolderOf(Channel().WaterColorPalette));
  dialog.setObjectName("OpenDialog1");
  // Qt's own dialog is an ordinary top-level widget, which is how the tests find and accept it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter("Color Palettes (*.pal *.PAL)");
  dialog.setDefaultSuffix("PAL");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // Names are kept in the settings as local 8-bit text; FolderOf decodes them the same way.
  const std::string file = dialog.selectedFiles().first().toLocal8Bit().toStdString();
  Remember(file);
  LoadColorPalette(file.c_str(), &ChannelPalette());
  SpecDispState.fPaletteModified = false;
  // The adjusted palettes are derived from the stored ones, so they are rebuilt before the display
  // takes them over.
  for (int channel = 0; channel < 3; ++channel) BuildAdjustedPalette(0, channel);
  SpecMain_ApplyPalettes(this, 0);
}

void TAudalyx::SaveColorPalette1Click() {
  QFileDialog dialog(this, "Save Color Palette");
  dialog.setObjectName("SaveDialog1");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter("Color Palettes (*.pal *.PAL)");
  dialog.setDefaultSuffix("PAL");
  const char* current = Channel().WaterColorPalette;
  // For "palettes/RDFHueValues.pal" the dialog opens in the palettes folder with
  // "RDFHueValues.pal" filled in. With no name set it keeps Qt's default folder.
  if (current[0] != '\0') {
    dialog.setDirectory(FolderOf(current));
    dialog.selectFile(QString::fromLocal8Bit(current).section('/', -1));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string file = dialog.selectedFiles().first().toLocal8Bit().toStdString();
  Remember(file);
  // What is written is the stored palette, not the adjusted one built from it for display. A
  // failed write leaves the palette marked as modified.
  if (Palette_SaveToIniFile(file.c_str(), &ChannelPalette()))
    SpecDispState.fPaletteModified = false;
}

void TAudalyx::EditColorPalette1Click() {
  // A reference into the display state: the conversion below changes the live palette, and that
  // change stays even if the editor is then cancelled.
  T_LogPalette& palette = ChannelPalette();
  if (GetDisplayFftMode(0, FileChannel()) == 1 && RdfSettings.ColourSchemeNr != 1) {
    const QMessageBox::StandardButton answer = Ask(this, kQuestionConvert);
    if (answer == QMessageBox::Cancel) return;
    // No skips the conversion but still opens the editor, with the palette and the colour scheme
    // as they were.
    if (answer == QMessageBox::Yes) {
      // No file is written here, the name only labels the computed colours. Remember sets both
      // copies of it, which keeps SpecMain_LoadNewPaletteFiles from replacing them.
      Remember("palettes/RDFHueValues.pal");
      for (int i = 0; i < 256; ++i) {
        const uint32_t bgr =
            RDF_AmplAzimuthToColor(&UConfig.Display[0], Channel().AmplMax, i * 3600 / 255, 0);
        palette.palPalEntry[i] = bgr & 0x00FFFFFF;
      }
      // Must follow the loop: RDF_AmplAzimuthToColor depends on the scheme, and the colours wanted
      // are those of the scheme being left.
      RdfSettings.ColourSchemeNr = 1;
      SpecMain_UpdateColorControls();
      if (SPECMAIN_Peers.RedrawCompassImage) SPECMAIN_Peers.RedrawCompassImage(this);
    }
  }
  TPaletteEditorForm editor(this);
  editor.setObjectName("PaletteEditorForm");
  // The editor works on a copy, which is taken back only when it is accepted.
  editor.Palette() = palette;
  if (editor.exec() != QDialog::Accepted) return;
  palette = editor.Palette();
  SpecMain_ApplyPalettes(this, 0);
  SpecDispState.fPaletteModified = true;
}

void TAudalyx::Label_ContrastOrSaturationClick() {
  // While the program itself is updating the controls, clicks are ignored.
  if (iGuiUpdateNesting != 0) return;
  // Goes from 1 to 0, and from any other value to 1.
  UConfig.ContrastSliderUsage = UConfig.ContrastSliderUsage == 1 ? 0 : 1;
  SpecMain_UpdateColorControls();
}

void TAudalyx::Lab_ColorPalBrightnessClick() {
  if (iGuiUpdateNesting != 0) return;
  // Clamped to the nearest channel, unlike FileChannel: a selection of 7 acts on channel 5, not on
  // channel 0.
  T_SpectrumChannelDisplay& c =
      UConfig.Display[0].Channels[std::clamp(MainObjects.Display.iSelectedChannel, 0, 5)];
  c.VisualAGCMode = c.VisualAGCMode ? 0 : 1;
  // The offset kept from the former mode is dropped, so it does not carry over into the new one.
  SpecDispState.VisualAgcOffsets[std::clamp(MainObjects.Display.iSelectedChannel, 0, 5)] =
      SPECDISP_AGC_NOT_SET;
  SpecMain_UpdateColorControls();
}

void TAudalyx::BuildPaletteItems() {
  // The cast is unchecked, so the colour group must already have a vertical layout holding both
  // sliders.
  auto* colours = static_cast<QVBoxLayout*>(Grp_Color->layout());
  Lab_ColorPalBrightness = new QLabel("B");
  Lab_ColorPalBrightness->setObjectName("Lab_ColorPalBrightness");
  Label_ContrastOrSaturation = new QLabel("C");
  Label_ContrastOrSaturation->setObjectName("Label_ContrastOrSaturation");
  // Inserting at a slider's index puts the label right before it. The index is looked up anew for
  // the second label because the first insertion has moved the later widgets on by one.
  colours->insertWidget(colours->indexOf(SBR_Brightness), Lab_ColorPalBrightness);
  colours->insertWidget(colours->indexOf(SBR_Contrast), Label_ContrastOrSaturation);
  Lab_ColorPalBrightness->installEventFilter(
      new TLabelClick(this, &TAudalyx::Lab_ColorPalBrightnessClick));
  Label_ContrastOrSaturation->installEventFilter(
      new TLabelClick(this, &TAudalyx::Label_ContrastOrSaturationClick));
  // The palette list's item may have made the submenu already: the file items join it.
  QMenu* menu = MI_File->findChild<QMenu*>("MI_WaterfallColorPalette");
  if (menu == nullptr) {
    menu = new QMenu("Waterfall Color Palette", MI_File);
    menu->setObjectName("MI_WaterfallColorPalette");
    const QList<QAction*> items = MI_File->actions();
    // Goes before the last File item; for an empty menu the null position appends it.
    MI_File->insertMenu(items.isEmpty() ? nullptr : items.last(), menu);
  }
  const struct {
    const char* name;
    const char* caption;
    void (TAudalyx::*handler)();
  } entries[] = {{"LoadColorPalette1", "Load Color Palette ..", &TAudalyx::LoadColorPalette1Click},
                 {"SaveColorPalette1", "Save Color Palette ..", &TAudalyx::SaveColorPalette1Click},
                 {"MI_EditWFColours", "Edit Color Palette ..", &TAudalyx::EditColorPalette1Click}};
  for (const auto& e : entries) {
    auto* a = new QAction(e.caption, menu);
    a->setObjectName(e.name);
    // The handler is copied into the lambda because the table is local and gone by the time an
    // item is triggered.
    connect(a, &QAction::triggered, this, [this, h = e.handler] { (this->*h)(); });
    menu->addAction(a);
  }
}

void SpecMain_LoadNewPaletteFiles() {
  for (int channel = 0; channel < CFG_DISPLAY_PARTS; ++channel) {
    const char* name = UConfig.Display[0].Channels[channel].WaterColorPalette;
    char* loaded = SpecDispState.szLastPaletteFiles[channel];
    if (name[0] != '\0' && std::strcmp(name, loaded) != 0) {
      LoadColorPalette(name, &SpecDispState.Palettes[0][channel]);
      // One flag serves all channels, so a new file on any of them clears it.
      SpecDispState.fPaletteModified = false;
    }
    // Runs for every channel, also when nothing was read, so the next call compares with the
    // current settings.
    SafeStrCopy(loaded, name, sizeof SpecDispState.szLastPaletteFiles[channel]);
  }
}
