// The audio file and stream facade.
#include "analyser/streams/files/any_audio_file_io.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analyser/signal/chunk_info_text.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/streams/files/standard_rates.h"
#include "analyser/streams/net/stream_byte_source.h"
#include "analyser/streams/net/stream_type.h"

namespace {

// Bounds both the text InOpen receives from a wave file and the one WriteHeader builds, terminator
// included.
constexpr int kInfoTextSize = 1024;
constexpr int kTimeout = 2000;  // ms to connect a URL whose type is to be found

// The groups tested by IsWaveType, IsStreamType and IsPluginType do not overlap, so a method that
// tests them in turn reaches at most one of the readers wave_, vorbis_ and plugin_. A new type
// must be added to exactly one group.
bool IsWaveType(int type) {
  return type == AUDIO_FILE_TYPE_RAW || type == AUDIO_FILE_TYPE_WAVE ||
         type == AUDIO_FILE_TYPE_SETI;
}
// The format set before any file was opened is the one a headerless file will be read with.
bool TakesWaveFormat(int type) { return IsWaveType(type) || type == AUDIO_FILE_TYPE_NONE; }
bool IsStreamType(int type) {
  return type == AUDIO_FILE_TYPE_OGG || type == AUDIO_FILE_TYPE_UNCOMPRESSED ||
         type == AUDIO_FILE_TYPE_VT_BLOCKS;
}
// Both types are read through plugin_. OutOpen has no branch for them, so they serve for input
// only.
bool IsPluginType(int type) {
  return type == AUDIO_FILE_TYPE_PLUGIN || type == AUDIO_FILE_TYPE_MP3;
}

}  // namespace

C_AnyAudioFileIO::C_AnyAudioFileIO()
    : infoCallback_(nullptr),
      infoUserData_(nullptr),
      fileType_(AUDIO_FILE_TYPE_NONE),
      outChannels_(0),
      outBytesPerPoint_(0),
      sendCounter_(0),
      pointCount_(0),
      lastGpsCount_(-1),
      nominalRate_(0.0),
      runningRate_(0.0),
      positionInterval_(0.0),
      runningUtc_(0.0L),
      runningSeconds_(0.0),
      recordingStart_(0.0),
      errorText_{},
      comment_{},
      path_{},
      streamLog_{},
      streamLogSet_(0),
      headerToWrite_(0),
      outOptions_(0) {
  std::memset(&aux_, 0, sizeof aux_);
  // The clear leaves the handle at 0, which could pass for an open file; -1 has to be in place
  // before anything asks QFile_IsOpen.
  aux_.file.handle = -1;
  T_ChunkInfo initial;
  ChunkInfo_Init(&initial);
  AuxFile_Reset(&aux_, &initial);
}

C_AnyAudioFileIO::~C_AnyAudioFileIO() { Shutdown(); }

// Files are closed before vorbis_ itself is shut down. The destructor calls this too, so both
// steps run again after an explicit call.
void C_AnyAudioFileIO::Shutdown() {
  CloseFile(nullptr);
  vorbis_.Shutdown();
}

// Always returns 0, so a failing method can set the text and leave in one statement. Text from
// elsewhere has to be passed through "%s", or its percent signs would be taken as format codes.
// The message is cut to the buffer and stays until the next InOpen or OutOpen.
int C_AnyAudioFileIO::SetError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(errorText_, sizeof errorText_, format, arguments);
  va_end(arguments);
  return 0;
}

void C_AnyAudioFileIO::SetInfoCallback(T_StreamInfoCallback callback, void* userData) {
  infoCallback_ = callback;
  infoUserData_ = userData;
  vorbis_.SetInfoCallback(callback, userData);
}

void C_AnyAudioFileIO::SetStreamLogFile(const char* name) {
  // The flag is kept beside the name so that InOpen can hand vorbis_ a null again, rather than an
  // empty name, when no log is wanted.
  streamLogSet_ = name != nullptr;
  SafeStrCopy(streamLog_, name != nullptr ? name : "", sizeof streamLog_);
  vorbis_.SetStreamLogFile(name);
}

int C_AnyAudioFileIO::GetStreamInfo(T_StreamLogInfo* info) {
  return vorbis_.GetStreamLogInfo(info);
}

