// Numbers in the dialog's fields: written in the pictures of the pages and read back as decimal
// integers, plain numbers or interpreter expressions. A text that cannot be read is reported as
// such, so that no typo is taken as a value.
#pragma once

#include <optional>
#include <string>

#include "analyser/configdialog/config_bindings.h"

// The value as a field shows it.
std::string FormatFieldNumber(double value, T_NumberShow show, int minInt = 1, int minDec = 0,
                              int maxDec = 0);

// The value of a non-empty text, or nothing when the whole text is not one number of the kind
// (blanks around it allowed). An expression sees `x` as its variable x; slot 8 applies unit and
// multiplier suffixes.
std::optional<double> ReadFieldNumber(const std::string& text, T_NumberRead read, int slot,
                                      double x);

// Blanks and tabs removed at both ends.
std::string TrimBlanks(const std::string& text);

// The reason of a text that is not a number.
std::string CannotReadReason(const std::string& text);
