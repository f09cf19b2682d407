/*
 * Cuts fixed character positions out of a "yyyy-mm-dd hh:mm:ss" text and joins the digits into
 * stamps.
 */
#include "picture_names.h"

namespace qvt {

std::string CaptureStamp(TDateTime Time) {
  const std::string text = FormatDateTime(Time);  // "yyyy-mm-dd hh:mm:ss"
  return text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + text.substr(11, 2) +
         text.substr(14, 2);
}

std::string SecondStamp(TDateTime Time) { return SecondStamp(FormatDateTime(Time)); }

std::string SecondStamp(const std::string& StartText) {
  const auto part = [&](size_t First, size_t Count) {
    // substr throws when First lies past the end, so a short text loses parts instead:
    // "2031-03-09" gives "20310309_".
    return First < StartText.size() ? StartText.substr(First, Count) : std::string();
  };
  return part(0, 4) + part(5, 2) + part(8, 2) + "_" + part(11, 2) + part(14, 2) + part(17, 2);
}

}  // namespace qvt