int C_AnyAudioFileIO::GetStreamState() {
  return IsStreamType(fileType_) ? vorbis_.GetConnectionState() : 0;
}

int C_AnyAudioFileIO::GetStreamBitRate() {
  return IsStreamType(fileType_) ? vorbis_.GetBitrate() : 0;
}

int64_t C_AnyAudioFileIO::GetNrSamplesSent() {
  return IsStreamType(fileType_) ? vorbis_.GetNrSamplesWritten() : sendCounter_;
}

// Connects only to learn the content type and closes again; InOpen then opens the same URL through
// the chosen reader. Gives AUDIO_FILE_TYPE_NETWORK when the connection fails and
// AUDIO_FILE_TYPE_NONE, with an error text, when the content type is not known.
int C_AnyAudioFileIO::DetectNetworkType() {
  T_StreamByteSource source;
  if (StreamSource_OpenUrl(path_, kTimeout, &source) < 0) return AUDIO_FILE_TYPE_NETWORK;
  const int type = INET_GetStreamTypeFromMIME(source.contentType, AUDIO_FILE_TYPE_NONE);
  // An unknown type does not return here, because the connection that was opened still has to be
  // closed below.
  if (type == AUDIO_FILE_TYPE_NONE)
    SetError("Cannot guess file type from \"%s\"", source.contentType);
  char reason[80];
  std::snprintf(reason, sizeof reason, "after type detection ('%s')", INET_StreamTypeToMIME(type));
  if (source.close != nullptr) source.close(source.context, reason);
  return type;
}

// Finds the type, opens the one reader for it, takes over that reader's rate and start time, lets
// the file's info text override them and opens the side file last. Each step relies on the one
// before. Returns 1 on success and 0 on failure.
int C_AnyAudioFileIO::InOpen(const char* path, int typeHint, int openParameter, char* infoText,
                             int infoSize) {
  // Closing comes before aux_ is reset, since CloseFile needs the old handle to close a side file
  // that is still open.
  CloseFile("before re-opening");
  errorText_[0] = '\0';
  T_ChunkInfo initial;
  ChunkInfo_Init(&initial);
  AuxFile_Reset(&aux_, &initial);
  pointCount_ = 0;
  runningSeconds_ = 0.0;
  if (infoText != nullptr && infoSize > 0) infoText[0] = '\0';
  SafeStrCopy(path_, path != nullptr ? path : "", sizeof path_);
  fileType_ = INET_GetStreamTypeFromName(path_, typeHint);
  if (fileType_ == AUDIO_FILE_TYPE_NETWORK) fileType_ = DetectNetworkType();

  char info[kInfoTextSize] = "";
  int ok = 0;
  double readerRate = 0.0, readerStart = 0.0;
  // This relies on the numeric order of the type constants: everything above AUDIO_FILE_TYPE_MP3
  // has no reader. An error already set by DetectNetworkType is kept, being more exact.
  if (fileType_ > AUDIO_FILE_TYPE_MP3) {
    if (errorText_[0] == '\0') SetError("unsupported audio file format");
    return 0;
  }
  if (fileType_ == AUDIO_FILE_TYPE_NONE) return 0;
  if (IsStreamType(fileType_)) {
    // One reader serves all three stream types, so it is told which one to expect before it opens
    // the path.
    vorbis_.SetParameterByID(1, fileType_);
    vorbis_.SetStreamLogFile(streamLogSet_ ? streamLog_ : nullptr);
    ok = vorbis_.InOpen(path_, openParameter);
    readerRate = vorbis_.GetSampleRate();
    readerStart = vorbis_.GetRecordingStartTime();
  } else if (fileType_ == AUDIO_FILE_TYPE_TEXT) {
    ok = text_.InOpen(path_);
    readerRate = text_.GetSampleRate();
    readerStart = text_.GetRecordingStartTime();
  } else if (IsPluginType(fileType_)) {
    // This reader reports no start time, so readerStart stays 0 for plug-in files.
    if (!plugin_.InOpen(path_)) {
      return SetError("%s", plugin_.PluginNotEnabled() ? plugin_.GetLastErrorText()
                                                       : "Winamp-plugin host failed to open MP3");
    }
    ok = 1;
    readerRate = plugin_.GetSampleRate();
  } else {
    // Only this branch fills info; for the other types it stays empty and TakeInfoText is not
    // called.
    ok = wave_.OpenForReading(path_, fileType_, info, sizeof info);
    // This replaces the whole record, so the start time and precise rate are stored after it.
    if (ok) aux_.current.info = wave_.FileChunkInfo();
    readerRate = wave_.GetSampleRate();
    readerStart = wave_.GetRecordingStartTime();
  }
  if (infoText != nullptr && infoSize > 0) SafeStrCopy(infoText, info, infoSize);
  if (!ok) return 0;
  T_ChunkInfo& stored = aux_.current.info;
  nominalRate_ = runningRate_ = readerRate;
  runningUtc_ = readerStart;
  stored.UnixDateAndTime = readerStart;
  // Rate and time from the text take precedence over the reader's, so recordingStart_ is set only
  // afterwards.
  if (info[0] != '\0') TakeInfoText(info);
  recordingStart_ = static_cast<double>(runningUtc_);
  // A missing side file does not fail the open: the samples remain readable, InOpen returns 1 and
  // the error text names the file.
  if (aux_.expected && !AuxFile_OpenForReading(&aux_, path_)) {
    aux_.expected = 0;
    char name[512];
    AuxFileNameOf(path_, name, sizeof name);
    SetError("missing aux file: %s", name);
  }
  // Done last, so that current and ahead both begin with the rate that finally applies.
  stored.PrecSamplingRate = nominalRate_;
  aux_.ahead.info = stored;
  return 1;
}

