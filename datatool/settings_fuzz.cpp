// libFuzzer target of the data tool's settings files: the input is taken as PROCESS.INI,
// OBSERVER.INI, COLOR.INI and FTP.INI of a tool folder and read as the start-up reads them; what
// was read, saved and read again must come back the same, so no setting changes by a save.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datatool/color_ini.h"
#include "datatool/ftp_settings.h"
#include "datatool/observer_ini.h"
#include "datatool/process_ini.h"
#include "platform/files/fuzz_input.h"

namespace {

using namespace varigon;

void Require(bool condition) {
  if (!condition) std::abort();
}

ProcessSettings LoadProcess(const std::string& folder) {
  ProcessSettings settings;
  load_process_ini(folder, settings);
  normalise_process_settings(settings);
  return settings;
}

ObserverSettings LoadObserver(const std::string& folder) {
  ObserverSettings observer;
  load_observer_ini(folder, observer);
  return observer;
}

// As the start-up: both folders are the one the tool started in until the file names others.
ColorSettings LoadColor(const std::string& folder) {
  ColorSettings settings;
  settings.tool_folder = settings.source_folder = folder;
  load_color_ini(folder, settings);
  return settings;
}

// Without an internet connection the file keeps no transfer schedule: it has no meaning then.
ColorSettings Meaningful(ColorSettings settings) {
  if (settings.connection == Connection::NoInternet) {
    settings.transfer_step = TransferStep::Daily;
    settings.transfer_hour = 0;
  }
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace files = platform::files;
  const std::string& folder = files::fuzz_folder();
  for (const char* name : {"PROCESS.INI", "OBSERVER.INI", "COLOR.INI", "FTP.INI"})
    files::write_fuzz_input(name, data, size);

  const ProcessSettings process = LoadProcess(folder);
  save_process_ini(folder, process);
  Require(LoadProcess(folder) == process);

  const ObserverSettings observer = LoadObserver(folder);
  save_observer_ini(folder, observer, " ", "Linux");
  Require(LoadObserver(folder) == observer);

  // The file may name another tool folder; the copy is saved here all the same.
  ColorSettings color = LoadColor(folder);
  color.tool_folder = folder;
  save_color_ini(color);
  Require(Meaningful(LoadColor(folder)) == Meaningful(color));

  const FtpAccount account = load_ftp_ini(folder);
  save_ftp_ini(folder, account);
  Require(load_ftp_ini(folder) == account);
  return 0;
}
