// The observer and the station: the data of the "Observer" page, kept in OBSERVER.INI and
// written into the trailer of every month count file. Texts are Windows-1252 bytes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace varigon {

struct ObserverSettings {
  std::string first_name = "FIRST NAME";
  std::string name = "Name";  // after a load: the file-name form (observer_file_name)
  std::string country = "-- Select Your Country --";
  std::string city = "CITY";
  std::string longitude_degrees;  // up to 3 characters
  std::string longitude_minutes;  // up to 2 characters
  std::string longitude_seconds;  // up to 2 characters
  std::string longitude_sign;     // "-" east, "+" west
  std::string latitude_degrees;   // up to 2 characters
  std::string latitude_minutes;
  std::string latitude_seconds;
  std::string latitude_sign;      // "+" north, "-" south
  std::string longitude_decimal;  // as typed
  std::string latitude_decimal;   // as typed
  std::string frequency;
  std::string antenna = "ANTENNA TYPE";
  std::string azimuth;    // of the antenna, up to 3 characters
  std::string elevation;  // of the antenna, up to 2 characters
  std::string pre_amplifier = "PRE-AMPLIFIER TYPE";
  std::string receiver = "RECEIVER";
  std::string observing_method = "OBSERVING METHOD";
  std::string remarks = "Computer type ?";  // the computer type
  std::string email_scrambled;              // [E]: the e-mail in its stored form

  bool operator==(const ObserverSettings&) const = default;
};

// What the country selector shows while no country is chosen.
inline constexpr std::string_view kNoCountry = "-- Select your Country --";

// The 175 entries of the country selector, as stored (most end with one blank).
const std::array<std::string_view, 175>& country_list();

// The observer name as it goes into local file names and remote FTP names: [NAME] trimmed, every
// byte outside [A-Za-z0-9_] turned into "_", "Name" when nothing is left.
std::string observer_file_name(std::string_view name);

// Turns the typed e-mail into its stored form and back (the same operation both ways).
std::string scramble_email(std::string_view text);

// True when the plain e-mail has at least two characters before its first "@".
bool email_has_name_before_at(std::string_view email);

// True when the observer page holds enough to run the tool: city, signs of the position, first
// name, country, frequency, receiver and an e-mail with at least two characters before "@".
bool observer_check(const ObserverSettings& observer);

// The position texts as the page shows them: longitude degrees with at least three digits,
// the other degree, minute and second fields with at least two.
void normalise_position(ObserverSettings& observer);

}  // namespace varigon