// Needs fileType_ and the reader's rate and time to be set already: it overrides those values and
// passes the frequency offset on to the open reader.
void C_AnyAudioFileIO::TakeInfoText(const char* infoText) {
  T_ChunkInfo& stored = aux_.current.info;
  const double rateBefore = stored.PrecSamplingRate;
  const long double timeBefore = stored.UnixDateAndTime;
  // Zero marks "not given": whichever of the two fields is still 0 after parsing gets its earlier
  // value back.
  stored.PrecSamplingRate = 0.0;
  stored.UnixDateAndTime = 0.0L;
  const char* cursor = infoText;
  ChunkInfo_FromText(&cursor, &stored);
  if (stored.PrecSamplingRate > 0.0) {
    nominalRate_ = runningRate_ = stored.PrecSamplingRate;
  } else {
    stored.PrecSamplingRate = rateBefore;
  }
  if (static_cast<long double>(stored.UnixDateAndTime) > 0.0L) {
    runningUtc_ = stored.UnixDateAndTime;
  } else {
    stored.UnixDateAndTime = timeBefore;
  }
  // Also runs when the text names no frequency; the value then is whatever the record already
  // held.
  SetFrequencyOffset(stored.RadioFrequency);
  // The record describes the start of the file. ReadSampleBlocks advances it by pointCount_ minus
  // this index, so another value would shift every block.
  stored.SampleIndex = 0;
  // The marker is 9 characters long, so marker[9] is the character after the equals sign: "
  // auxfile=1" asks for a side file, " auxfile=0" does not. If the text ends there, the terminator
  // is read and nothing is set.
  if (const char* marker = std::strstr(infoText, " auxfile=");
      marker != nullptr && marker[9] == '1') {
    aux_.expected = 1;
  }
}

