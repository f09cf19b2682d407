// The tool folder and its sub-folders.
#pragma once

#include <optional>
#include <string>

namespace varigon {

// `folder` + "/" + `name`.
std::string in_folder(const std::string& folder, const std::string& name);

// True when a settings file may send the tool to `path`: an absolute path of an existing folder
// that belongs to the user running the tool.
bool usable_folder(const std::string& path);

// `path` without slashes at its end ("/" itself stays).
std::string without_trailing_slash(std::string path);

// Makes the sub-folders "data", "hrofft", "img", "zavl" and "log" of the tool folder that are
// missing, in this order. Gives the message of the first that cannot be made, for example
// "Unavailable to create /zavl/", and makes none after it.
std::optional<std::string> make_sub_folders(const std::string& tool_folder);

}  // namespace varigon
