/*
 * Turns received characters into NMEA sentences and the sentences into one decoder state.
 * GpsDec_ProcessChars assembles lines and passes each to ParseLocked, which GpsDec_ParseSentence
 * enters directly; from there ParseInto checks the frame, Decode picks the sentence type, and the
 * result is committed or dropped as a whole. Writers hold one mutex and work on the master record,
 * which is then published for readers that take no lock. GpsDec_Init with type 1 has to come
 * before GpsDec_ProcessChars accepts anything.
 */
#include "analyser/receivers/gps/gps_decoder.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "analyser/common/calendar.h"
#include "analyser/common/clock.h"
#include "analyser/common/safe_string.h"
#include "analyser/receivers/gps/nmea_fields.h"
#include "analyser/receivers/gps/nmea_live_ring.h"
#include "analyser/receivers/gps/seqlock_record.h"

namespace {

constexpr double kKnotsToKmh = 1.8520042802;
constexpr int kUpdateCounterModulo = 0x8000;
// Negative on purpose: ParseInto stamps a reception time only when it is zero or more, so a
// sentence parsed directly leaves the old stamp in place.
constexpr double kNoReceptionTime = -1.0;

// The decoder module: its state record and everything that belongs to its one writer.
struct T_GpsDecModule {
  std::mutex writer;    // one writer at a time
  int decoderType = 0;  // 0 off, 1 NMEA
  bool nmeaOn = false;
  char line[GPSDEC_LINE_CHARS + 1] = {};  // the line being assembled
  int lineLength = 0;
  // A finished line is copied here and terminated, so that the assembly buffer can start the next
  // line while the parser's cursor points into this copy.
  char sentence[GPSDEC_LINE_CHARS + 1] = {};
  int updateCounter = 0;       // 15 bits, every good RMC
  T_GpsDecoderState master{};  // the writer's copy of the state
  CSeqlockRecord<T_GpsDecoderState> published;
  // These three are atomic because they are read or set without the writer lock.
  std::atomic<int> errorPosition{0};
  std::atomic<int> rolloverDays{0};
  std::atomic<bool> clockSetFailed{false};
};
T_GpsDecModule GpsDec;

// ---- Checksum ----------------------------------------------------------------------------

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool LineEnd(char c) { return c == '\0' || c == '\r' || c == '\n'; }

// The defaults describe a sentence without a checksum: it passes as correct, and ParseInto counts
// it as unchecked.
struct T_SentenceFrame {
  bool hasChecksum = false;
  bool checksumOk = true;
  const char* end = nullptr;  // behind the checksum, or the line end
};

// XORs the characters between "$" and "*", both excluded, and compares the sum with the two hex
// digits behind the star. For "$AB*03" the sum is 0x41 ^ 0x42 = 0x03, which matches, and the end
// lies behind the 3.
T_SentenceFrame FrameOf(const char* s) {
  T_SentenceFrame frame;
  const char* p = s + (*s == '$' ? 1 : 0);
  unsigned sum = 0;
  while (!LineEnd(*p) && *p != '*') sum ^= static_cast<unsigned char>(*p++);
  frame.end = p;
  if (*p != '*') return frame;
  frame.hasChecksum = true;
  const int high = HexDigit(p[1]);
  // The second digit is looked at only when the first was one. With "*" as the last character p[1]
  // is the terminator, and p[2] would lie outside the text.
  const int low = high < 0 ? -1 : HexDigit(p[2]);
  frame.checksumOk = high >= 0 && low >= 0 && static_cast<unsigned>(high * 16 + low) == sum;
  frame.end = p + 1 + (high >= 0 ? 1 : 0) + (low >= 0 ? 1 : 0);
  return frame;
}

// ---- Recognition -------------------------------------------------------------------------

enum class Kind { RMC, GGA, GLL, ZDA, OtherKnown, Unknown };

constexpr const char* kPositionTalkers[] = {"GP", "GN", "GL", "GA", "GB"};
constexpr const char* kOtherKnown[] = {"$GPRMB,", "$GPGSA,", "$GPGSV,", "$GPBOD,", "$GPVTG,",
                                       "$GPRTE,", "$HCHDG,", "$PGRME,", "$PGRMZ,", "$PGRMM,"};

bool IsPositionSentence(const char* s, const char* type) {
  // The type is compared only where the sentence is long enough to hold it: a sentence cut short
  // ends its text before.
  if (s[0] != '$' || strnlen(s, 7) < 7 || std::strncmp(s + 3, type, 3) != 0 || s[6] != ',')
    return false;
  for (const char* talker : kPositionTalkers) {
    if (s[1] == talker[0] && s[2] == talker[1]) return true;
  }
  return false;
}

// The four position types are accepted from the five talkers above, the other known ones only with
// the exact prefix in the table. "$GPGSA," is therefore OtherKnown while "$GNGSA," is Unknown.
Kind KindOf(const char* s) {
  if (IsPositionSentence(s, "RMC")) return Kind::RMC;
  if (IsPositionSentence(s, "GGA")) return Kind::GGA;
  if (IsPositionSentence(s, "GLL")) return Kind::GLL;
  if (IsPositionSentence(s, "ZDA")) return Kind::ZDA;
  for (const char* known : kOtherKnown) {
    if (std::strncmp(s, known, std::strlen(known)) == 0) return Kind::OtherKnown;
  }
  return Kind::Unknown;
}

// ---- Storing -----------------------------------------------------------------------------

void CopySentence(char* destination, const char* sentence) {
  UTL_CopyLine(sentence, destination, GPSDEC_SENTENCE_CHARS - 2);
}

void StoreTime(T_GpsDecoderState& s, const T_NmeaTime& t) {
  s.hour = t.hour;
  s.minute = t.minute;
  s.second = t.second;
  s.millisecond = t.millisecond;
  s.timeValid = t.valid;
}

// The coordinates are overwritten even if one of them is not valid, so positionValid must be
// tested before they are used.
void StorePosition(T_GpsDecoderState& s, const T_NmeaCoordinate& lat, const T_NmeaCoordinate& lon) {
  s.latitude = lat.units;
  s.longitude = lon.units;
  s.positionValid = lat.valid && lon.valid;
}

// Shifts the date by whole days through Unix seconds. Starting from noon keeps the result half a
// day away from either midnight, so rounding cannot tip it into a neighbouring day. 2099-04-06
// plus 7168 days gives 2118-11-21.
T_NmeaDate Corrected(T_NmeaDate date, int days) {
  if (!date.valid || days == 0) return date;
  const double noon = UTL_CalendarToUnixSeconds(date.year, date.month, date.day, 12, 0, 0.0);
  UTL_UnixSecondsToCalendar(noon + days * 86400.0, &date.year, &date.month, &date.day, nullptr,
                            nullptr, nullptr);
  return date;
}

void StoreDate(T_GpsDecoderState& s, const T_NmeaDate& d) {
  s.year = d.year;
  s.month = d.month;
  s.day = d.day;
  s.dateValid = d.valid;
}

// Compares with the second of the last counted sentence, so an RMC and a GGA of the same second
// raise the counter once.
void CountSecondChange(T_GpsDecoderState& s) {
  if (s.second == s.lastSecond) return;
  ++s.changeCounter;
  s.lastSecond = s.second;
}

// ---- The sentences -----------------------------------------------------------------------
// Each decodes into `s` (a scratch copy) and gives its result; a field error shows in `f`.

int DecodeRmc(CNmeaFields& f, T_GpsDecoderState& s, int* updateCounter) {
  // The calls on `f` consume the sentence from left to right, so their order is the field order
  // and none can be moved. The values wait in locals until the check behind the last field.
  const T_NmeaTime t = f.time();
  if (f.failed()) return GPSDEC_NONE;
  StoreTime(s, t);
  f.comma();
  const char status = f.letter();
  f.comma();
  const T_NmeaCoordinate lat = f.latitude();
  f.comma();
  const T_NmeaCoordinate lon = f.longitude();
  f.comma();
  const double knots = f.real();
  f.comma();
  f.real();  // course
  f.comma();
  const T_NmeaDate date = Corrected(f.date(), GpsDec.rolloverDays.load());
  f.comma();
  f.real();  // magnetic variation
  f.comma();
  f.optional_letter();
  // The mode field may be missing: a sentence that ends after the variation's letter is accepted
  // too.
  if (f.take_comma()) f.optional_letter();  // mode
  if (f.failed()) return GPSDEC_NONE;
  s.status = status;
  StorePosition(s, lat, lon);
  s.speed = static_cast<float>(knots * kKnotsToKmh);
  StoreDate(s, date);
  *updateCounter = (*updateCounter + 1) % kUpdateCounterModulo;
  CountSecondChange(s);
  return GPSDEC_RMC;
}

int DecodeGga(CNmeaFields& f, T_GpsDecoderState& s) {
  StoreTime(s, f.time());
  // A GGA that ends behind its time is accepted; position, quality and altitude then keep their
  // earlier values.
  if (f.take_comma()) {
    const T_NmeaCoordinate lat = f.latitude();
    f.comma();
    const T_NmeaCoordinate lon = f.longitude();
    StorePosition(s, lat, lon);
    f.comma();
    // Exactly one digit is required here, so an empty quality field rejects the sentence, whereas
    // the satellite count may be empty.
    s.fixQuality = f.digits(1, 1);
    f.comma();
    s.satellites = f.digits(0, 2);
    f.comma();
    s.hdop = static_cast<float>(f.real());
    f.comma();
    s.altitude = static_cast<float>(f.real());
    f.comma();
    f.optional_letter();
    f.comma();
    f.real();  // geoid separation
    f.comma();
    f.optional_letter();
    f.comma();
    f.real();  // age of the differential data
    f.comma();
    f.digits(0, 4);  // station id
  }
  if (f.failed()) return GPSDEC_NONE;
  // A GGA carries no date, so the one stored by an earlier RMC or ZDA is used. After an RMC of
  // 2094-03-23, a GGA at 12:35:20 gives 3920186120.
  s.fixTime = UTL_CalendarToUnixSeconds(s.year, s.month, s.day, s.hour, s.minute, s.second);
  s.clockDifference = TIM_GetCurrentUTC_sec() - s.fixTime;
  CountSecondChange(s);
  return GPSDEC_GGA;
}

// Here the position comes before the time, the reverse of RMC and GGA.
int DecodeGll(CNmeaFields& f, T_GpsDecoderState& s) {
  const T_NmeaCoordinate lat = f.latitude();
  f.comma();
  const T_NmeaCoordinate lon = f.longitude();
  f.comma();
  const T_NmeaTime t = f.time();
  f.comma();
  const char status = f.letter();
  if (f.failed()) return GPSDEC_NONE;
  StorePosition(s, lat, lon);
  StoreTime(s, t);
  s.status = status;
  CountSecondChange(s);
  return GPSDEC_GLL;
}

// Sets time and date but leaves the change counter alone, which belongs to the position sentences.
// A changed second still gets a reception time in ParseInto. The fields behind the year are not
// read.
int DecodeZda(CNmeaFields& f, T_GpsDecoderState& s) {
  const T_NmeaTime t = f.time();
  f.comma();
  T_NmeaDate d;
  d.day = f.digits(2, 2);
  d.valid = !f.failed();
  f.comma();
  d.month = f.digits(2, 2);
  f.comma();
  d.year = f.digits(4, 4);
  if (f.failed()) return GPSDEC_NONE;
  StoreTime(s, t);
  StoreDate(s, d);
  return GPSDEC_OTHER;
}

// What an arriving sentence leaves even when its fields are wrong: its count and its copy.
void TakeArrivalRecords(const T_GpsDecoderState& from, T_GpsDecoderState& to) {
  // A new count or sentence copy in the state has to be added here as well, or it is lost whenever
  // a field is wrong.
  to.nRMC = from.nRMC;
  to.nGGA = from.nGGA;
  to.nGLL = from.nGLL;
  to.nZDA = from.nZDA;
  to.nOtherKnown = from.nOtherKnown;
  to.nUnknown = from.nUnknown;
  to.nUnchecked = from.nUnchecked;
  std::memcpy(to.lastRMC, from.lastRMC, sizeof to.lastRMC);
  std::memcpy(to.lastGGA, from.lastGGA, sizeof to.lastGGA);
  std::memcpy(to.lastGLL, from.lastGLL, sizeof to.lastGLL);
  std::memcpy(to.lastZDA, from.lastZDA, sizeof to.lastZDA);
  std::memcpy(to.lastOtherKnown, from.lastOtherKnown, sizeof to.lastOtherKnown);
  std::memcpy(to.lastUnknown, from.lastUnknown, sizeof to.lastUnknown);
}

int Decode(const char* s, bool checked, T_GpsDecoderState& work, int* updateCounter,
           int* errorPosition) {
  // Seven characters skip a prefix such as "$GPRMC,". The field decoders run only after
  // IsPositionSentence has found that prefix complete.
  CNmeaFields f(s, s + 7);
  int result = GPSDEC_NONE;
  switch (KindOf(s)) {
    case Kind::RMC:
      // Copy and count come before decoding, so they are already in the scratch record when a
      // field turns out wrong.
      CopySentence(work.lastRMC, s);
      ++work.nRMC;
      result = DecodeRmc(f, work, updateCounter);
      break;
    case Kind::GGA:
      CopySentence(work.lastGGA, s);
      ++work.nGGA;
      result = DecodeGga(f, work);
      break;
    case Kind::GLL:
      CopySentence(work.lastGLL, s);
      ++work.nGLL;
      result = DecodeGll(f, work);
      break;
    case Kind::ZDA:
      CopySentence(work.lastZDA, s);
      ++work.nZDA;
      result = DecodeZda(f, work);
      break;
    case Kind::OtherKnown:
      CopySentence(work.lastOtherKnown, s);
      ++work.nOtherKnown;
      result = GPSDEC_OTHER;
      break;
    case Kind::Unknown:
      CopySentence(work.lastUnknown, s);
      ++work.nUnknown;
      result = checked ? GPSDEC_OTHER : GPSDEC_NONE;
      break;
  }
  *errorPosition = f.error();
  return f.failed() ? GPSDEC_NONE : result;
}

// One sentence into `state`: decoded into a scratch copy, which replaces the state only when no
// field was wrong. With a reception time (>= 0), a sentence that changed the second stamps it.
int ParseInto(const char** cursor, T_GpsDecoderState& state, int* updateCounter,
              double receptionTime) {
  const char* s = *cursor;
  while (*s == ' ') ++s;
  const T_SentenceFrame frame = FrameOf(s);
  // The cursor is moved on before the checks below, so a rejected sentence is not handed out again
  // by the next call.
  const char* next = frame.end;
  if (*next == '\r') ++next;
  if (*next == '\n') ++next;
  *cursor = next;
  if (!frame.checksumOk) {
    // A bad checksum drops the sentence before it is counted or copied. The position reported is
    // the length up to the end of the checksum: 6 for "$AB*04".
    GpsDec.errorPosition = static_cast<int>(frame.end - s);
    return GPSDEC_NONE;
  }
  T_GpsDecoderState work = state;
  if (!frame.hasChecksum) ++work.nUnchecked;
  int error = 0;
  const int result = Decode(s, frame.hasChecksum, work, updateCounter, &error);
  GpsDec.errorPosition = error;
  if (error != 0) {
    TakeArrivalRecords(work, state);
    return GPSDEC_NONE;
  }
  // The old second is still in `state`, so the comparison must precede the assignment below. An
  // RMC read at 5.0 and repeated at 6.0 keeps the stamp 5.0.
  if (result >= GPSDEC_RMC && receptionTime >= 0.0 && work.second != state.second) {
    work.receptionTime = receptionTime;
  }
  // Also reached by an unknown sentence without checksum, whose result is GPSDEC_NONE, because its
  // count and copy must be kept.
  state = work;
  return result;
}

// The caller must hold the writer lock; taking it again here would deadlock, as the mutex is not
// recursive. A caller's own record is not published, but the error position is still the module's.
int ParseLocked(const char** cursor, T_GpsDecoderState* state, double receptionTime) {
  if (state) return ParseInto(cursor, *state, &GpsDec.updateCounter, receptionTime);
  const int result = ParseInto(cursor, GpsDec.master, &GpsDec.updateCounter, receptionTime);
  // Published after a failed parse too, since the arrival counts may have changed.
  GpsDec.published.publish(GpsDec.master);
  return result;
}

}  // namespace

