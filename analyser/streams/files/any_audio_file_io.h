// C_AnyAudioFileIO: one interface to read and write audio files and streams of every kind. It
// owns a reader/writer of each kind and forwards every call to the one of the current file type
// (C_WaveIO for raw, wave and SETI files, C_AudioTextIO for audio text files, C_VorbisFileIO for
// Ogg/Vorbis and the other streams). On top it keeps a running sample counter and clock, merges
// the ".aux" side file into the block record of every block read, writes that side file while
// recording, and keeps one error text. Not thread-safe: its owner serialises the calls.
#pragma once

#include <cstdint>

#include "analyser/signal/chunk_info.h"
#include "analyser/streams/files/audio_text_io.h"
#include "analyser/streams/files/aux_file.h"
#include "analyser/streams/files/wph_io_plugin.h"
#include "analyser/streams/files/vorbis_file_io.h"
#include "analyser/streams/files/wave_io.h"

// Output option bits.
inline constexpr int AUDIO_OUT_TIMESTAMPS = 0x01;   // time stamps mandatory (streams)
inline constexpr int AUDIO_OUT_INFO_HEADER = 0x02;  // block record in the file header
inline constexpr int AUDIO_OUT_AUX_FILE = 0x04;     // write the side file

class C_AnyAudioFileIO {
 public:
  C_AnyAudioFileIO();
  virtual ~C_AnyAudioFileIO();
  C_AnyAudioFileIO(const C_AnyAudioFileIO&) = delete;
  C_AnyAudioFileIO& operator=(const C_AnyAudioFileIO&) = delete;

  void Shutdown();
  void SetInfoCallback(T_StreamInfoCallback callback, void* userData);
  void SetStreamLogFile(const char* name);
  int GetStreamInfo(T_StreamLogInfo* info);
  int GetStreamState();
  int GetStreamBitRate();
  int64_t GetNrSamplesSent();

  // Opens a file or URL for reading; the text of the file's block record goes to infoText.
  // 1 on success, 0 on failure (GetLastErrorText).
  int InOpen(const char* path, int typeHint, int openParameter, char* infoText, int infoSize);
  // Reads sample points into one or two arrays with the block's record and the side file's text
  // for it; the number of values per array, 0 when nothing is open, negative on error.
  int ReadSampleBlocks(int options, int count, float* first, float* second, T_ChunkInfo* info,
                       char* text, int textSize);
  // Opens a file or stream for writing; the header follows with the first block. 1 or 0.
  int OutOpen(const char* path, int typeHint, int openMode, int options, int bitsPerSample,
              int channels, const T_ChunkInfo* firstBlock, double positionInterval,
              int separatorCode);
  // Writes one block; the writer's result (sample points written) or -1.
  int WriteSamples(const float* samples, const T_ChunkInfo* info, const char* comment);
  int64_t GetNrSamplesWritten() const { return pointCount_; }
  void SetComment(const char* text);
  int CloseFile(const char* reason);

  int GetParameterByID(int id);
  int SetParameterByID(int id, int value);
  double GetParameterDoubleByID(int id);
  double GetSampleRate();
  void SetSampleRate(double rate);
  int GetNrChannels();
  void SetNrChannels(int channels);
  int GetBitsPerSample();
  void GetSampleFormat(int* bytesPerSample, int* dataTypeFlags);
  void SetSampleFormat(int bytesPerSample, int dataTypeFlags);
  void SetFullScaleValue(double factor) { wave_.SetFullScaleValue(factor); }
  double GetFrequencyOffset();
  void SetFrequencyOffset(double hz);
  double GetCurrentTimeInFile() const;
  double GetRecordingStartTime() const { return recordingStart_; }
  void SetRecordingStartTime(double unixSeconds);
  void GetFileName(char* buffer, int size) const;
  const char* GetFileNamePtr() const { return path_; }
  int GetFileType() const { return fileType_; }
  int IsStream();
  int IsInputOpen();
  int IsOutputOpen();
  int IsSampleFormatFixed();
  int GetStreamHeaderBytes(uint8_t* buffer, int size);
  void GetLastErrorText(char* buffer, int size);

 private:
  int SetError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int DetectNetworkType();
  void TakeInfoText(const char* infoText);
  int WriteHeader(const T_ChunkInfo* firstBlock);
  int ReadPluginBlocks(int options, int count, float* first, float* second);

  T_StreamInfoCallback infoCallback_;
  void* infoUserData_;
  int fileType_;
  int outChannels_;
  int outBytesPerPoint_;
  int64_t sendCounter_;
  int64_t pointCount_;  // read since InOpen or written since OutOpen
  int lastGpsCount_;    // last GpsUpdateCount written to the side file
  double nominalRate_;
  double runningRate_;
  double positionInterval_;  // the side file is written only while it is not 0
  long double runningUtc_;   // of the next point to be read
  double runningSeconds_;
  double recordingStart_;
  char errorText_[84];
  char comment_[81];
  char path_[512];
  char streamLog_[256];
  int streamLogSet_;
  int headerToWrite_;
  int outOptions_;
  C_WaveIO wave_;
  C_AudioTextIO text_;
  C_VorbisFileIO vorbis_;
  C_WPH_IO_Plugin plugin_;
  T_AuxFile aux_;  // aux_.current.info is the stored block record of the file
};
