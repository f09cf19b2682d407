#include "datatool/test_support.h"

#include <cstdlib>
#include <ctime>

#include "platform/files/shared_file.h"

namespace varigon::testing {

std::string golden(const std::string& name) {
  return std::string(STATION_SOURCE_DIR) + "/datatool/testdata/" + name;
}

void expand_golden(const std::string& name, const std::string& target,
                   const std::map<std::string, std::string>& replacements) {
  std::string text = platform::files::read_whole_file(golden(name));
  for (const auto& [placeholder, value] : replacements)
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  platform::files::write_file_atomically(target, text);
}

bool same_bytes(const std::string& a, const std::string& b) {
  std::string command = "cmp -s '" + a + "' '" + b + "'";
  return std::system(command.c_str()) == 0;
}

Clock fixed_clock(int year, int month, int day, int hour, int minute) {
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  auto moment = std::chrono::system_clock::from_time_t(::timegm(&utc));
  return [moment] { return moment; };
}

ObserverSettings sample_observer() {
  ObserverSettings o;
  o.first_name = "Jean-Marc";
  o.name = "Van_der_Berg_Smit_J_";
  o.country = "France ";
  o.city = "Toulouse";
  o.longitude_degrees = "005";
  o.longitude_minutes = "07";
  o.longitude_seconds = "30";
  o.longitude_sign = "-";
  o.latitude_degrees = "43";
  o.latitude_minutes = "36";
  o.latitude_seconds = "05";
  o.latitude_sign = "+";
  o.longitude_decimal = "1.4437";
  o.latitude_decimal = "43.6047";
  o.frequency = "143.050 MHz";
  o.antenna = "Yagi 5 \xE9l.";
  o.azimuth = "270";
  o.elevation = "10";
  o.pre_amplifier = "none";
  o.receiver = "FT-817";
  o.observing_method = "CW, spectrogram";
  o.remarks = "PC i5";
  o.email_scrambled = scramble_email("jm.vdb@example.org");
  return o;
}

}  // namespace varigon::testing
