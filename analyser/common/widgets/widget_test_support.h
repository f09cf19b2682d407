// Test support of the window tests: the one QApplication on the off-screen platform, pictures
// of windows kept for a look, and waiting for a modal window to come up.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

void EnsureWidgetApplication();

// Saves the picture as <name>.png beside the test program (in the build folder) and gives the
// path, so a person can look at what a test checked.
std::string SavePicture(const QImage& picture, const std::string& name);

// Once the event loop runs, calls `act` with the top-level widget of the object name (or of the
// class name) as soon as it is shown (waiting at most 5 s).
void WhenShown(const char* objectName, std::function<void(QWidget*)> act);

// What is wrong with the laid-out window: a visible child that leaves its parent, visible
// siblings that overlap, a label, button or box narrower than its size hint. One line a fault,
// naming the widgets by object name (or class); empty when the layout is sound. The insides of
// composite controls (combo boxes, scroll areas, spin boxes, tab bars) are not looked into.
std::vector<std::string> LayoutFaults(const QWidget* window);

// The captions that a window shows cut: the texts of its visible labels (not word-wrapped), check
// boxes and radio buttons narrower or lower than their size hint, and of push buttons narrower
// than their text, as "caption (width < needed)" or "caption (height h < needed)".
std::vector<std::string> CutCaptions(const QWidget* window);

// A base of test fixtures whose members are widgets: it makes the application first.
struct WidgetApplication {
  WidgetApplication() { EnsureWidgetApplication(); }
};

// Test failures show a QString as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