// Fills the block's record first, from a side-file entry or by advancing the stored one, then lets
// the reader deliver samples, corrects the record and finally moves the position. Returns the
// number of values per array, which in pair mode is twice the number of points. A record passed in
// must be initialised, because its SizeOfStruct is read.
int C_AnyAudioFileIO::ReadSampleBlocks(int options, int count, float* first, float* second,
                                       T_ChunkInfo* info, char* text, int textSize) {
  T_ChunkInfo local;
  ChunkInfo_Init(&local);
  T_ChunkInfo* out = info != nullptr ? info : &local;
  if (out->SizeOfStruct == 0 || out->SizeOfStruct > CHUNK_INFO_SIZE)
    out->SizeOfStruct = CHUNK_INFO_SIZE;
  if (text != nullptr && textSize > 0) text[0] = '\0';
  // The lookup uses the position of the block's first point, so it has to come before pointCount_
  // moves on.
  const T_AuxEntry* entry = AuxFile_FindEntry(&aux_, static_cast<uint64_t>(pointCount_));
  if (entry != nullptr) {
    ChunkInfo_Copy(&entry->info, out, static_cast<int>(out->SizeOfStruct));
    if (text != nullptr && textSize > 0) SafeStrCopy(text, entry->text, textSize);
  } else {
    const T_ChunkInfo& stored = aux_.current.info;
    ChunkInfo_Copy(&stored, out, static_cast<int>(out->SizeOfStruct));
    // With a stored index of 0 and 4096 points already read, the copy is moved on by 4096 points;
    // the stored record itself stays at the start.
    ChunkInfo_Advance(out, static_cast<double>(pointCount_ - stored.SampleIndex), out);
  }
  if (entry != nullptr || QFile_IsOpen(&aux_.file)) {
    // Records of side-file lines carry the line's sample number, not a time for it.
    out->StreamTime = runningSeconds_;
    out->UnixDateAndTime = runningUtc_;
  }
  int result = 0;
  bool pairs = false;
  if (IsStreamType(fileType_)) {
    result = vorbis_.ReadSampleBlocks(count, first, second, out);
  } else if (fileType_ == AUDIO_FILE_TYPE_TEXT) {
    result = text_.ReadSampleBlocks(options, count, first, second);
  } else if (IsWaveType(fileType_)) {
    pairs = (options & WAVE_READ_PAIRS) && wave_.GetNrChannels() > 1;
    result = wave_.ReadSampleBlocks(options, count, first, second, out);
  } else if (IsPluginType(fileType_)) {
    // This must be the same condition as in ReadPluginBlocks, or the returned values would be
    // converted to the wrong number of points.
    pairs = (options & WAVE_READ_PAIRS) && plugin_.GetNrChannels() > 1;
    result = ReadPluginBlocks(options, count, first, second);
  }
  if (entry != nullptr) {
    // The readers put the file's own position and rate into the record; the side file's line
    // for this block is newer.
    constexpr size_t gpsStart = offsetof(T_ChunkInfo, GpsUpdateCount);
    // Copies everything from GpsUpdateCount to the end of the struct in one go, so the order of
    // fields in T_ChunkInfo decides which source wins. A field moved across that boundary changes
    // sides without any error.
    std::memcpy(reinterpret_cast<uint8_t*>(out) + gpsStart,
                reinterpret_cast<const uint8_t*>(&entry->info) + gpsStart, sizeof *out - gpsStart);
    if (entry->info.PrecSamplingRate > 0.0) out->PrecSamplingRate = entry->info.PrecSamplingRate;
    out->RadioFrequency = entry->info.RadioFrequency;
  }
  // A rate more than 10 percent off the running one is not believed. At 48000, a reported 44100
  // stays, while 0 or 96000 is replaced by 48000.
  if (runningRate_ > 0.0 &&
      (out->PrecSamplingRate < 0.9 * runningRate_ || out->PrecSamplingRate > 1.1 * runningRate_)) {
    out->PrecSamplingRate = runningRate_;
  }
  if (result > 0) {
    // 2048 values in pair mode are 1024 points, which at 48000 move both clocks on by about 0.0213
    // s. A result of 0 or below leaves the position alone and goes back to the caller.
    const int points = pairs ? result / 2 : result;
    pointCount_ += points;
    const double dt = runningRate_ > 0.0 ? points / runningRate_ : 0.0;
    runningSeconds_ += dt;
    runningUtc_ += dt;
  }
  return result;
}

