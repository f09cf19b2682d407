// Helpers shared by the data tool's tests.
#pragma once

#include <map>
#include <string>

#include "datatool/clock.h"
#include "datatool/observer.h"

namespace varigon::testing {

// A file of datatool/testdata.
std::string golden(const std::string& name);

// Copies a golden file to `target`, replacing each placeholder ("@TOOL@") by its text.
void expand_golden(const std::string& name, const std::string& target,
                   const std::map<std::string, std::string>& replacements);

// True when cmp(1) finds the two files identical byte for byte.
bool same_bytes(const std::string& a, const std::string& b);

// A clock that always reads the given UTC moment.
Clock fixed_clock(int year, int month, int day, int hour, int minute);

// The observer of the golden files, as the tool holds it after loading observer_typed.ini.
ObserverSettings sample_observer();

}  // namespace varigon::testing
