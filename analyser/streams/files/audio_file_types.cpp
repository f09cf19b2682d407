// File-type and sample-type names.
#include "analyser/streams/files/audio_file_types.h"

namespace {

struct T_TypeTexts {
  int type;
  const char* filter;
  const char* extension;
};

// The first row also serves codes that have no row, such as 5, so it has to stay first.
constexpr T_TypeTexts kTypeTexts[] = {
    {0, "Unknown / binary (*.bin)|*.bin", "bin"},
    {1, "Raw audio files (*.raw)|*.raw", "bin"},
    {2, "Wave Files (*.wav)|*.wav", "wav"},
    {3, "Ogg Vorbis audio (*.ogg)|*.ogg", "ogg"},
    {4, "Audio samples as text (*.txt)|*.txt", "txt"},
    {6, "SETI 8-bit raw I/Q (*.dat)|*.dat", "dat"},
    {7, "Non-compressed stream logs (*.dat)|*.dat", "dat"},
    {8, "VLF-RX streams with VT_BLOCKs (*.vlfrx)|*.vlfrx", "vlfrx"},
    {9, "MP3 compressed audio (*.mp3)|*.mp3", "mp3"},
};

}  // namespace

// The texts are string constants: the caller must not free them, and they stay valid for the whole
// run.
const char* C_AnyAudioFile_GetTypeNameAndFilter(int type, const char** filter,
                                                const char** extension) {
  const T_TypeTexts* found = &kTypeTexts[0];
  for (const T_TypeTexts& entry : kTypeTexts) {
    if (entry.type == type) found = &entry;
  }
  if (filter != nullptr) *filter = found->filter;
  if (extension != nullptr) *extension = found->extension;
  return found->filter;
}

const char* SampleTypeToString(int bytesPerSample, int dataTypeFlags) {
  switch (bytesPerSample | (dataTypeFlags << 4)) {
    case 1:
      return "int8";
    case 2:
      return "int16";
    case 3:
      return "int24";
    case 4:
      return "int32";
    case 8:
      return "int64";
    case 17:
      return "uns8";
    case 18:
      return "uns16";
    case 19:
      return "uns24";
    case 20:
      return "uns32";
    case 24:
      return "uns64";
    case 36:
      return "float32";
    case 40:
      return "float64";
    default:
      return "???";
  }
}
