// The texts of the web-stream input panel: received bytes as text or a hex dump, the status of
// the analysed stream, the stream-log extension that follows the stream's type, the format list,
// and stream addresses without their credentials.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class C_AnyAudioFileIO;

inline constexpr int WEBSTREAM_FORMATS = 6;
extern const char* const Webstream_FormatTexts[WEBSTREAM_FORMATS];

// The list item of a stored file type (a raw stream shows its 16-bit item for a raw sample size
// of 2, else the 32-bit float item); the file type of an item.
int Webstream_FormatItem(int fileType, int rawSampleSize);
int Webstream_FileTypeOfItem(int item);

// The received bytes as the log shows them: text lines, or a hex dump when more than
// (count + 19) / 20 bytes are neither printable nor TAB, CR or LF (*hex is then true).
std::vector<std::string> Webstream_ReceivedLines(const uint8_t* bytes, int count, bool* hex);

// "Status: ..." of the analysed stream; `stopRequested` after "Stop".
std::string Webstream_StatusText(C_AnyAudioFileIO& stream, bool stopRequested);

// The log name with the extension of the stream type (3 ".ogg", 7 ".dat", 8 ".vlfrx") when the
// name has one of another type; true when it changed.
bool Webstream_AdaptLogExtension(char* logName, int size, int streamType);

// The address without "user:password@" (what history and log may keep).
std::string Webstream_WithoutCredentials(const std::string& url);