// Checks the options, resets the counters and opens the writer. The facade's header step waits for
// the first WriteSamples call, which brings the record it is made from.
int C_AnyAudioFileIO::OutOpen(const char* path, int typeHint, int openMode, int options,
                              int bitsPerSample, int channels, const T_ChunkInfo* firstBlock,
                              double positionInterval, int separatorCode) {
  CloseFile(nullptr);
  errorText_[0] = '\0';
  if (firstBlock == nullptr) return SetError("missing chunk info");
  // Allows 1 to 8 channels and whole bytes of 8 to 64 bits, so 24 bits pass and 12 do not.
  if (channels < 1 || channels > 8 || bitsPerSample < 8 || bitsPerSample > 64 ||
      bitsPerSample % 8 != 0) {
    return SetError("output-options not supported");
  }
  headerToWrite_ = 1;
  outChannels_ = channels;
  // Two channels of 16 bits make 4 bytes per point.
  outBytesPerPoint_ = channels * ((bitsPerSample + 7) / 8);
  nominalRate_ = runningRate_ = firstBlock->PrecSamplingRate;
  // With -1 even a first block whose GPS count is 0 differs from the last one and gets its line in
  // the side file.
  lastGpsCount_ = -1;
  pointCount_ = 0;
  sendCounter_ = 0;
  positionInterval_ = positionInterval;
  aux_.separator = AuxFile_SeparatorOf(separatorCode);
  outOptions_ = options;
  SafeStrCopy(path_, path != nullptr ? path : "", sizeof path_);
  fileType_ = INET_GetStreamTypeFromName(path_, typeHint);
  if (IsWaveType(fileType_)) {
    return wave_.OutOpen(path_, fileType_, openMode, options, bitsPerSample, channels, firstBlock);
  }
  if (IsStreamType(fileType_)) {
    vorbis_.SetParameterByID(1, fileType_);
    // The encoder gets a rounded standard rate and the current time as start, while nominalRate_
    // keeps the precise rate of the first block.
    return vorbis_.OutOpen(path_, options, channels,
                           RoundToStandardAudioRate(firstBlock->PrecSamplingRate), 0.5f,
                           TIM_GetCurrentUnixDateAndTime());
  }
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) {
    return text_.OutOpen(path_, 1, bitsPerSample, channels,
                         static_cast<float>(firstBlock->PrecSamplingRate));
  }
  // Types without a writer end here with no error text set, so GetLastErrorText chooses its
  // wording from the type.
  return 0;
}

// Creates the side file when a position interval is set, the options ask for one and the stream
// type permits it. Only wave types receive the text; the others report 1.
int C_AnyAudioFileIO::WriteHeader(const T_ChunkInfo* firstBlock) {
  char text[kInfoTextSize];
  ChunkInfo_ToText(text, sizeof text, firstBlock);
  // The marker is added only after AuxFile_Create succeeded, so the header does not announce a
  // file that could not be made. Below 1000 characters, the 10 of the marker and the terminator
  // fit into the 1024 bytes.
  if (positionInterval_ > 0.0 && (outOptions_ & AUDIO_OUT_AUX_FILE) &&
      fileType_ != AUDIO_FILE_TYPE_UNCOMPRESSED && fileType_ != AUDIO_FILE_TYPE_VT_BLOCKS &&
      AuxFile_Create(&aux_, path_, comment_, aux_.separator) && std::strlen(text) < 1000) {
    SafeStrCat(text, " auxfile=1", sizeof text);
  }
  return IsWaveType(fileType_) ? wave_.WriteHeader(firstBlock, text) : 1;
}

int C_AnyAudioFileIO::WriteSamples(const float* samples, const T_ChunkInfo* info,
                                   const char* comment) {
  if (info == nullptr) return 0;
  // The header step has to run before the side-file test below, because it is what opens that
  // file.
  if (headerToWrite_) {
    WriteHeader(info);
    headerToWrite_ = 0;
  }
  // A line is written only when the GPS count has changed; blocks that repeat the last count add
  // none.
  if (info->GpsUpdateCount != lastGpsCount_ && positionInterval_ != 0.0 &&
      QFile_IsOpen(&aux_.file)) {
    // pointCount_ still is the index of the block's first point here: with blocks of 1024 points,
    // a line for the third block carries 2048.
    AuxFile_WriteDataLine(&aux_, static_cast<uint32_t>(pointCount_), info, nominalRate_, comment);
    lastGpsCount_ = info->GpsUpdateCount;
  }
  pointCount_ += info->NrSamplePoints;
  if (IsWaveType(fileType_)) return wave_.WriteSamples(samples, info);
  if (IsStreamType(fileType_)) return vorbis_.WriteSamples(samples, info);
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return text_.WriteSamples(samples, info);
  if (IsPluginType(fileType_) || fileType_ == AUDIO_FILE_TYPE_NONE) return 0;
  return -1;
}

