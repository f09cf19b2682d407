#include "datatool/observer.h"

#include "datatool/text.h"

namespace varigon {
namespace {

// The stored e-mail keeps spam robots from reading the address in the month count files. The
// key maps printable ASCII onto bytes from 0x20 up, so the stored form never holds a line end.
constexpr unsigned char kEmailKey = 0x1F;

}  // namespace

bool email_has_name_before_at(std::string_view email) {
  size_t at = email.find('@');
  return at != std::string_view::npos && at >= 2;
}

const std::array<std::string_view, 175>& country_list() {
  static const std::array<std::string_view, 175> kCountries = {"Aden ",
                                                               "Albania ",
                                                               "Alderney ",
                                                               "Algeria ",
                                                               "Andorra ",
                                                               "Angola ",
                                                               "Argentina ",
                                                               "Armenia ",
                                                               "Australia ",
                                                               "Austria ",
                                                               "Azerbaijan ",
                                                               "Bahrain ",
                                                               "Bangladesh ",
                                                               "Barbados ",
                                                               "Belarus ",
                                                               "Belgium ",
                                                               "Benin ",
                                                               "Beorgia ",
                                                               "Bhutan",
                                                               "Bosnia-Herzegovina",
                                                               "Botswana ",
                                                               "Brazil ",
                                                               "Brunei ",
                                                               "Bulgaria ",
                                                               "Burkina Faso ",
                                                               "Burundi ",
                                                               "Cameroon ",
                                                               "Canada ",
                                                               "Cape Verde ",
                                                               "Central Africa ",
                                                               "Chad ",
                                                               "Chile ",
                                                               "China ",
                                                               "Columbia",
                                                               "Croatia",
                                                               "Czech Republic ",
                                                               "Denmark ",
                                                               "Digibouti ",
                                                               "Dubai ",
                                                               "Egypt ",
                                                               "Equatorial Guinea",
                                                               "Eritrea ",
                                                               "Estonia ",
                                                               "Ethiopia ",
                                                               "Faroe Island ",
                                                               "Fiji ",
                                                               "Finland ",
                                                               "France ",
                                                               "French Guiana",
                                                               "French Polynesia ",
                                                               "Gabon ",
                                                               "Gambia ",
                                                               "Germany ",
                                                               "Ghana ",
                                                               "Gibraltar ",
                                                               "Great Britain ",
                                                               "Greece ",
                                                               "Guadeloupe ",
                                                               "Guam ",
                                                               "Guernsey ",
                                                               "Guinea ",
                                                               "Guinea-Bissau ",
                                                               "Hong Kong ",
                                                               "Hungary ",
                                                               "Iceland ",
                                                               "India ",
                                                               "Indonesia ",
                                                               "Iran",
                                                               "Iraq ",
                                                               "Ireland ",
                                                               "Isleofman ",
                                                               "Israel ",
                                                               "Italy ",
                                                               "Ivory Coast ",
                                                               "Japan ",
                                                               "Jersey ",
                                                               "Jordan ",
                                                               "Kazakhstan ",
                                                               "Kenya ",
                                                               "Kiribati ",
                                                               "Korea ",
                                                               "Kuwait ",
                                                               "Kyrgyzstan ",
                                                               "Latvian Republic",
                                                               "Lebanon ",
                                                               "Lesotho ",
                                                               "Liberia ",
                                                               "Liechtenstein ",
                                                               "Lithuania ",
                                                               "Luxembourg",
                                                               "Macedonia Republic",
                                                               "Madagascar ",
                                                               "Malawi ",
                                                               "Malaysia ",
                                                               "Maldives ",
                                                               "Mali republic ",
                                                               "Malta ",
                                                               "Martinique ",
                                                               "Mauritania ",
                                                               "Mauritius ",
                                                               "Mexico ",
                                                               "Moldova Republic ",
                                                               "Monaco ",
                                                               "Mongolia ",
                                                               "Morocco ",
                                                               "Mozambique ",
                                                               "Myanmar ",
                                                               "Namibia ",
                                                               "Nepal ",
                                                               "Netherlands ",
                                                               "New Caledon ",
                                                               "New Zealand ",
                                                               "Niger ",
                                                               "Nigeria Republic ",
                                                               "Norway ",
                                                               "Oman ",
                                                               "Pakistan ",
                                                               "Panama ",
                                                               "Papuanewguinea ",
                                                               "Paraguay ",
                                                               "Philippines ",
                                                               "Poland ",
                                                               "Portugal ",
                                                               "Puerto Rico ",
                                                               "Qatar ",
                                                               "Reunion Island ",
                                                               "Romania ",
                                                               "Russian Federation",
                                                               "Rwanda ",
                                                               "San Marino ",
                                                               "Saotome ",
                                                               "Saudi Arabia",
                                                               "Senegal Republic",
                                                               "Seychellesis Islands",
                                                               "Sierra Leon ",
                                                               "Singapore ",
                                                               "Slovakia ",
                                                               "Slovenia ",
                                                               "Solomon Islands ",
                                                               "Somalia ",
                                                               "South Africa ",
                                                               "Spain ",
                                                               "Sri Lanka ",
                                                               "Sudan ",
                                                               "Swaziland ",
                                                               "Sweden ",
                                                               "Switzerland ",
                                                               "Tahiti ",
                                                               "Tapei ",
                                                               "Taiwan ",
                                                               "Tajikstan ",
                                                               "Tanzania ",
                                                               "Thailand ",
                                                               "Togo ",
                                                               "Tonga Island ",
                                                               "Tunisia ",
                                                               "Turkey ",
                                                               "Turkmenistan ",
                                                               "Tuvalu ",
                                                               "Ouganda ",
                                                               "Ukraine ",
                                                               "United Arab Emirates",
                                                               "United Kingdom ",
                                                               "United States of America ",
                                                               "Uruguay ",
                                                               "Uzbekistan ",
                                                               "Vatican City ",
                                                               "Vanuatu ",
                                                               "Venezuela ",
                                                               "Vietnam ",
                                                               "Western Samoa ",
                                                               "Yemen ",
                                                               "Zaire ",
                                                               "Zambia ",
                                                               "Zimbabwe"};
  return kCountries;
}

std::string observer_file_name(std::string_view name) {
  std::string result = trim(name);
  for (char& c : result) {
    bool word =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) c = '_';
  }
  return result.empty() ? "Name" : result;
}

