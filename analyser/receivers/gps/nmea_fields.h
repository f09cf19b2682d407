// The field readers of NMEA sentences: a cursor over one sentence that reads times, dates,
// latitudes, longitudes, letters and numbers and records the position of the first field error.
#pragma once

struct T_NmeaTime {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool valid = false;  // the six digits were there
};

struct T_NmeaDate {
  int year = 0, month = 0, day = 0;  // year 2000 + yy
  bool valid = false;
};

struct T_NmeaCoordinate {
  int units = 0;       // 1/360000 degree, south and west negative
  bool valid = false;  // field, comma and letter took more than 3 (4) characters
};

class CNmeaFields {
 public:
  // `start` is the sentence's first character; `cursor` where the fields begin.
  CNmeaFields(const char* start, const char* cursor) : start_(start), p_(cursor) {}

  const char* cursor() const { return p_; }
  // Position (from 1) of the first error, 0 when none.
  int error() const { return error_; }
  bool failed() const { return error_ != 0; }

  // A comma; a missing one is an error.
  bool comma();
  // True and past it when a comma stands at the cursor (no error otherwise).
  bool take_comma();
  // hhmmss with an optional fraction (up to three digits of milliseconds).
  T_NmeaTime time();
  // ddmmyy.
  T_NmeaDate date();
  // ddmm.mmmm "," N|S and dddmm.mmmm "," E|W.
  T_NmeaCoordinate latitude();
  T_NmeaCoordinate longitude();
  // An upper-case letter A..Z; a missing one is an error.
  char letter();
  // A letter when one stands at the cursor, else 0 (no error).
  char optional_letter();
  // Optional "-", digits, optional "." and digits; an empty field gives 0.
  double real();
  // Up to `maximum` decimal digits; fewer than `minimum` is an error.
  int digits(int minimum, int maximum);
  // Past a fixed character when it stands at the cursor; an error otherwise.
  bool expect(char c);

 private:
  void fail();
  bool is_digit() const { return *p_ >= '0' && *p_ <= '9'; }
  int two_digits();
  T_NmeaCoordinate coordinate(int degree_digits, char positive, char negative, int min_length);

  const char* start_;
  const char* p_;
  int error_ = 0;
};
