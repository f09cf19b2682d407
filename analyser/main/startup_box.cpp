/*
 * Prints and flushes the message before the modal box opens, so it is readable while the box still
 * waits.
 */
#include "analyser/main/startup_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

#include "analyser/common/window_text.h"

void ShowStartupBox(const char* text) {
  std::fprintf(stderr, "Audalyx: %s\n", text);
  std::fflush(stderr);
  if (QGuiApplication::platformName() == "offscreen") return;
  QMessageBox::warning(nullptr, "Audalyx", AnalyserTextToQString(text));
}
