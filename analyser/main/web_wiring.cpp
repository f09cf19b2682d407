#include "analyser/main/web_wiring.h"

#include <QLabel>
#include <QPointer>
#include <algorithm>

#include "analyser/common/bitmap.h"
#include "analyser/common/image_file.h"
#include "analyser/display/color_legend.h"
#include "analyser/display/direction_colours.h"
#include "analyser/display/vfo_frequency.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/capture_to_file.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_window.h"
#include "analyser/web/owrx.h"
#include "analyser/web/web_peers.h"

namespace {

QPointer<TAudalyx> Owner;

// The compass page has no image of its own here: the compass is drawn afresh into a square as
// large as the compass page allows.
int SaveCompassImage(const char* path, int jpegQuality) {
  int size = 0;
  if (Owner != nullptr && Owner->TS_Compass != nullptr)
    size = std::min(Owner->TS_Compass->width(), Owner->TS_Compass->height());
  if (size < 1) return 0;
  T_Bitmap bitmap(size, size, BITMAP_FORMAT);
  if (bitmap.isNull()) return 0;
  bitmap.fill(0xFFFFFFFF);
  RdfCompass_Draw(&bitmap, 0, 0, size, size);
  return IMG_SaveBitmapToFile(path, jpegQuality, &bitmap);
}

// The main window's colour legend, painted first when no palette change has painted it yet.
const T_Bitmap& MainColourLegend() {
  T_DisplayForm& d = MainObjects.Display;
  if (d.Img_ColorLegend.Bitmap.isNull() && Owner != nullptr && Owner->Img_ColorLegend != nullptr) {
    d.Img_ColorLegend.Rect = QRect(QPoint(0, 0), Owner->Img_ColorLegend->size());
    DrawColorLegend(&d.Img_ColorLegend, 0, d.iSelectedChannel);
  }
  return d.Img_ColorLegend.Bitmap;
}

}  // namespace

void Startup_RegisterWebPages(TAudalyx* form) {
  Owner = form;
  HttpApp_Peers.CaptureScreen = [](const char* path, int jpegQuality,
                                   const T_ScreenCaptureConfig* options) {
    return CaptureScreenToFile(path, jpegQuality, CAPTURE_FROM_PROGRAM, options);
  };
  HttpApp_Peers.SaveColourLegend = [](const char* path, int jpegQuality) {
    const T_Bitmap& legend = MainColourLegend();
    if (legend.isNull()) return 0;
    return IMG_SaveBitmapToFile(path, jpegQuality, &legend);
  };
  HttpApp_Peers.ColourLegendSize = [](int* height, int* width) {
    const T_Bitmap& legend = MainColourLegend();
    *height = legend.height();
    *width = legend.width();
  };
  HttpApp_Peers.SaveCompassImage = SaveCompassImage;
  HttpApp_Peers.NewestSpectrum = &Analysis.Channels[0].pSpectrum;
  HttpApp_Peers.NewestCompanion = &Analysis.Channels[1].pSpectrum;
  OWRX_Peers.SetVfoFrequency = [](double hz) { SetVfoFrequency(&MainObjects.Display, hz); };
}
