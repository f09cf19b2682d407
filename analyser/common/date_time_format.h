// Dates and times written and read by templates. In a template these letters stand for fields
// and every other character stands for itself:
//   YYYY, YYY, YY, Y   year, year modulo 1000 / 100 / 10
//   MMM or MmM         month as "JAN" .. "DEC";   MMm or Mmm  month as "Jan" .. "Dec"
//   MM or Mm, M        month, two digits / at least one
//   DD, D              day;   hh, h  hour;   mm, m  minute
//   ss, s              whole seconds; "ss.s", "ss.ss", ... (also "s.s") add one digit per further
//                      "s": tenths, hundredths and so on, each truncated
// "y", "d", "H" and "S" are ordinary characters for the writer; the reader takes "y" as "Y".
#pragma once

#include <cstdint>

// Writes `unixSeconds` (UTC) by the template, and a NUL. The destination must hold twice the
// template's length plus one. A time that lies a rounding error below a whole step of the
// template (a second, a tenth ...) is written as that step; others are truncated, so 59.999 s
// with "ss.s" gives "59.9", never "60.0". Years are kept within 1..9999.
void UTL_FormatDateAndTime(const char* format, double unixSeconds, char* destination);

// The step of `unixSeconds` that the template writes: its whole seconds, or its tenths,
// hundredths ... when the template has fraction letters. Two times of the same step are written
// alike.
int64_t UTL_DateAndTimeStep(const char* format, double unixSeconds);

// Reads a time written by the template at the cursor, starting from the fields of
// `*unixSeconds` (of its time of day alone, on 1970-01-01, when it is negative), stores the new
// time and moves the cursor; gives 1. Numbers are read by UTL_ParseInteger (blanks, tabs and a
// sign before the digits are skipped); a missing number reads as 0. "DD", "MM", "hh", "mm" and
// "YYYY" set their field; a single letter, "YYY" and "YY" replace the lowest digits of it. A month
// name is matched without regard to case, and up to three letters are passed. "ss" or "s" set the
// whole seconds, and a fraction follows when the template has ".s". Any other template character
// passes one printable text character.
int UTL_ParseDateAndTime(const char* format, double* unixSeconds, const char** cursor);

// Reads loosely written dates and times ("24.12.2023 18:30", "2023-12-24 07:15:30", "18:30")
// over the UTC fields of `referenceSeconds`: numbers followed by `timeSeparator` (or, once a time
// field was read, by anything but a date separator) are hour, minute, second; the others day,
// month, year, or year, month, day after a number followed by "-". A year below 1900 counts from
// 1900. Stores the UTC result when `unixSeconds` is given; gives the position where reading
// stopped.
const char* UTL_ParseDateTimeFields(const char* text, double referenceSeconds, double* unixSeconds,
                                    char dateSeparator, char timeSeparator);

// "hh<sep>mm<sep>ss" of the seconds of a day (hours taken modulo 24); gives the length written.
int UTL_FormatHHMMSS(int secondsOfDay, char* destination, char separator);
