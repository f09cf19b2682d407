// The image pages: the main window's spectrum display ("_spectru?"), its colour legend
// ("_watercolours", drawn afresh at a size and colour setting of the client's choice) and its
// direction-finder compass ("_rdfcircle"). Each is written to the requested file below the root
// under a temporary name and renamed, so a connection that serves the file never sends half of
// one; the engine then serves the file.
#include <cstdio>
#include <cstring>
#include <string>

#include "analyser/common/bitmap.h"
#include "analyser/common/clock.h"
#include "analyser/common/image_file.h"
#include "analyser/display/color_legend.h"
#include "analyser/display/display_settings.h"
#include "analyser/display/display_state.h"
#include "analyser/display/fft_channel_setup.h"
#include "analyser/display/waterfall_colours.h"
#include "analyser/settings/machine_config.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/web/http_app.h"
#include "analyser/web/http_app_state.h"
#include "analyser/web/web_peers.h"

namespace {

int JpegQuality() { return UConfig.Capture.JpegQuality; }

// Runs the writer on a hidden temporary name beside the file and renames it into place: true when
// the file was written.
template <typename Writer>
bool WriteReplacing(const char* path, Writer write) {
  // The temporary name keeps the extension, which chooses the image format.
  const std::string whole = path;
  const size_t slash = whole.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // The folder must lie inside the root directory, links followed.
  std::string folder;
  if (!HttpSrv_ResolveInsideRoot(whole.substr(0, nameStart).c_str(), &folder)) return false;
  const std::string temporary = folder + "/.~" + whole.substr(nameStart);
  const std::string target = folder + "/" + whole.substr(nameStart);
  if (!write(temporary.c_str())) {
    std::remove(temporary.c_str());
    return false;
  }
  return std::rename(temporary.c_str(), target.c_str()) == 0;
}

const char* Parameter(const T_HttpConnection* connection, const char* wanted) {
  char name[64];
  for (int i = 0; HttpSrv_GetParamName(connection, i, name, sizeof name) != nullptr; ++i) {
    if (std::strcmp(name, wanted) == 0) return HttpSrv_GetParamValue(connection, i);
  }
  return nullptr;
}

// An integer parameter inside lo .. hi, else the value is kept; true when it was taken.
bool TakeInRange(const T_HttpConnection* connection, const char* name, int lo, int hi, int* value) {
  const char* text = Parameter(connection, name);
  if (text == nullptr) return false;
  const double wanted = HttpApp_NumericParameter(text, lo - 1.0);
  if (!(wanted >= lo && wanted <= hi)) return false;
  *value = static_cast<int>(wanted);
  return true;
}

}  // namespace

int HttpApp_ScreenImagePage(T_HttpConnection* connection) {
  T_HttpAppState& state = HttpApp_State;
  T_ScreenCaptureConfig options = UConfig.Capture;
  options.InfoOvl = 0;  // no information texts over the picture
  options.InfoStk = 0;
  ++state.imageReaders;
  const int64_t now = static_cast<int64_t>(TIM_GetCurrentUnixDateAndTime() * 1000.0);
  const int maxAge = MConfig.HttpMaxFileAge_ms;
  const bool due = maxAge < 1 || state.lastCaptureMs == 0 || now - state.lastCaptureMs > maxAge;
  if (due) {
    if (state.imageReaders > 1) {
      state.imageSlot = (state.imageSlot + 1) % HTTPAPP_IMAGE_SLOTS;
      state.imageReaders = 1;
    }
    state.lastCaptureMs = now;
  }
  connection->imageSlot = state.imageSlot;
  if (state.imageSlot > 0) {
    if (char* dot = std::strrchr(connection->localPath, '.');
        dot != nullptr && dot > connection->localPath) {
      dot[-1] = static_cast<char>('0' + state.imageSlot);
    }
  }
  if (due && HttpApp_Peers.CaptureScreen != nullptr) {
    const bool written = WriteReplacing(connection->localPath, [&](const char* path) {
      return HttpApp_Peers.CaptureScreen(path, JpegQuality(), &options) == 1;
    });
    if (written) {
      HttpSrv_Log(HTTPLOG_FILES, "Updated image %s .", connection->localPath);
    } else {
      HttpSrv_Log(HTTPLOG_FILES | 3, "Could not update image %s .", connection->localPath);
    }
  }
  connection->notifyOnClose = 1;
  return HTTP_STATUS_CREATED;
}

void HttpApp_ScreenImageClosed(T_HttpConnection* connection) {
  T_HttpAppState& state = HttpApp_State;
  if (connection->imageSlot == state.imageSlot && state.imageReaders > 0) --state.imageReaders;
}

int HttpApp_ColourLegendImage(T_HttpConnection* connection) {
  int height = 0;
  int width = 0;
  if (HttpApp_Peers.ColourLegendSize != nullptr) HttpApp_Peers.ColourLegendSize(&height, &width);
  const T_SpectrumDisplayConfig& cfg = DisplaySettings(0);
  const T_SpectrumChannelDisplay& display = cfg.Channels[0];
  int contrast = display.ColorPalContrast;
  int brightness = display.ColorPalBrightness;
  const int secondContrast = display.ColorPalSaturation;
  int accepted = 0;
  accepted += TakeInRange(connection, "h", 3, 1024, &height);
  accepted += TakeInRange(connection, "w", 3, 1280, &width);
  accepted += TakeInRange(connection, "c", 0, 255, &contrast);
  accepted += TakeInRange(connection, "b", 0, 255, &brightness);
  if (accepted == 0 || height <= 1 || width <= 1) {
    if (HttpApp_Peers.SaveColourLegend != nullptr) {
      WriteReplacing(connection->localPath, [](const char* path) {
        return HttpApp_Peers.SaveColourLegend(path, JpegQuality()) == 1;
      });
    }
    return HTTP_STATUS_CREATED;
  }
  T_Bitmap bitmap(width, height, BITMAP_FORMAT);
  if (bitmap.isNull()) return HTTP_STATUS_UNAVAILABLE;
  bitmap.fill(0xFFFFFFFF);
  const int fftMode = GetDisplayFftMode(0, 0);
  const QRect bar(0, 0, width - 1, height - LEGEND_SCALE_ROWS - 1);
  DrawColorLegendBar(0, 0, GetPaletteTable(0, 0), fftMode, cfg.DrawingOptions, brightness, contrast,
                     secondContrast, &bitmap, &bar);
  DrawColorLegendScale(0, 0, fftMode, &bitmap,
                       QRect(0, height - LEGEND_SCALE_ROWS, width - 1, LEGEND_SCALE_ROWS - 1));
  const bool written = WriteReplacing(connection->localPath, [&](const char* path) {
    return IMG_SaveBitmapToFile(path, JpegQuality(), &bitmap) == 1;
  });
  return written ? HTTP_STATUS_CREATED : HTTP_STATUS_UNAVAILABLE;
}

int HttpApp_CompassImage(T_HttpConnection* connection) {
  if (HttpApp_Peers.SaveCompassImage != nullptr) {
    WriteReplacing(connection->localPath, [](const char* path) {
      return HttpApp_Peers.SaveCompassImage(path, JpegQuality()) == 1;
    });
  }
  return HTTP_STATUS_OK;
}