// The text is used when WriteHeader creates the side file, so set it before the first
// WriteSamples. OutOpen does not clear it.
void C_AnyAudioFileIO::SetComment(const char* text) {
  SafeStrCopy(comment_, text != nullptr ? text : "", sizeof comment_);
}

// Closes every reader and writer whatever fileType_ says, so nothing stays open when the type
// changes. The result is nonzero if something was open.
int C_AnyAudioFileIO::CloseFile(const char* reason) {
  // Asked before closing, since afterwards wave_ and text_ could no longer tell.
  int closed =
      wave_.IsInputOpen() || wave_.IsOutputOpen() || text_.IsInputOpen() || text_.IsOutputOpen();
  closed |= plugin_.CloseFile();
  wave_.CloseFile();
  text_.CloseFile();
  closed |= vorbis_.CloseFile(reason);
  if (QFile_IsOpen(&aux_.file)) {
    AuxFile_Close(&aux_);
    closed = 1;
  }
  return closed;
}

int C_AnyAudioFileIO::GetParameterByID(int id) {
  if (IsWaveType(fileType_)) {
    // Id 22 is answered with -1 for wave and text files without asking their readers; the stream
    // and plug-in readers do get it.
    if (id == 22) return -1;
    return wave_.GetParameterByID(id);
  }
  if (IsStreamType(fileType_)) return vorbis_.GetParameterByID(id);
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return id == 22 ? -1 : text_.GetParameterByID(id);
  if (IsPluginType(fileType_)) return plugin_.GetParameterByID(id);
  return -1;
}

int C_AnyAudioFileIO::SetParameterByID(int id, int value) {
  // Id 1 is the file type. The old file is closed before the type changes, and the call then goes
  // on to the reader of the new type. Setting the type already in use leaves an open file alone.
  if (id == 1) {
    if (value != fileType_) CloseFile("to switch format");
    fileType_ = value;
  }
  if (IsWaveType(fileType_)) return wave_.SetParameterByID(id, value);
  if (IsStreamType(fileType_)) return vorbis_.SetParameterByID(id, value);
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return text_.SetParameterByID(id, value);
  return 0;
}

double C_AnyAudioFileIO::GetParameterDoubleByID(int id) {
  return IsStreamType(fileType_) ? vorbis_.GetDoubleParameterByID(id) : -1e20;
}

double C_AnyAudioFileIO::GetSampleRate() {
  if (IsWaveType(fileType_)) return wave_.GetSampleRate();
  if (IsStreamType(fileType_)) return vorbis_.GetSampleRate();
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return text_.GetSampleRate();
  if (IsPluginType(fileType_)) return plugin_.GetSampleRate();
  return 0.0;
}

// Before a type is known the rate is kept by wave_ for a later headerless file, yet GetSampleRate
// gives 0.0 until the type is set.
void C_AnyAudioFileIO::SetSampleRate(double rate) {
  if (TakesWaveFormat(fileType_)) wave_.SetSampleRate(rate);
  if (IsStreamType(fileType_)) vorbis_.SetSampleRate(rate);
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) text_.SetSampleRate(rate);
}

int C_AnyAudioFileIO::GetNrChannels() {
  if (IsWaveType(fileType_)) return wave_.GetNrChannels();
  if (IsStreamType(fileType_)) return vorbis_.GetNrChannels();
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return text_.GetNrChannels();
  if (IsPluginType(fileType_)) return plugin_.GetNrChannels();
  return 0;
}

void C_AnyAudioFileIO::SetNrChannels(int channels) {
  if (TakesWaveFormat(fileType_)) wave_.SetNrChannels(channels);
  if (IsStreamType(fileType_)) vorbis_.SetNrChannels(channels);
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) text_.SetNrChannels(channels);
}

