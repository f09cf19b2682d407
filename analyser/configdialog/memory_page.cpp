// The page "Memory": the spectrum buffer in memory and in its file, with the lines each holds,
// and the question whether an open buffer file of another size is to be made anew.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>

#include "analyser/configdialog/config_dialog.h"
#include "analyser/configdialog/config_dialog_peers.h"
#include "analyser/configdialog/config_pages.h"
#include "analyser/configdialog/dialog_widgets.h"
#include "analyser/configdialog/page_layout.h"
#include "analyser/spectrum/spectrum_buffer.h"
#include "analyser/spectrum/spectrum_from_fft.h"
#include "analyser/spectrum/spectrum_record.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"

namespace {

// The two header sizes enter only the estimate of how many lines fit into the buffer file.
constexpr int kFileHeaderBytes = 1696;
constexpr int kLineHeaderBytes = 168;
constexpr int64_t kMegabyte = 1048576;

QGroupBox* RamGroup() {
  return T_GroupRows("Grp_SpecBufRam", "Spectrum buffer in memory")
      .Row({NewLabel("Max. allowed size"), NewEdit("Ed_SpectrumBufSize_RAM_MByte", 5),
            NewLabel("MByte")})
      .Row({NewLabel("->", "Lab_ResultingBufferSize_Lines")})
      .Row({NewLabel("Used:"), NewLabel("0 %", "Lab_SpectrumBufferUsage")})
      .Row({NewButton("Btn_HelpSpecBuf", "Help")})
      .Box();
}

QGroupBox* FileGroup() {
  return T_GroupRows("Grp_SpecBufFile", "Spectrum buffer file")
      .Row({NewCheck("Chk_UseFileAsSpectrumBuffer", "use FILE buffer:")})
      .StretchedRow({NewEdit("Ed_SpectrumBufferName", 0)})
      .Row({NewLabel("Max. buffer file size"), NewEdit("Ed_MaxSpectrumBufSizeMB", 6),
            NewLabel("MB")})
      .Row({NewLabel("Max. FFT bins in file"), NewEdit("Ed_MaxSpectrumBufFftBins", 7)})
      .Row({NewLabel("->", "Lab_SpectraInFile")})
      .Row({NewLabel("Save every "), NewEdit("Ed_PeriodicSaveSpecBuf", 4), NewLabel("mins")})
      .Row({NewCheck("Chk_UpdateSpecBufPreview", "periodically update the preview")})
      .Row({NewButton("Btn_DeleteBufferFile", "Clear buffer")})
      .Box();
}

// Fills both "->" labels from the records passed in, not from the texts in the fields, so a typed
// size counts only once it is in the records and the page is shown again.
void ShowSizeLines(TConfigDlg& dialog, const T_MachineConfig& m, const T_UserConfig& u) {
  const T_SPECTRUM* spectrum =
      ConfigDlg_Peers.CurrentSpectrum ? ConfigDlg_Peers.CurrentSpectrum() : nullptr;
  // Rounded up to whole kBytes and at least 1, which keeps the division below from dividing by
  // zero. A spectrum of 16552 bytes counts as 17 kByte, so 100 MB in memory give 102400 / 17 =
  // 6023 lines.
  const int64_t kB = std::max<int64_t>(1, (SpectrumGetSizeInBytes(spectrum) + 1023) / 1024);
  char text[120];
  std::snprintf(text, sizeof text, "-> %lld Lines a %lld kByte",
                static_cast<long long>(m.MaxSpectrumBufferSize_RAM_MB * int64_t{1024} / kB),
                static_cast<long long>(kB));
  dialog.Control<QLabel>("Lab_ResultingBufferSize_Lines")->setText(text);
  // Four bytes for each bin plus the line's header, so the divisor stays above zero even with 0
  // bins. With 4096 bins a line takes 16552 bytes, and a file of 100 MB holds (104857600 - 1696) /
  // 16552 = 6334 lines.
  const int64_t perLine = int64_t{u.MaxSpectrumBufferFftBins} * 4 + kLineHeaderBytes;
  std::snprintf(text, sizeof text, "-> %lld lines for scroll-back",
                static_cast<long long>(
                    (m.MaxSpectrumBufferFileSizeMB * kMegabyte - kFileHeaderBytes) / perLine));
  dialog.Control<QLabel>("Lab_SpectraInFile")->setText(text);
}

}  // namespace