// The rollover correction, the error position and the clock flag survive this call; only the
// state, the buffers, the counter and the type are reset.
void GpsDec_Init(int type) {
  std::lock_guard<std::mutex> guard(GpsDec.writer);
  GpsDec.master = T_GpsDecoderState{};
  GpsDec.line[0] = GpsDec.sentence[0] = '\0';
  GpsDec.lineLength = 0;
  GpsDec.updateCounter = 0;
  GpsDec.decoderType = type;
  GpsDec.nmeaOn = type == 1;
  GpsDec.published.publish(GpsDec.master);
}

void GpsDec_SetDateRolloverCorrection(int days) { GpsDec.rolloverDays = days; }

// A line may be spread over several calls, its beginning waiting in the module's buffer. The
// reception time belongs to the call that brings the CR.
bool GpsDec_ProcessChars(const char* characters, int count, double receptionTime,
                         T_GpsDecoderState* state) {
  std::lock_guard<std::mutex> guard(GpsDec.writer);
  if (!GpsDec.nmeaOn) return false;
  bool decoded = false;
  for (int i = 0; i < count; ++i) {
    const char c = characters[i];
    // Only a CR ends a line. Dropping the LF keeps the one after a CR from becoming the first
    // character of the next line, which would hide its "$".
    if (c == '\n') continue;
    if (c != '\r') {
      // Characters beyond the limit are dropped until the CR arrives.
      if (GpsDec.lineLength < GPSDEC_LINE_CHARS) GpsDec.line[GpsDec.lineLength++] = c;
      continue;
    }
    std::memcpy(GpsDec.sentence, GpsDec.line, GpsDec.lineLength);
    GpsDec.sentence[GpsDec.lineLength] = '\0';
    GpsDec.lineLength = 0;
    if (GpsDec.sentence[0] != '$') continue;
    // Offered before the checksum test, so lines the parser rejects are offered as well.
    NmeaLive_Offer(GpsDec.sentence);
    const char* cursor = GpsDec.sentence;
    if (ParseLocked(&cursor, state, receptionTime) >= GPSDEC_RMC) decoded = true;
  }
  return decoded;
}

