// Names of audio file types and sample data types, as file dialogs and logs show them.
#pragma once

// Data-type flags of headerless sample files.
inline constexpr int SAMPLE_TYPE_UNSIGNED = 1;
inline constexpr int SAMPLE_TYPE_FLOAT = 2;
inline constexpr int SAMPLE_TYPE_BIG_ENDIAN = 4;

// The file-dialog text ("Wave Files (*.wav)|*.wav") of a file type, also stored in `filter`
// when given, and its default extension in `extension` when given; unknown codes give the texts
// of code 0.
const char* C_AnyAudioFile_GetTypeNameAndFilter(int type, const char** filter,
                                                const char** extension);

// "int16", "uns8", "float32" ... for bytes per sample and data-type flags (0 signed, 1 unsigned,
// 2 floating point); "???" for other combinations.
const char* SampleTypeToString(int bytesPerSample, int dataTypeFlags);
