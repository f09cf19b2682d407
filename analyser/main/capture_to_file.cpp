/*
 * Renders the spectrum display with its overlays into a bitmap and saves it as an image file. A
 * name is first made absolute against the start-up folder, and a request from outside is then
 * checked against the data folder before anything is drawn. The file's folder is created just
 * before saving, and the result goes to the status notice, with failures to save also in the
 * message log.
 */
#include "analyser/main/capture_to_file.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "analyser/common/clock.h"
#include "analyser/common/error_history.h"
#include "analyser/common/image_file.h"
#include "analyser/display/screen_capture.h"
#include "analyser/main/adapt_config.h"
#include "analyser/main/analysis_state.h"
#include "analyser/main/main_objects.h"
#include "analyser/main/main_timer_state.h"
#include "analyser/main/startup_state.h"
#include "analyser/settings/shell_values.h"
#include "analyser/settings/user_config.h"

namespace {

namespace fs = std::filesystem;

// Works on the text of the path alone: with the start-up folder "/data/run", "shots/../a.png"
// becomes "/data/run/a.png". An absolute name keeps its own folder.
std::string Resolve(const char* fileName) {
  const fs::path name(fileName);
  if (name.is_absolute() || StartupState.szStartupDir[0] == '\0') return name.lexically_normal();
  return (fs::path(StartupState.szStartupDir) / name).lexically_normal();
}

bool InsideDataFolder(const std::string& path) {
  std::error_code error;
  // weakly_canonical resolves links in the part of a path that exists and accepts a rest that does
  // not, so a file still to be written can be compared.
  const fs::path folder = fs::weakly_canonical(fs::path(DataFilesFolder), error);
  const fs::path file = fs::weakly_canonical(fs::path(path), error);
  if (error || folder.empty()) return false;
  // The closing slash keeps a neighbour out: without it "/data2/a.png" would count as inside
  // "/data".
  const std::string f = folder.string() + "/";
  return file.string().compare(0, f.size(), f) == 0;
}

// A fresh station has no "screenshots" folder and a sequence name may name any folder: the
// folder of the file is made when it is missing. False when it cannot be made.
bool MakeFolderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code error;
  // The folder is tested first because create_directories returns false for one that already
  // exists. An empty parent means a bare file name, which needs no folder.
  return folder.empty() || fs::is_directory(folder, error) || fs::create_directories(folder, error);
}

void CaptureStatus(const char* text) { MainTimer_ShowNotice(text); }

}  // namespace

int CaptureScreenToFile(const char* fileName, int jpegQuality, int origin,
                        const T_ScreenCaptureConfig* options) {
  DisplayUpdateMask |= 0x4;
  const std::string path = Resolve(fileName);
  if (origin == CAPTURE_FROM_OUTSIDE && !InsideDataFolder(path)) {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1,
                            "Refused to capture the screen into \"%s\": not in the data folder",
                            fileName);
    CaptureStatus("Capture refused");
    return 0;
  }
  T_DisplayForm& form = MainObjects.Display;
  Analysis_DrawPendingGraph(&form);  // the graph waits while the main window cannot be seen
  T_Bitmap bitmap(std::max(form.GrpSpectraWidth, 1), std::max(form.GrpSpectraHeight, 1),
                  BITMAP_FORMAT);
  if (bitmap.isNull()) return 0;
  int written = 0;
  // The order matters: no folder is made when rendering fails, and written then stays 0.
  if (RenderScreenCapture(&form, &UConfig.Display[0], options ? options : &UConfig.Capture,
                          &bitmap) &&
      MakeFolderOf(path))
    written = IMG_SaveBitmapToFile(path.c_str(), jpegQuality, &bitmap);
  if (UConfig.Interpreter.MsgDisplay & 0x8)
    ErrorHistory_AddMessage(9, 0, -1, "Captured Screen as \"%s\"", fileName);
  char text[80];
  if (written) {
    // Whole seconds are split into a time of day with no zone offset added: 90061 gives 01:01:01,
    // as the remainder by 24 drops the full day.
    const int64_t t = static_cast<int64_t>(std::floor(TIM_GetCurrentUnixDateAndTime()));
    std::snprintf(text, sizeof text, "Captured at %02d:%02d:%02d",
                  static_cast<int>((t / 3600) % 24), static_cast<int>((t / 60) % 60),
                  static_cast<int>(t % 60));
  } else {
    ErrorHistory_AddMessage(ERROR_LEVEL_ERROR, 0, -1, "Could not capture the screen into \"%s\"",
                            path.c_str());
    std::snprintf(text, sizeof text, "Capture FAILED");
  }
  CaptureStatus(text);
  return written ? 1 : 0;
}
