// CSpectrumBuffer: the recent history of spectrum lines, for redrawing and scrolling the
// waterfall, the buffer preview, replay, export and the web pages. Every stored T_SPECTRUM gets a
// 64-bit running index. The newest records live in a byte ring in RAM; optionally every record is
// also appended to the spectrum buffer file, a fixed-size file that wraps around behind its header
// and survives a restart (its running indices continue). Readers ask by index (RAM first, then
// the file) or search by time.
//
// Threads: the GUI thread stores. Every operation takes the buffer's lock, so a copy taken by
// GetSpectrum or a search by FindIndexByTime is whole from any thread, and the counters are
// published with release/acquire. The pointers that FindSpectrumByTime and GetNextSpectrum give
// point into the ring and stay valid only until the next AddSpectrum: only the storing thread may
// use them.
//
// The file is opened for reading and writing under an exclusive flock, so a second instance
// cannot write into it at the same time. A record reaches the file with its front magic word
// written last, so a record cut short by a crash never passes for a whole one.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "analyser/spectrum/spectrum_buffer_file_header.h"
#include "analyser/spectrum/spectrum_record.h"

inline constexpr int64_t SPEC_BUFFER_MIN_RAM = 0x500000;    // 5 MiB
inline constexpr int64_t SPEC_BUFFER_MAX_RAM = 0x40000000;  // 1 GiB
inline constexpr int SPEC_BUFFER_MIN_POINTERS = 10;
inline constexpr int SPEC_BUFFER_MAX_POINTERS = 10000;
inline constexpr int SPEC_BUFFER_LOOKUP_DEFAULT = 0x10000;  // entries of a table made on demand
inline constexpr int SPEC_BUFFER_LOOKUP_MINIMUM = 0x8000;
// The file's offsets are 32-bit fields of its header, so it cannot grow beyond this.
inline constexpr int64_t SPEC_BUFFER_MAX_FILE_SIZE = 0xFFFFFFFF;

// One known record of the file, kept sorted by running index for binary search.
struct T_SpecBufferLookupEntry {
  int64_t llIndex;       // running index
  int64_t llFileOffset;  // where the record starts in the file
};

class CSpectrumBuffer {
 public:
  CSpectrumBuffer();
  virtual ~CSpectrumBuffer();
  CSpectrumBuffer(const CSpectrumBuffer&) = delete;
  CSpectrumBuffer& operator=(const CSpectrumBuffer&) = delete;

  // ---- Sizing ----
  // Sizes the RAM ring (5 MiB .. 1 GiB, at least two records of `maxBins` bins of the type), the
  // pointer table (10 .. 10000 records) and, with a file name, opens the file (a new one when
  // `createNew` is set; else an existing one of this program, of the same maximum size and with
  // a next index that is not negative is re-used). Indices restart at 0, and the RAM forgets what
  // it held, unless a re-used file continues them. 1 when a pointer table exists afterwards.
  int Allocate(int64_t ramBytes, const char* fileName, int dataType, int maxBins,
               int64_t maxFileBytes, int createNew);
  // Closes the file and frees every table, the ring and the work record.
  void Free();
  // Restarts the running indices at 0 and empties the RAM; stored bytes stay. Gives 1.
  int Clear();

  // ---- Storing and reading ----
  // Stores a copy of a valid record (nothing when it is larger than the ring); the caller keeps
  // its record, whose llRunningIndex is set to the index given.
  void AddSpectrum(T_SPECTRUM* spectrum);
  // Copies the record of the index (0 .. next index - 1) into the valid record at *holder, which
  // may be replaced by a larger one: 1 when found in RAM or in the file.
  int GetSpectrum(int64_t index, T_SPECTRUM** holder);
  // The record of data type 1..5 at or after *index in RAM (text labels are passed), index moved
  // behind it; null at a record of type 0 or when there is none (yet).
  T_SPECTRUM* GetNextSpectrum(int64_t* index);

  // ---- Searching by time ----
  // Binary search of the RAM: the record of that time, else usually its earlier neighbour; null
  // when the RAM holds fewer than two spectra or the last record looked at is not in RAM.
  T_SPECTRUM* FindSpectrumByTime(double unixTime);
  // Binary search of RAM and file: the running index of that time or of a neighbour.
  int64_t FindIndexByTime(double unixTime);

  // ---- Counters and figures ----
  int64_t GetLatestIndex() const;  // next index - 1; -1 when nothing is stored
  int64_t GetHeadIndex() const;    // newest spectrum of data type 1..5
  void SetHeadIndex(int64_t index);
  int64_t GetOldestIndex();   // head index - (RAM count - 1), not below 0
  int GetFirstRamIndex();     // low 32 bits of next index - RAM count
  int64_t GetCapacity();      // records the file (or else the pointer table) holds
  int64_t GetNumAvailable();  // records that can be read by index
  int GetLayoutCode();        // 1, 2 or 4 channels delivered in turn
  int GetMemoryUsageKB();
  uint32_t GetMaxFileSize();       // dwMaxFileSize of the header
  const char* GetLastErrorText();  // the last file error, "" when none

