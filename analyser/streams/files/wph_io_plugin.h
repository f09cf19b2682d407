// C_WPH_IO_Plugin: an audio file decoded by an input plug-in (file types 5 and 9), read as the
// PCM bytes that the plug-in's thread puts into the host's ring (wph_host.h).
#pragma once

#include <cstdint>

struct T_WphPlugin;

class C_WPH_IO_Plugin {
 public:
  C_WPH_IO_Plugin() = default;
  virtual ~C_WPH_IO_Plugin();

  // Starts the plug-in for the file; 1 once it announced the PCM format (within 2 s), else 0.
  int InOpen(const char* fileName);
  // Whole frames of PCM, at most `count` bytes: the bytes given, 0 while the plug-in still
  // decodes, -1 once it stopped and every byte was taken (or when nothing is open).
  int ReadRawBytes(uint8_t* buffer, int count);
  // Stops the plug-in; 1 when something was open.
  int CloseFile();

  double GetSampleRate() const { return sampleRate_; }
  int GetNrChannels() const { return channels_; }
  int GetBitsPerSample() const { return bitsPerSample_; }
  void GetSampleFormat(int* bytes, int* flags) const;
  double GetCurrentTimeInFile() const;
  double GetRecordingStartTime() const { return 0.0; }
  const char* GetFileName() const { return fileName_; }
  const char* GetLastErrorText() const { return errorText_; }
  // The last open failed because the plug-in for the file is there but not enabled; the error
  // text then names it and the setting that enables it.
  bool PluginNotEnabled() const { return pluginNotEnabled_; }
  int GetParameterByID(int id) const;
  double GetParameterDoubleByID(int) const { return -1e20; }
  int SetParameterByID(int id, int) { return id == 3 ? 1 : 0; }
  int IsInputOpen() const { return inputOpen_; }

 private:
  int BytesPerFrame() const;

  int inputOpen_ = 0;
  int outputOpen_ = 0;  // never set: the host writes nothing through plug-ins
  char errorText_[256] = "";
  bool pluginNotEnabled_ = false;
  char fileName_[256] = "";
  double sampleRate_ = 44100.0;
  int channels_ = 1;
  int bitsPerSample_ = 16;
  int64_t pointsRead_ = 0;
  int64_t totalPoints_ = 0;
  T_WphPlugin* plugin_ = nullptr;
};
