// The command window's run engine: runs the script one line at a time from the window's 50 ms
// timer in the script slot, with run, stop, continue, single step and run from one of the first
// six labels, and keeps the status caption and the gutter's marks. Lines run only while the
// window is shown. GUI thread only.
#pragma once

#include <array>
#include <functional>
#include <string>

struct T_CLI_Context;
struct T_EdGutter;

inline constexpr int CMDWIN_TIMER_MS = 50;
inline constexpr int CMDWIN_LABEL_ITEMS = 6;

class CommandRunner {
 public:
  // The script as the editor holds it, and where the window puts its caret.
  struct Script {
    std::function<int()> lineCount;
    std::function<std::string(int line)> lineText;
    std::function<void(int line)> moveCaret;  // to the start of the line, kept in view
  };

  CommandRunner(Script script, T_EdGutter* gutter);
  ~CommandRunner();

  // Runs the line nextLine(); false when there is none, the window is hidden or the line failed
  // (its gutter entry then carries the error code).
  bool ExecuteNextLine();

  // The timer's step: runs the next line while running, stops at a failure or the end, and
  // renews the caption and the gutter's arrow when the run state changed.
  void Tick();

  void Run();       // from line 0; the timer runs the rest
  void RunClean();  // the same after clearing the gutter's marks; the caret follows
  void Stop();
  void Continue();
  void StepFrom(int line);  // one line, not running
  void RunFromLabel(int item);

  // Finds the first six label lines; gives each item's caption ("<no label>" for none).
  std::array<std::string, CMDWIN_LABEL_ITEMS> CollectLabels();

  void SetShown(bool shown) { shown_ = shown; }
  void SetAnimate(bool animate) { animate_ = animate; }

  bool shown() const { return shown_; }
  bool running() const { return running_; }
  int nextLine() const { return nextLine_; }
  int currentLine() const { return currentLine_; }
  int labelLine(int item) const { return labelLines_[item]; }
  const std::string& caption() const { return caption_; }

  // The text of script line n while the window is shown, else null.
  const char* ScriptLine(int line);

 private:
  bool Waiting() const;
  void ArrowTo(int line);

  Script script_;
  T_EdGutter* gutter_;
  bool running_ = false;
  bool shown_ = false;
  bool animate_ = false;
  int nextLine_ = 0;
  int currentLine_ = -1;
  T_CLI_Context* lastContext_ = nullptr;
  std::array<int, CMDWIN_LABEL_ITEMS> labelLines_;
  // What the caption last showed.
  int shownRunning_ = -1, shownWaiting_ = -1, shownNext_ = -1, shownCurrent_ = -1;
  std::string caption_ = "Commands";
  char lineText_[1024] = {};
};

// The interpreter's get_line callback for lines run by the command window: script line n of the
// active runner (copied into a 255-character buffer that the next call overwrites), or null when
// the window is not shown or n lies outside the script.
const char* CmdWin_GetScriptLine(T_CLI_Context* context, int line);
