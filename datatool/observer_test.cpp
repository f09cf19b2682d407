/*
 * Tests the observer helpers through their plain inputs and results: the country list, the
 * file-name form of a name, the stored form of an e-mail, the completeness check and the padding
 * of positions. Tables of cases cover the name and the completeness check, the latter by spoiling
 * one field of a valid observer at a time. The tests share no state, so their order does not
 * matter.
 */
#include "datatool/observer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "datatool/test_support.h"

namespace varigon {
namespace {

TEST(VarigonObserver, CountryListHas175EntriesAndSixteenWithoutTrailingBlank) {
  const auto& countries = country_list();
  std::set<std::string_view> unique(countries.begin(), countries.end());
  // The array's length is fixed at 175, so a set of the same size proves that no entry occurs
  // twice.
  EXPECT_EQ(unique.size(), 175u);
  std::set<std::string_view> without_blank;
  for (std::string_view country : countries) {
    ASSERT_FALSE(country.empty());
    // Looks at the last byte but one: an entry may end with one blank, not two. This needs entries
    // of at least two bytes.
    ASSERT_NE(country.substr(0, country.size() - 1).back(), ' ') << country;
    if (!country.ends_with(' ')) without_blank.insert(country);
  }
  // Compares both ways: an entry that loses its blank and one that gains a blank both fail, as the
  // stored spelling has to stay exact.
  EXPECT_EQ(without_blank,
            (std::set<std::string_view>{
                "Bhutan", "Bosnia-Herzegovina", "Columbia", "Croatia", "Equatorial Guinea",
                "French Guiana", "Iran", "Latvian Republic", "Luxembourg", "Macedonia Republic",
                "Russian Federation", "Saudi Arabia", "Senegal Republic", "Seychellesis Islands",
                "United Arab Emirates", "Zimbabwe"}));
  EXPECT_EQ(countries.front(), "Aden ");
  // Together with the first and last entry this pins positions, which the sets above ignore.
  EXPECT_EQ(countries[47], "France ");
  EXPECT_EQ(countries.back(), "Zimbabwe");
}

TEST(VarigonObserver, FileNameFormKeepsOnlyLettersDigitsAndUnderscores) {
  struct Case {
    const char* name;
    const char* file_name;
  };
  // Trimming comes before replacing, so outer blanks vanish while inner ones turn into "_".
  // Replacement goes byte by byte without merging: the six bytes of "../../" give six underscores,
  // and the single byte \xFC gives one.
  const Case cases[] = {{"Dupont", "Dupont"},
                        {"  Van der Berg-Smit J.  ", "Van_der_Berg_Smit_J_"},
                        {"../../etc/passwd", "______etc_passwd"},
                        {"M\xFCller*?", "M_ller__"},
                        {"a\\b:c", "a_b_c"},
                        {"   ", "Name"},
                        {"", "Name"},
                        {"Obs_2", "Obs_2"}};
  for (const Case& c : cases) EXPECT_EQ(observer_file_name(c.name), c.file_name) << c.name;
}

TEST(VarigonObserver, EmailScrambleIsItsOwnInverseAndNeverMakesALineEnd) {
  std::string email = "jm.vdb@example.org";
  std::string stored = scramble_email(email);
  EXPECT_NE(stored, email);
  EXPECT_EQ(scramble_email(stored), email);
  // Covers printable ASCII, 0x20 to 0x7E, one character at a time. A result below 0x20 could be a
  // carriage return or line feed and would break the one-line value in OBSERVER.INI.
  for (int c = 0x20; c < 0x7F; ++c) {
    std::string scrambled = scramble_email(std::string(1, static_cast<char>(c)));
    // The cast matters where char is signed: a byte from 0x80 up would otherwise compare as
    // negative and fail.
    EXPECT_GE(static_cast<unsigned char>(scrambled[0]), 0x20) << "character " << c;
  }
}

TEST(VarigonObserver, CheckFailsOnEachMissingPiece) {
  ObserverSettings good = testing::sample_observer();
  EXPECT_TRUE(observer_check(good));
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*spoil)(ObserverSettings&);
  };
  // The short values sit just under their limits, and both spellings of the country placeholder
  // have to be refused, the selector's and the one in ObserverSettings' defaults.
  const Case cases[] = {
      {"city of two characters", [](ObserverSettings& o) { o.city = "Ay"; }},
      {"city placeholder in any case", [](ObserverSettings& o) { o.city = "city"; }},
      {"no latitude sign", [](ObserverSettings& o) { o.latitude_sign = ""; }},
      {"odd longitude sign", [](ObserverSettings& o) { o.longitude_sign = "E"; }},
      {"first-name placeholder", [](ObserverSettings& o) { o.first_name = "First Name"; }},
      {"first name of two characters", [](ObserverSettings& o) { o.first_name = "Jo"; }},
      {"no country chosen", [](ObserverSettings& o) { o.country = "-- Select your Country --"; }},
      {"placeholder of a new file",
       [](ObserverSettings& o) { o.country = "-- Select Your Country --"; }},
      {"short frequency", [](ObserverSettings& o) { o.frequency = "50"; }},
      {"short receiver", [](ObserverSettings& o) { o.receiver = "R"; }},
      {"one character before @",
       [](ObserverSettings& o) { o.email_scrambled = scramble_email("j@example.org"); }},
      {"no @", [](ObserverSettings& o) { o.email_scrambled = scramble_email("jm.example.org"); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that a failure can come only from the one field spoilt.
    ObserverSettings spoilt = good;
    c.spoil(spoilt);
    EXPECT_FALSE(observer_check(spoilt)) << c.what;
  }
  ObserverSettings two_before_at = good;
  two_before_at.email_scrambled = scramble_email("jm@x.org");
  EXPECT_TRUE(observer_check(two_before_at));
}

TEST(VarigonObserver, PositionTextsArePaddedAsThePageShowsThem) {
  ObserverSettings o;
  o.longitude_degrees = "5";
  o.longitude_minutes = "7";
  o.longitude_seconds = "";
  o.latitude_degrees = "5";
  // The leading blank is dropped rather than counted towards the width, and a text that is no
  // number, like the "x" below, becomes zeros.
  o.latitude_minutes = " 36";
  o.latitude_seconds = "x";
  normalise_position(o);
  EXPECT_EQ(o.longitude_degrees, "005");
  EXPECT_EQ(o.longitude_minutes, "07");
  EXPECT_EQ(o.longitude_seconds, "00");
  EXPECT_EQ(o.latitude_degrees, "05");
  EXPECT_EQ(o.latitude_minutes, "36");
  EXPECT_EQ(o.latitude_seconds, "00");
  // Empty fields are filled too, so a position never entered reads as zeros.
  ObserverSettings empty;
  normalise_position(empty);
  EXPECT_EQ(empty.longitude_degrees, "000");
}

}  // namespace
}  // namespace varigon