  // ---- The file ----
  int OpenFile(const char* fileName, int createNew);  // 0 when it cannot be opened
  void CloseFile();                                   // writes a changed header first
  void FlushFile();  // close and re-open: the header on disk is current
  int WriteFileHeader();
  int SeekFile(int64_t offset);  // 1, or 0 beyond the end of the file or on failure

  // ---- The lookup table of file offsets ----
  void InitLookupTable(int minimumCapacity);
  void FreeLookupTable();
  // Lower bound of the index: 1 when the entry at *position holds it.
  int FindInLookupTable(int64_t index, int* position);
  void SetLookupEntry(int64_t index, int64_t offset);
  // 1 with the file offset of the index when it is known or found by one scan of the file.
  int GetFileOffsetOfIndex(int64_t index, int64_t* offset);
  // Reads record headers from *offset on until the wanted index is met (1, *offset at it), the
  // end of the data or a torn record (0). Every record met enters the lookup table.
  int ScanFile(int64_t wantedIndex, int64_t* offset, T_SPECTRUM* headerScratch);

  friend int ReadSpectrumFromFile(CSpectrumBuffer* buffer, int64_t index, T_SPECTRUM** holder);
  friend int WriteSpectrumToFile(CSpectrumBuffer* buffer, T_SPECTRUM* spectrum);

 private:
  void DropOverlappingPointers(int64_t first, int64_t last);
  void DropOldestPointer();
  int RamPositionOfIndex(int64_t index);
  T_SPECTRUM* RamRecordAt(int64_t index);
  bool ReadAt(int64_t offset, void* destination, int64_t count);
  bool WriteRecordAt(int64_t offset, const T_SPECTRUM* spectrum);
  void SetFileError(int code, const char* text);
  void ReuseFileHeader();
  bool ResumeScanBehind(int64_t* offset, T_SPECTRUM* scratch);
  bool EnsureLookupRoom();
  void MergeLookupEntries(std::vector<T_SpecBufferLookupEntry>* met);
  void DropStaleLookupEntries(int64_t first, int64_t end, int64_t index);
  int64_t LookupLimit() const;
  void FillIndexSamples();

  mutable std::recursive_mutex m_mutex;
  std::atomic<int64_t> m_llNextIndex{0};  // index of the next record stored
  std::atomic<int64_t> m_llHeadIndex{0};  // newest spectrum of data type 1..5
  int m_iLastErrorCode = 0;               // program code (ErrorCodeToText) of the last failure
  char m_szLastErrorText[84] = {};
  T_SPECTRUM* m_pWorkSpectrum = nullptr;  // scratch record of FindIndexByTime
  int32_t m_iChannelHistory[3] = {};      // iChannel of the last three spectra, by index mod 3

  T_SPECTRUM** m_ppPointers = nullptr;  // records in the ring, oldest first ("SpecPtrs")
  int m_iPointerTableLength = 0;
  int m_iRamCount = 0;
  uint8_t* m_pRing = nullptr;  // the ring ("SpecBuff")
  int64_t m_llRingSize = 0;
  int64_t m_llRingWriteOffset = 0;

  char m_szFileName[1024] = {};  // empty = no file
  int m_iFileHandle = -1;
  int64_t m_llFilePos = 0;               // the descriptor's position, to skip needless seeks
  int64_t m_llWritePos = 0;              // where the next record goes
  int64_t m_llFileSize = 0;              // the largest end of data known in the file
  int64_t m_llMaxFileSize = 0;           // the configured maximum, bytes
  T_SpecBufferFileHeader m_Header = {};  // copy of the file's header
  int m_iHeaderChanged = 0;

  T_SpecBufferLookupEntry* m_pLookup = nullptr;  // "SBufLUT"
  int m_iLookupCapacity = 0;
  int m_iLookupStart = 0;  // first entry in use
  int m_iLookupCount = 0;
  int m_iFileCapacity = 0;             // records of the configured size the file holds
  int m_iFileScanned = 0;              // a search scan ran since the table was reset
  int64_t m_llLowestIndexInFile = -1;  // met while reading record headers; -1 = none
  int64_t m_llHighestIndexInFile = -1;
  int64_t m_llHighestRecordEnd = 0;  // end of the record with the highest index met
};

// Reads the record of the index from the file into the valid record at *holder (replaced when
// of another type or too small for the stored bins). 1 when the record of that index was read
// whole, its tail magic included; otherwise 0, and the record at *holder is still valid.
int ReadSpectrumFromFile(CSpectrumBuffer* buffer, int64_t index, T_SPECTRUM** holder);

// Writes the record at the buffer's write position (wrapping to the end of the header when it
// would pass the maximum size). 1 when written.
int WriteSpectrumToFile(CSpectrumBuffer* buffer, T_SPECTRUM* spectrum);
