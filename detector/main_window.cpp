#include "main_window.h"

#include <QStatusBar>
#include <cstdio>

#include "detection_record.h"

namespace qvt {

TForm1::TForm1() : Spectrogram(new QLabel(this)) {
  setWindowTitle("Kovantis (QVT)  v1.00");
  Spectrogram->setFixedSize(TBufferPipeline::Image2Width, TBufferPipeline::Image2Height);
  Spectrogram->setPixmap(QPixmap::fromImage(Pipeline.Image2));
  setCentralWidget(Spectrogram);
  statusBar()->setSizeGripEnabled(false);
  SetUTCStartPeriod();
  CreateAudioIn1();
  Action_StartClick();
}

// The period being counted starts with the UTC hour of the start.
void TForm1::SetUTCStartPeriod() {
  const TDateTimeParts now = DecodeDateTime(GetUTCTime());
  Pipeline.Period.CurrentYear = static_cast<uint16_t>(now.Year);
  Pipeline.Period.CurrentMonth = static_cast<uint16_t>(now.Month);
  Pipeline.Period.CurrentDay = static_cast<uint16_t>(now.Day);
  Pipeline.Period.CurrentHour = static_cast<uint16_t>(now.Hour);
}

// Four buffers of 1.024 s: 4000 samples per second, mono, 16 bits, from device 0.
void TForm1::CreateAudioIn1() {
  AudioIn1.SetNumBuffers(4);
  AudioIn1.SetBufferSize(TBufferPipeline::AudioInBufferSize / 4);
  AudioIn1.SetWaveDevice(0);
  AudioIn1.SetFrameRate(Pipeline.FR);
  AudioIn1.SetStereo(false);
  AudioIn1.SetBits(16);
  AudioIn1.OnBufferFilled = [this](uint8_t* Buffer, int32_t& Size) {
    return AudioIn1BufferFilled(Buffer, Size);
  };
}

void TForm1::Action_StartClick() {
  if (AudioIn1.Start()) {
    statusBar()->showMessage("Capturing audio input");
    return;
  }
  const QString text =
      "Audio input could not be started: " + QString::fromStdString(AudioIn1.ErrorMessage);
  statusBar()->showMessage(text);
  std::fprintf(stderr, "qvt: %s\n", text.toLocal8Bit().constData());
}

bool TForm1::AudioIn1BufferFilled(uint8_t* Buffer, int32_t& Size) {
  const bool requeue = Pipeline.AudioIn1BufferFilled(Buffer, Size);
  Spectrogram->setPixmap(QPixmap::fromImage(Pipeline.Image2));
  return requeue;
}

void TForm1::ShowDetection(const TDetectionRecord& Record) {
  statusBar()->showMessage(QString::fromStdString(DetectionStatusText(Record)));
}

}  // namespace qvt
