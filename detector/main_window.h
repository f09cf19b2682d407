// The detector's main window, for now: the spectrogram of the watched band and a status line,
// fed by the recorder through the buffer pipeline.
#pragma once

#include <QLabel>
#include <QMainWindow>

#include "audio_io.h"
#include "buffer_pipeline.h"
#include "detector_host.h"

namespace qvt {

class TForm1 : public QMainWindow, public TDetectorHost {
 public:
  TForm1();

  void ShowDetection(const TDetectionRecord& Record) override;

 private:
  void SetUTCStartPeriod();
  void CreateAudioIn1();
  void Action_StartClick();
  bool AudioIn1BufferFilled(uint8_t* Buffer, int32_t& Size);

  TBufferPipeline Pipeline{*this};
  platform::TAudioIn AudioIn1;
  QLabel* Spectrogram;
};

}  // namespace qvt
