/*
 * Reads a sentence field by field through one cursor that the readers move forward. A failing
 * reader records the error and returns a value instead of stopping, so a caller can read a whole
 * run of fields and test for an error once at the end. There is no end pointer: the loops stop at
 * the first character that is not a digit, so the text needs a terminator.
 */
#include "analyser/receivers/gps/nmea_fields.h"

namespace {

// Weights of the minute fraction's digits in tenths of a position unit (a fifth digit weighs
// nothing): 0.1 minute is 600 units.
constexpr int kMinuteFractionWeights[4] = {6000, 600, 60, 6};

}  // namespace

void CNmeaFields::fail() {
  // Later errors often follow from the first, so the first position is kept.
  if (error_ == 0) error_ = static_cast<int>(p_ - start_) + 1;
}

bool CNmeaFields::comma() {
  if (*p_ == ',') {
    ++p_;
    return true;
  }
  fail();
  return false;
}

bool CNmeaFields::take_comma() {
  if (*p_ != ',') return false;
  ++p_;
  return true;
}

bool CNmeaFields::expect(char c) {
  if (*p_ == c) {
    ++p_;
    return true;
  }
  fail();
  return false;
}

int CNmeaFields::two_digits() {
  // Both digits are checked before the cursor moves, so the error position is the start of the
  // pair.
  if (!is_digit() || p_[1] < '0' || p_[1] > '9') {
    fail();
    return 0;
  }
  const int value = (p_[0] - '0') * 10 + (p_[1] - '0');
  p_ += 2;
  return value;
}

int CNmeaFields::digits(int minimum, int maximum) {
  int value = 0, count = 0;
  while (count < maximum && is_digit()) {
    value = value * 10 + (*p_++ - '0');
    ++count;
  }
  // The digits found are already consumed, so the error points behind them.
  if (count < minimum) fail();
  return value;
}

T_NmeaTime CNmeaFields::time() {
  T_NmeaTime t;
  const int before = error_;
  t.hour = two_digits();
  t.minute = two_digits();
  t.second = two_digits();
  t.valid = error_ == before;
  if (*p_ == '.') {
    ++p_;
    // Weights 100, 10 and 1 make ".5" 500 milliseconds; further digits weigh nothing but are still
    // consumed, so that the cursor reaches the comma.
    int scale = 100;
    while (is_digit()) {
      if (scale > 0) t.millisecond += (*p_ - '0') * scale;
      scale /= 10;
      ++p_;
    }
  }
  return t;
}

T_NmeaDate CNmeaFields::date() {
  T_NmeaDate d;
  const int before = error_;
  d.day = two_digits();
  d.month = two_digits();
  d.year = 2000 + two_digits();
  d.valid = error_ == before;
  return d;
}

T_NmeaCoordinate CNmeaFields::coordinate(int degree_digits, char positive, char negative,
                                         int min_length) {
  T_NmeaCoordinate c;
  const char* field = p_;
  const int degrees = digits(degree_digits, degree_digits);
  const int minutes = two_digits();
  int tenths = 0;
  if (*p_ == '.') {
    ++p_;
    for (int i = 0; is_digit(); ++i, ++p_) {
      if (i < 4) tenths += (*p_ - '0') * kMinuteFractionWeights[i];
    }
  }
  // The 5 rounds tenths of a unit to the nearest unit. "4807.038" gives 17280000 + 42000 + (2280 +
  // 5) / 10 = 17322228.
  c.units = degrees * 360000 + minutes * 6000 + (tenths + 5) / 10;
  // A point off the globe (beyond 90 degrees of latitude or 180 of longitude, or 60 minutes or
  // more) is a field error like a wrong hemisphere letter, never a position.
  const int most = degree_digits == 2 ? 90 * 360000 : 180 * 360000;
  if (minutes >= 60 || c.units > most) {
    fail();
    return c;
  }
  if (!comma()) return c;
  if (*p_ == negative) {
    c.units = -c.units;
  } else if (*p_ != positive) {
    fail();
    return c;
  }
  ++p_;
  // An error earlier in the sentence also makes this coordinate invalid, although its units are
  // filled in.
  c.valid = error_ == 0 && p_ - field > min_length;
  return c;
}

T_NmeaCoordinate CNmeaFields::latitude() { return coordinate(2, 'N', 'S', 3); }

T_NmeaCoordinate CNmeaFields::longitude() { return coordinate(3, 'E', 'W', 4); }

char CNmeaFields::letter() {
  if (*p_ >= 'A' && *p_ <= 'Z') return *p_++;
  fail();
  return 0;
}

char CNmeaFields::optional_letter() { return (*p_ >= 'A' && *p_ <= 'Z') ? *p_++ : 0; }

// Records no error itself: an unexpected character stays at the cursor, where a following comma()
// reports it.
double CNmeaFields::real() {
  bool negative = false;
  if (*p_ == '-') {
    negative = true;
    ++p_;
  }
  double value = 0.0;
  while (is_digit()) value = value * 10.0 + (*p_++ - '0');
  if (*p_ == '.') {
    ++p_;
    for (double weight = 0.1; is_digit(); weight *= 0.1) value += (*p_++ - '0') * weight;
  }
  return negative ? -value : value;
}
