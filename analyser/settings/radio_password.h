// The radio's network password ("RADIO_CONTROL" "RadioPasswd") is never written in clear into a
// settings file: the file holds a marker, and the password itself lies in a file of its own
// beside the settings file that only the user can read (mode 0600).
#pragma once

#include <string>

// What the settings file holds in place of a stored password. Longer than any password the
// field can keep, so an old file's plain value can never be mistaken for it.
inline constexpr const char CFG_PASSWORD_MARKER[] = "(kept in the user's password file)";

// The file that keeps the password of a settings file.
std::string CFG_PasswordFileName(const std::string& settingsFile);

// Keeps the password (an empty one removes the file); 0, or the program's error code.
int CFG_StoreRadioPassword(const std::string& settingsFile, const char* password);

// The kept password into `password` of `size` bytes: 1, or 0 when none is kept.
int CFG_FetchRadioPassword(const std::string& settingsFile, char* password, int size);
