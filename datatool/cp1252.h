// The tool's texts are Windows-1252 bytes (as its files hold them); the window shows Unicode.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace varigon {

QString from_cp1252(std::string_view bytes);

// Characters that Windows-1252 does not have become "?".
std::string to_cp1252(const QString& text);

}  // namespace varigon
