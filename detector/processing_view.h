// The processing view (TForm3): a small tool window titled "Audio processing debug window" that
// lists the audio and spectrum parameters in use and refreshes them every 1024 ms while shown.
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class QTableWidget;

namespace qvt {

// What the view shows, read from the detector at every refresh.
struct TProcessingValues {
  int32_t SampleRate;         // of the capture, samples per second
  int32_t AudioInBufferSize;  // bytes of the four capture buffers together
  double SpectrumResol;       // Hz per bin
  double AveragePower;        // dB, the noise level of the last buffer
};

using TProcessingRows = std::array<std::array<std::string, 3>, 9>;

// The header row ("Parameter", "Value", "Unit") and the eight parameter rows.
TProcessingRows ProcessingLiveRows(const TProcessingValues& Values);

class TForm3 : public QWidget {
 public:
  using TSource = std::function<TProcessingValues()>;

  TForm3(QWidget* MainWindow, TSource Source);  // hidden

  // Fills the grid from the present values.
  void ShowProcessingLive();

  QTableWidget* StringGrid1;
  QTimer Timer1;

 protected:
  void showEvent(QShowEvent* Event) override;  // fills the grid, starts Timer1
  void hideEvent(QHideEvent* Event) override;  // stops Timer1

 private:
  TSource Source;
};

}  // namespace qvt