std::string scramble_email(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(static_cast<unsigned char>(c) ^ kEmailKey);
  return result;
}

bool observer_check(const ObserverSettings& observer) {
  std::string city = upper(observer.city);
  std::string first_name = upper(observer.first_name);
  bool sign_ok = (observer.latitude_sign == "-" || observer.latitude_sign == "+") &&
                 (observer.longitude_sign == "-" || observer.longitude_sign == "+");
  // The placeholder of a new file differs from the selector's in the case of one letter.
  bool country_chosen = !observer.country.empty() && upper(observer.country) != upper(kNoCountry);
  return observer.city.size() >= 3 && sign_ok && city != "CITY" && city != " " &&
         first_name != "FIRST NAME" && observer.first_name.size() >= 3 && country_chosen &&
         observer.frequency.size() >= 3 && observer.receiver.size() >= 3 &&
         email_has_name_before_at(scramble_email(observer.email_scrambled));
}

void normalise_position(ObserverSettings& observer) {
  auto pad = [](std::string& field, int width) {
    field = zero_padded(leading_integer(trim(field)), width);
  };
  pad(observer.longitude_degrees, 3);
  pad(observer.longitude_minutes, 2);
  pad(observer.longitude_seconds, 2);
  pad(observer.latitude_degrees, 2);
  pad(observer.latitude_minutes, 2);
  pad(observer.latitude_seconds, 2);
}

}  // namespace varigon