QWidget* BuildMemoryPage(TConfigDlg& dialog) {
  QWidget* page = NewPage("TS_Memory", &dialog);
  SetPageColumns(page, {{RamGroup(), FileGroup()}});
  return page;
}

void ShowMemoryPage(TConfigDlg& dialog, const T_BindTarget& target) {
  Bindings_Show(dialog, T_BindGroup::Memory, target);
  const T_MachineConfig& m = *target.Records.Machine;
  // This field is shown and applied by hand, since its limits and their messages are in
  // ApplyMemoryPage.
  ShowFieldText(dialog.Control<QLineEdit>("Ed_SpectrumBufSize_RAM_MByte"),
                QString::number(m.MaxSpectrumBufferSize_RAM_MB));
  ShowSizeLines(dialog, m, *target.Records.User);
}

// Keeps the memory size within 5 to 1024 MByte: a 3 is stored as 5 and a 2000 as 1024, each with a
// note against the field that tells the user about the change.
void ApplyMemoryPage(TConfigDlg& dialog, T_ApplyRun& run) {
  T_MachineConfig& m = *run.Target.Records.Machine;
  auto* ram = dialog.Control<QLineEdit>("Ed_SpectrumBufSize_RAM_MByte");
  int32_t size = static_cast<int32_t>(ApplyNumberField(
      ram, T_NumberRead::Integer, 0, m.MaxSpectrumBufferSize_RAM_MB, 64, false, run.Corrections));
  if (size < 5) {
    size = 5;
    run.Corrections.Note(ram, "Spectrum Buffer size: min 5 MByte");
  } else if (size > 1024) {
    size = 1024;
    run.Corrections.Note(ram, "Spectrum Buffer size: max 1 GByte");
  }
  m.MaxSpectrumBufferSize_RAM_MB = size;
  Bindings_Apply(dialog, T_BindGroup::Memory, run);
}

// Compares the open buffer file with the global MConfig, so the new settings must already be
// stored there when this is called. It asks only if there is a buffer, the file buffer is switched
// on and the open file has a size.
void AskToReallocateSpectrumBuffer(TConfigDlg& dialog) {
  CSpectrumBuffer* buffer =
      ConfigDlg_Peers.SpectrumBuffer ? ConfigDlg_Peers.SpectrumBuffer() : nullptr;
  if (buffer == nullptr || !MConfig.UseFileAsSpectrumBuffer) return;
  const int64_t open = buffer->GetMaxFileSize();
  // Whole megabytes, rounded down: a file of 105000000 bytes counts as 100 MB and agrees with a
  // setting of 100, so a remainder below one megabyte raises no question.
  const int64_t openMB = open / kMegabyte;
  if (open <= 0 || openMB == MConfig.MaxSpectrumBufferFileSizeMB) return;
  // Brings the Memory page to the front first, so that the settings in question are visible behind
  // the box.
  dialog.Control<QTabWidget>("PC_Config")->setCurrentWidget(dialog.Control<QWidget>("TS_Memory"));
  char text[600];
  std::snprintf(text, sizeof text,
                "The currently opened spectrum buffer file\r\nhas other parameters than the "
                "settings !\r\n FILE:\r\n    max. buffer file size = %d MB\r\n SETTINGS:\r\n    "
                "max. buffer file size = %d MB\r\nDelete the old buffer file and create a new\r\n"
                "to make the buffer settings effective now ?\r\n",
                static_cast<int>(openMB), MConfig.MaxSpectrumBufferFileSizeMB);
  QMessageBox box(QMessageBox::Question, "Memory Settings Changed", Ansi(text),
                  QMessageBox::Yes | QMessageBox::No, &dialog);
  box.setObjectName("MemorySettingsChanged");
  // Any answer but Yes, closing the box included, leaves the open buffer as it is.
  if (box.exec() != QMessageBox::Yes) return;
  // The settings are in megabytes and Allocate is given bytes. kMegabyte is 64 bits wide and makes
  // the products so too; 4096 MB would already exceed 32 bits.
  buffer->Allocate(MConfig.MaxSpectrumBufferSize_RAM_MB * kMegabyte, MConfig.SpectrumBufferFileName,
                   FftModeToSpectrumType(UConfig.Fft[0].Params[0].NeedPhaseInfo),
                   UConfig.MaxSpectrumBufferFftBins,
                   MConfig.MaxSpectrumBufferFileSizeMB * kMegabyte, 1);
}
