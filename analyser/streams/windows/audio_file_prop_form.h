// TAudioFilePropFrm ("Audio file analysis"): the modal dialog in which the user confirms or
// corrects what is known of an audio file (rate, channels, data type, byte order, full scale,
// I/Q layout, frequency offset, time of the first sample) and chooses the FFT size, decimation
// and waterfall speed of its analysis. It works on a copy of the caller's record.
#pragma once

#include <QDialog>

#include "analyser/streams/files/audio_file_params.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TAudioFilePropFrm : public QDialog {
 public:
  explicit TAudioFilePropFrm(QWidget* parent = nullptr);

  // Fills the fields from the record (the activation); Accept stores them back into it.
  void Load(const T_AudioFileParams& params);
  void Store(T_AudioFileParams* params);
  const T_AudioFileParams& Params() const { return params_; }

 private:
  void Build();
  void DataTypeChanged();
  void UpdateSampleCount();
  void UpdateResolution();

  T_AudioFileParams params_{};
  int busy_ = 0;
  bool fullScaleFromChoice_ = false;  // the full-scale text was set by a data-type choice
  int64_t fileBytes_ = 0;             // bytes x channels x samples at activation
  QLineEdit* fileRate_ = nullptr;
  QLineEdit* procRate_ = nullptr;
  QLineEdit* channels_ = nullptr;
  QComboBox* dataType_ = nullptr;
  QComboBox* byteOrder_ = nullptr;
  QLineEdit* fullScale_ = nullptr;
  QLineEdit* samples_ = nullptr;
  QLineEdit* freqOffset_ = nullptr;
  QLineEdit* date_ = nullptr;
  QLineEdit* time_ = nullptr;
  QComboBox* fftSize_ = nullptr;
  QLineEdit* decimation_ = nullptr;
  QLabel* resolution_ = nullptr;
  QComboBox* speed_ = nullptr;
  QComboBox* scroll_ = nullptr;
  QCheckBox* iq_ = nullptr;
  QCheckBox* iqInverted_ = nullptr;
  QCheckBox* limitRange_ = nullptr;
  QCheckBox* endless_ = nullptr;
  QCheckBox* debug_ = nullptr;
};

// Shows the dialog modally with the caption on a copy of the record; on OK the record gets the
// values back. The dialog's result (QDialog::Accepted or Rejected).
int RunAudioFilePropertiesDialog(const char* caption, T_AudioFileParams* params);