int C_AnyAudioFileIO::GetBitsPerSample() {
  if (IsWaveType(fileType_)) return wave_.GetBitsPerSample();
  if (IsStreamType(fileType_)) return vorbis_.GetBitsPerSample();
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return text_.GetBitsPerSample();
  if (IsPluginType(fileType_)) return plugin_.GetBitsPerSample();
  return 0;
}

void C_AnyAudioFileIO::GetSampleFormat(int* bytesPerSample, int* dataTypeFlags) {
  // Cleared first, so text files and unknown types report 0 for both. Either pointer may be null
  // here.
  if (bytesPerSample != nullptr) *bytesPerSample = 0;
  if (dataTypeFlags != nullptr) *dataTypeFlags = 0;
  if (IsWaveType(fileType_)) wave_.GetSampleFormat(bytesPerSample, dataTypeFlags);
  if (IsStreamType(fileType_)) vorbis_.GetSampleFormat(bytesPerSample, dataTypeFlags);
  if (IsPluginType(fileType_)) plugin_.GetSampleFormat(bytesPerSample, dataTypeFlags);
}

// Stream, text and plug-in types ignore this call.
void C_AnyAudioFileIO::SetSampleFormat(int bytesPerSample, int dataTypeFlags) {
  if (TakesWaveFormat(fileType_)) wave_.SetSampleFormat(bytesPerSample, dataTypeFlags);
}

double C_AnyAudioFileIO::GetFrequencyOffset() {
  if (IsWaveType(fileType_)) return wave_.GetFrequencyOffset();
  if (IsStreamType(fileType_)) return vorbis_.GetFrequencyOffset();
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return text_.GetFrequencyOffset();
  return 0.0;
}

void C_AnyAudioFileIO::SetFrequencyOffset(double hz) {
  if (IsWaveType(fileType_)) wave_.SetFrequencyOffset(hz);
  if (IsStreamType(fileType_)) vorbis_.SetFrequencyOffset(hz);
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) text_.SetFrequencyOffset(hz);
}

// 96000 points at a nominal rate of 48000 give 2.0 s. The position counts points handled since the
// last open, for reading and writing alike; without a rate the result is 0.
double C_AnyAudioFileIO::GetCurrentTimeInFile() const {
  return nominalRate_ > 0.0 ? static_cast<double>(pointCount_) / nominalRate_ : 0.0;
}

void C_AnyAudioFileIO::SetRecordingStartTime(double unixSeconds) {
  T_ChunkInfo& stored = aux_.current.info;
  stored.UnixDateAndTime = unixSeconds;
  // A time of 0 or below is stored without marking it as valid.
  if (unixSeconds > 0.0) stored.ValidityFlags |= CHUNK_INFO_TIME_VALID | CHUNK_INFO_TIME_PRECISE;
  recordingStart_ = unixSeconds;
  if (IsWaveType(fileType_)) wave_.SetRecordingStartTime(unixSeconds);
  if (IsStreamType(fileType_)) vorbis_.SetRecordingStartTime(unixSeconds);
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) text_.SetRecordingStartTime(unixSeconds);
}

void C_AnyAudioFileIO::GetFileName(char* buffer, int size) const {
  if (buffer != nullptr && size > 0) SafeStrCopy(buffer, path_, size);
}

int C_AnyAudioFileIO::IsStream() {
  const char* scheme = std::strstr(path_, "://");
  // Fewer than 6 characters may stand before "://": "http" (4) and "https" (5) count as streams
  // whatever the type, while a match further into a path does not.
  if (scheme != nullptr && scheme - path_ < 6) return 1;
  return IsStreamType(fileType_) ? vorbis_.IsStream() : 0;
}

int C_AnyAudioFileIO::IsInputOpen() {
  if (IsWaveType(fileType_)) return wave_.IsInputOpen();
  if (IsStreamType(fileType_)) return vorbis_.IsInputOpen();
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return text_.IsInputOpen();
  return 0;
}

int C_AnyAudioFileIO::IsOutputOpen() {
  if (IsWaveType(fileType_)) return wave_.IsOutputOpen();
  if (IsStreamType(fileType_)) return vorbis_.IsOutputOpen();
  if (fileType_ == AUDIO_FILE_TYPE_TEXT) return text_.IsOutputOpen();
  return 0;
}

