// COLOR.INI: language, folders, internet connection and upload schedule, the running source,
// the daily picture switch and the operating system's name.
#pragma once

#include <string>
#include <vector>

namespace varigon {

enum class Connection { NoInternet, Modem, Dsl };  // "Internet Connection Type"

// "Time Step to Automatically Transfert".
enum class TransferStep { Daily, TwelveHours, SixHours, Hourly, TenMinutes };

struct ColorSettings {
  std::string language = "GB";  // kept and saved, used nowhere else
  std::string tool_folder;      // the folder of the tool's own files
  std::string source_folder;    // where the source programs write their files
  bool distant = false;         // [Distant]: kept and saved
  Connection connection = Connection::NoInternet;
  TransferStep transfer_step = TransferStep::Daily;
  int transfer_hour = 0;            // hour of the daily transfer, 0..23
  std::string client_appli = " ";   // name of the running source, " " when none
  std::string jpg_every_day;        // [JPG EVERY DAY]: "YES"/"NO" as last set
  bool save_jpg_every_day = false;  // the switch "Save JPG every day"
  std::string os;                   // operating system's name

  bool operator==(const ColorSettings&) const = default;
};

// The file in a folder.
std::string color_ini_path(const std::string& folder);

// Creates COLOR.INI in `folder` with the values of a new file (that folder as tool and source
// folder). Throws std::system_error when it cannot be written.
void write_default_color_ini(const std::string& folder, const std::string& os);

// Rewrites COLOR.INI in the tool folder from `settings`. Throws std::system_error.
void save_color_ini(const ColorSettings& settings);

// Creates COLOR.INI in `folder` when it is missing, then reads it into `settings`. A folder it
// names is taken only when usable_folder() accepts it; each refused one keeps the folder held
// before and gives a notice for the user. Throws std::system_error when the file cannot be read.
std::vector<std::string> load_color_ini(const std::string& folder, ColorSettings& settings);

}  // namespace varigon