// Works while decoding is switched off, since only GpsDec_ProcessChars asks for nmeaOn.
int GpsDec_ParseSentence(const char** cursor, T_GpsDecoderState* state) {
  std::lock_guard<std::mutex> guard(GpsDec.writer);
  return ParseLocked(cursor, state, kNoReceptionTime);
}

int GpsDec_LastErrorPosition() { return GpsDec.errorPosition; }

int GpsDec_GetPosition(const T_GpsDecoderState* state, double* latitude, double* longitude,
                       double* altitude, double* speed, int* changeCounter, double* fixTime,
                       double* receptionTime) {
  // A single read of the published record feeds all outputs below, so they belong to the same
  // sentence.
  const T_GpsDecoderState s = state ? *state : GpsDec.published.read();
  if (s.positionValid) {
    // 17322228 units give 48.1173 degrees.
    if (latitude) *latitude = s.latitude / 360000.0;
    if (longitude) *longitude = s.longitude / 360000.0;
  }
  if (altitude) *altitude = s.altitude;
  if (speed) *speed = s.speed;
  if (changeCounter) *changeCounter = s.changeCounter;
  if (fixTime) {
    // Years 0 to 99 count as 2000 to 2099, so a state that has not had a date yet is taken as year
    // 2000.
    const int year = (s.year >= 0 && s.year <= 99) ? s.year + 2000 : s.year;
    *fixTime = UTL_CalendarToUnixSeconds(year, s.month, s.day, s.hour, s.minute,
                                         s.second + s.millisecond / 1000.0);
  }
  if (receptionTime) *receptionTime = s.receptionTime;
  return s.positionValid;
}

void GpsDec_ReadState(T_GpsDecoderState* copy) { *copy = GpsDec.published.read(); }

// Time, date, position and lastSecond stay, so the next position sentence raises the cleared
// counter only if its second differs from the last one counted.
void GpsDec_ClearCounts() {
  std::lock_guard<std::mutex> guard(GpsDec.writer);
  T_GpsDecoderState& s = GpsDec.master;
  s.nRMC = s.nGGA = s.nGLL = s.nZDA = s.nOtherKnown = s.nUnknown = s.nUnchecked = 0;
  s.changeCounter = 0;
  s.lastRMC[0] = s.lastGGA[0] = s.lastGLL[0] = s.lastZDA[0] = '\0';
  s.lastOtherKnown[0] = s.lastUnknown[0] = '\0';
  GpsDec.published.publish(s);
}

void GpsDec_SetClockSetFailed(bool failed) { GpsDec.clockSetFailed = failed; }

bool GpsDec_ClockSetFailed() { return GpsDec.clockSetFailed; }