int C_AnyAudioFileIO::IsSampleFormatFixed() {
  if (IsStreamType(fileType_) || fileType_ == AUDIO_FILE_TYPE_TEXT ||
      fileType_ == AUDIO_FILE_TYPE_PLUGIN) {
    return 1;
  }
  return IsWaveType(fileType_) ? wave_.IsSampleFormatFixed() : 0;
}

int C_AnyAudioFileIO::GetStreamHeaderBytes(uint8_t* buffer, int size) {
  return IsStreamType(fileType_) ? vorbis_.GetFirstReceivedBytes(buffer, size) : 0;
}

void C_AnyAudioFileIO::GetLastErrorText(char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  const char* text = "unsupported file format";
  // The facade's own message goes first, because it may concern a failure the reader knows nothing
  // about, such as a missing side file.
  if (errorText_[0] != '\0') {
    text = errorText_;
  } else if (fileType_ == AUDIO_FILE_TYPE_NONE) {
    text = "unknown file format";
  } else if (IsWaveType(fileType_)) {
    text = wave_.GetLastErrorText();
  } else if (IsStreamType(fileType_)) {
    text = vorbis_.GetLastErrorText();
  } else if (fileType_ == AUDIO_FILE_TYPE_TEXT) {
    text = text_.GetLastErrorText();
  }
  SafeStrCopy(buffer, text, size);
}

// The plug-in's PCM (8-bit offset or 16-bit little-endian) into one or two arrays: the first
// channel read (options bits 0..3 when below the channel count) and the next; in pair mode two
// channels interleaved per array. Values per array, 0 while the plug-in decodes, -1 at the end.
int C_AnyAudioFileIO::ReadPluginBlocks(int options, int count, float* first, float* second) {
  const int channels = std::max(plugin_.GetNrChannels(), 1);
  const int bits = plugin_.GetBitsPerSample();
  if (bits != 8 && bits != 16) return -1;
  // Two channels of 16 bits give (32 + 7) / 8 = 4 bytes per point.
  const int bytesPerPoint = (channels * bits + 7) / 8;
  const bool pairs = (options & WAVE_READ_PAIRS) && channels > 1;
  // In pair mode count is the number of values per array, two for each point, so 2048 values need
  // 1024 points.
  const int points = pairs ? count / 2 : count;
  if (points <= 0 || first == nullptr) return 0;
  std::vector<uint8_t> raw(static_cast<size_t>(points) * bytesPerPoint);
  const int got = plugin_.ReadRawBytes(raw.data(), static_cast<int>(raw.size()));
  if (got <= 0) return got;
  // Only whole points are converted; bytes of an incomplete last point are dropped.
  const int n = got / bytesPerPoint;
  // With two channels, a selection of 1 takes the second channel and a selection of 3 falls back
  // to the first.
  const int chosen = (options & 0x0F) < channels ? (options & 0x0F) : 0;
  auto value = [&](int point, int channel) -> float {
    const uint8_t* p = raw.data() + static_cast<size_t>(point) * bytesPerPoint;
    // Byte 127 is silence: 0 becomes about -1.0 and 255 about 1.008.
    if (bits == 8) return static_cast<float>((p[channel] - 127) * 0.007874016);
    // Joining the bytes by hand keeps the result independent of the host's byte order; the cast
    // restores the sign, so FF FF becomes -1.
    const int16_t v = static_cast<int16_t>(p[2 * channel] | (p[2 * channel + 1] << 8));
    return static_cast<float>(v * (1.0 / 32767));
  };
  for (int i = 0; i < n; ++i) {
    if (pairs) {
      first[2 * i] = value(i, 0);
      first[2 * i + 1] = value(i, 1);
      // The second array needs channels 2 and 3, so with fewer than four channels it is left
      // untouched.
      if (second != nullptr && channels > 3) {
        second[2 * i] = value(i, 2);
        second[2 * i + 1] = value(i, 3);
      }
    } else {
      first[i] = value(i, chosen);
      // When the chosen channel is the last one, second keeps its old content.
      if (second != nullptr && chosen + 1 < channels) second[i] = value(i, chosen + 1);
    }
  }
  return pairs ? 2 * n : n;
}
