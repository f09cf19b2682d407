/*
 * Saves and loads PROCESS.INI as eight key and value pairs, and holds loaded values to what the
 * tool accepts. Loading goes by position and ignores the keys, so save_process_ini and
 * load_process_ini must name the fields in the same order. Loading does not apply the limits;
 * callers run normalise_process_settings afterwards.
 */
#include "datatool/process_ini.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "datatool/folders.h"
#include "datatool/settings_file.h"
#include "datatool/text.h"

namespace varigon {

std::string process_ini_path(const std::string& folder) { return in_folder(folder, "PROCESS.INI"); }

void write_default_process_ini(const std::string& folder) {
  reset_process_ini(folder, kDefaultEchoHeight);
}

void save_process_ini(const std::string& folder, const ProcessSettings& settings) {
  SettingsWriter file;
  file.pair("[HROFFT Original Count]", settings.hrofft_original_count);
  file.pair("[Echo heigt]", std::to_string(settings.echo_height));
  file.pair("[CP File]", settings.cp_file);
  file.pair("[Log File]", settings.log_file);
  file.pair("[Process]", settings.process);
  file.pair("[Autorun]", settings.autorun);
  file.pair("[NF]", settings.nf);
  file.pair("[WH]", settings.wh);
  file.write(process_ini_path(folder));
}

void reset_process_ini(const std::string& folder, int echo_height) {
  // Everything but the echo height falls back to the member defaults, so a live mode stored
  // earlier is lost.
  ProcessSettings fresh;
  fresh.echo_height = echo_height;
  save_process_ini(folder, fresh);
}

void load_process_ini(const std::string& folder, ProcessSettings& settings) {
  std::string path = process_ini_path(folder);
  if (!std::filesystem::exists(path)) write_default_process_ini(folder);
  PositionReader file(path);
  std::string original = file.value();
  // Any other text, such as "y" or " Y", leaves the caller's value standing, whereas the fields
  // below are overwritten every time.
  if (original == "Y" || original == "N") settings.hrofft_original_count = original;
  // A damaged echo height takes the default instead of stopping the read of the later keys.
  settings.echo_height = whole_integer(trim(file.value())).value_or(kDefaultEchoHeight);
  settings.cp_file = trim(file.value());
  settings.log_file = trim(file.value());
  settings.process = file.value();
  settings.autorun = file.value();
  settings.nf = file.value();
  settings.wh = file.value();
}

void normalise_process_settings(ProcessSettings& settings) {
  // For example 2 becomes 4 and 101 becomes 100.
  settings.echo_height = std::clamp(settings.echo_height, 4, 100);
  for (std::string* value : {&settings.cp_file, &settings.log_file})
    if (*value != "Y" && *value != "N") *value = "N";
  constexpr std::array<const char*, 7> kLiveModes = {
      "HROFFT", "HROFFT Img", "Audalyx Img", "ZAVL FILE", "Audalyx", "QVT File", "QVT Img"};
  // The match is exact, including case. The "U" of a new file is not in the list, so it becomes
  // "N" here and takes [Autorun] and [NF] with it.
  if (std::find(kLiveModes.begin(), kLiveModes.end(), settings.process) == kLiveModes.end()) {
    settings.process = "N";
    settings.autorun = "N";
    settings.nf = " ";
  }
}

}  // namespace varigon
