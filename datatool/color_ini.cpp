/*
 * Writes and reads COLOR.INI as a fixed sequence of key and value pairs. Reading goes by position
 * and never looks at the key names, so load_color_ini() must ask for the values in the order in
 * which save_color_ini() and write_default_color_ini() write them. The daily transfer step adds
 * one line without a key, the hour, which both sides have to treat alike.
 */
#include "datatool/color_ini.h"

#include <filesystem>

#include "datatool/folders.h"
#include "datatool/settings_file.h"
#include "datatool/text.h"

namespace varigon {
namespace {

// These words are the ones load_color_ini() compares with after upper-casing, so a change here
// needs the same change there. A value outside the enum also ends as "NO INTERNET".
std::string connection_name(Connection connection) {
  switch (connection) {
    case Connection::Modem:
      return "MODEM";
    case Connection::Dsl:
      return "DSL";
    case Connection::NoInternet:
      break;
  }
  return "NO INTERNET";
}

// Must match the words in take_transfer_step(), or a saved step would be ignored at the next load.
std::string step_name(TransferStep step) {
  switch (step) {
    case TransferStep::TenMinutes:
      return "10MN";
    case TransferStep::Hourly:
      return "HOURLY";
    case TransferStep::SixHours:
      return "6H";
    case TransferStep::TwelveHours:
      return "12H";
    case TransferStep::Daily:
      break;
  }
  return "DAILY";
}

// A folder named by the file replaces `held` only when it is usable.
void take_folder(const std::string& key, const std::string& value, std::string& held,
                 std::vector<std::string>& notices) {
  // Trimmed and stripped before the test, so "/data/source/" is held and later saved as
  // "/data/source".
  std::string folder = without_trailing_slash(trim(value));
  if (usable_folder(folder)) {
    held = folder;
    return;
  }
  notices.push_back("COLOR.INI: the folder \"" + folder + "\" of " + key +
                    " does not exist or does not belong to you; \"" + held + "\" is used.");
}

// [FTP TRANSFER]; gives true when the hour line of the daily transfer follows.
bool take_transfer_step(const std::string& value, ColorSettings& settings) {
  // An empty value means no internet, which is how a new file, whose value is a single space,
  // reads. An unknown word changes nothing. The other steps leave the connection alone, since it
  // has a line of its own.
  std::string step = upper(trim(value));
  if (step.empty() || step == "NO INTERNET")
    settings.connection = Connection::NoInternet;
  else if (step == "10MN")
    settings.transfer_step = TransferStep::TenMinutes;
  else if (step == "HOURLY")
    settings.transfer_step = TransferStep::Hourly;
  else if (step == "6H")
    settings.transfer_step = TransferStep::SixHours;
  else if (step == "12H")
    settings.transfer_step = TransferStep::TwelveHours;
  else if (step == "DAILY")
    settings.transfer_step = TransferStep::Daily;
  return step == "DAILY";
}

}  // namespace

std::string color_ini_path(const std::string& folder) { return in_folder(folder, "COLOR.INI"); }

void write_default_color_ini(const std::string& folder, const std::string& os) {
  SettingsWriter file;
  file.pair("[LANGUAGE]", "GB");
  file.pair("[Directory]", folder);
  file.pair("[Distant Directory]", folder);
  file.pair("[Distant]", " ");
  file.pair("[INTERNET CONNEX. TYPE]", " ");
  file.pair("[FTP TRANSFER]", " ");
  file.pair("[Client Appli]", " ");
  file.pair("[JPG EVERY DAY]", " ");
  file.pair("[Os]", os);
  file.write(color_ini_path(folder));
}

// The file goes into settings.tool_folder, which is not always the folder it was loaded from: the
// load may have taken another one from [Directory].
void save_color_ini(const ColorSettings& settings) {
  bool no_internet = settings.connection == Connection::NoInternet;
  SettingsWriter file;
  file.pair("[LANGUAGE]", settings.language);
  file.pair("[Directory]", settings.tool_folder);
  file.pair("[Distant Directory]", settings.source_folder);
  file.pair("[Distant]", settings.distant ? "TRUE" : " ");
  file.pair("[INTERNET CONNEX. TYPE]", connection_name(settings.connection));
  // Without internet the step is replaced in the file, so the chosen step and hour are lost at the
  // next load. The hour line below depends on the same two conditions; written after any other
  // step, it would shift the keys that follow.
  file.pair("[FTP TRANSFER]", no_internet ? "NO INTERNET" : step_name(settings.transfer_step));
  if (!no_internet && settings.transfer_step == TransferStep::Daily)
    file.line(std::to_string(settings.transfer_hour));
  file.pair("[Client Appli]", settings.client_appli);
  file.pair("[JPG EVERY DAY]", settings.jpg_every_day);
  file.pair("[Os]", settings.os);
  file.write(color_ini_path(settings.tool_folder));
}

// Values that are not understood keep what `settings` held before, so the caller's starting values
// matter. The os given in `settings` goes into a newly created file and is then read back from it.
std::vector<std::string> load_color_ini(const std::string& folder, ColorSettings& settings) {
  std::string path = color_ini_path(folder);
  if (!std::filesystem::exists(path)) write_default_color_ini(folder, settings.os);
  std::vector<std::string> notices;
  PositionReader file(path);
  settings.language = file.value();
  take_folder("[Directory]", file.value(), settings.tool_folder, notices);
  take_folder("[Distant Directory]", file.value(), settings.source_folder, notices);
  settings.distant = upper(trim(file.value())) == "TRUE";
  // A blank or unknown type leaves the connection as it was; the transfer step read next can still
  // set it to NoInternet.
  std::string connection = upper(trim(file.value()));
  if (connection == "NO INTERNET")
    settings.connection = Connection::NoInternet;
  else if (connection == "MODEM")
    settings.connection = Connection::Modem;
  else if (connection == "DSL")
    settings.connection = Connection::Dsl;
  // The hour line is consumed only after DAILY, and even when it is damaged, so that the next
  // value() lands on [Client Appli]. "7" gives 7, while "24" and "7h" give 0.
  if (take_transfer_step(file.value(), settings)) {
    auto hour = whole_integer(trim(file.line()));
    // A damaged hour line falls back to midnight rather than stopping the read.
    settings.transfer_hour = hour && *hour >= 0 && *hour <= 23 ? *hour : 0;
  }
  // Kept untrimmed, because a single space stands for no running source.
  settings.client_appli = file.value();
  settings.jpg_every_day = file.value();
  if (upper(trim(settings.jpg_every_day)) == "YES") settings.save_jpg_every_day = true;
  settings.os = file.value();
  return notices;
}

}  // namespace varigon
