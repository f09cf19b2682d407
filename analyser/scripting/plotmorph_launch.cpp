/*
 * Runs an edit round trip through a file: find the editor, save the spectrum, start the editor,
 * wait, then load the file again if the user agrees. Each stage runs only if the one before it
 * succeeded, and a failure up to the start ends in a warning box and the result 0. The result of
 * the load is returned as it is.
 */
#include "analyser/scripting/plotmorph_launch.h"

#include <QMessageBox>
#include <chrono>
#include <string>
#include <thread>

#include "analyser/common/text_boundary.h"
#include "analyser/common/window_text.h"
#include "analyser/scripting/program_path.h"
#include "analyser/scripting/spectrum_file.h"
#include "platform/process/program_start.h"

int Plotmorph_StartTime_ms = 5000;

namespace {

constexpr const char* kTitle = "Audalyx";
constexpr int kSystemPathSize = 4096;

void ReportFailure(QWidget* owner, const std::string& reason) {
  QMessageBox box(QMessageBox::Warning, kTitle, "Could not launch the Plotmorph.", QMessageBox::Ok,
                  owner);
  box.setObjectName("PlotmorphFailure");
  box.setInformativeText(AnalyserTextToQString(reason.c_str()));
  box.exec();
}

bool UserConfirmsEnd(QWidget* owner) {
  QMessageBox box(QMessageBox::Question, kTitle, "Click 'OK' after closing the Plotmorph.",
                  QMessageBox::Ok | QMessageBox::Cancel, owner);
  box.setObjectName("PlotmorphDone");
  return box.exec() == QMessageBox::Ok;
}

std::string NotFoundText() {
  std::string text = "Plotmorph was not found at";
  for (const char* path : PLOTMORPH_FIXED_PATHS) text += std::string(" ") + path + ",";
  return text + " nor as \"" + PLOTMORPH_PROGRAM_NAME + "\" in the folders of PATH.";
}

}  // namespace

const char* Plotmorph_FindEditor() {
  // Static so that the returned pointer outlives the call; the next call overwrites the text, so a
  // caller that keeps it needs a copy, as the launch makes.
  static std::string found;
  int reason = 0;
  for (const char* path : PLOTMORPH_FIXED_PATHS) {
    found = FindExecutable(path, &reason);
    if (!found.empty()) return found.c_str();
  }
  found = FindExecutable(PLOTMORPH_PROGRAM_NAME, &reason);
  return found.c_str();
}

int Plotmorph_Launch(QWidget* owner, const char* fileName, T_SPECTRUM** spectrum) {
  const std::string editor = Plotmorph_FindEditor();
  char systemPath[kSystemPathSize];
  if (editor.empty()) {
    // The save comes last in this chain, after the null checks and the path conversion, so a call
    // refused by those writes no file.
    ReportFailure(owner, NotFoundText());
  } else if (!fileName || AnalyserTextToUtf8(fileName, systemPath, sizeof systemPath) <= 0 ||
             !spectrum || !SpecFile_Save(fileName, *spectrum)) {
    ReportFailure(owner, std::string("The curve could not be written to \"") +
                             (fileName ? fileName : "") + "\".");
  } else if (!platform::process::start_program({editor, systemPath})) {
    ReportFailure(owner, "\"" + editor + "\" could not be started.");
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(Plotmorph_StartTime_ms));
    // The user's answer is the only sign used that editing is finished; on Cancel the spectrum
    // stays as it was, but the saved file remains.
    return UserConfirmsEnd(owner) ? SpecFile_Load(fileName, spectrum) : 0;
  }
  return 0;
}
