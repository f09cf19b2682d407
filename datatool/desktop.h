// What the window asks of the person at the screen and of the desktop: file choices, questions,
// messages, web pages, the process list and program starts. Tests put a fake in its place.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace varigon {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // An existing file chosen in an open dialog that starts in `folder`; nullopt when cancelled.
  // `filter` is a name and patterns in brackets, for example "ZAVL files (*.TXT)".
  virtual std::optional<std::string> choose_file(const std::string& filter,
                                                 const std::string& folder) = 0;
  virtual bool ask_yes_no(const std::string& text) = 0;  // information icon, Yes and No
  virtual void inform(const std::string& text) = 0;      // information icon, OK
  virtual void open_url(const std::string& url) = 0;     // in the browser
  // True when a program of that name runs on the machine (`process_running` of platform/process).
  virtual bool program_running(const std::string& name) = 0;
  // Starts a program without arguments in its own folder; false when it could not start.
  virtual bool start_program(const std::string& path) = 0;
};

// The real desktop: Qt's dialogs and message boxes over `parent`, the desktop's URL handler,
// the process list in /proc, a detached process.
class QtDesktop : public Desktop {
 public:
  explicit QtDesktop(QWidget* parent) : parent_(parent) {}
  std::optional<std::string> choose_file(const std::string& filter,
                                         const std::string& folder) override;
  bool ask_yes_no(const std::string& text) override;
  void inform(const std::string& text) override;
  void open_url(const std::string& url) override;
  bool program_running(const std::string& name) override;
  bool start_program(const std::string& path) override;

 private:
  QWidget* parent_;
};

}  // namespace varigon
