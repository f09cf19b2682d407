// The detector's scale of 256 colours, from near black through dark blue, purple, red, orange and
// yellow to near white; the spectrogram and the month chart paint with it.
#pragma once

#include <QRgb>
#include <array>

namespace qvt {

// Index 0..255 to an opaque 24-bit colour.
const std::array<QRgb, 256>& ColorArray();

}  // namespace qvt
