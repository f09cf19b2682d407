// The program's icon: a small Huegrid in the detector's colour scale.
#pragma once

#include <QImage>

namespace qvt {

// 64 × 64 pixels.
QImage ProgramIcon();

}  // namespace qvt
