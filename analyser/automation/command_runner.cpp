/*
 * Steps through a script by keeping the index of the next line and handing that line's text to the
 * interpreter, which can redirect the index through goto_line. Starting, continuing or stepping
 * executes one line at once; the rest of a run comes from Tick, which also turns a refused or
 * failed line into the stopped state. While a line executes, the interpreter can fetch other
 * script lines through the runner registered in CMDWIN_State. CollectLabels has to run before
 * RunFromLabel, because it fills the table of line indexes used there.
 */
#include "analyser/automation/command_runner.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "analyser/automation/command_runner_state.h"
#include "analyser/common/widgets/edit_gutter.h"
#include "analyser/scripting/cli_context.h"
#include "analyser/scripting/cli_execute.h"

T_CommandRunnerState CMDWIN_State;

namespace {

constexpr int kLabelRead = 40;  // characters of an identifier read
constexpr int kLabelMax = 39;   // characters of a label

// The label at the start of the line, or empty: an identifier in the first column followed
// directly by ':' and a blank, a control character or the end.
std::string LabelOf(const std::string& line) {
  if (line.empty() || !std::isalpha(static_cast<unsigned char>(line[0]))) return {};
  size_t n = 0;
  while (n < line.size() && n < kLabelRead &&
         (std::isalnum(static_cast<unsigned char>(line[n])) || line[n] == '_')) {
    n++;
  }
  // A name of 40 characters stops the count at 40 and is refused; 39 characters and a colon pass.
  if (n > kLabelMax || n >= line.size() || line[n] != ':') return {};
  // Codes up to 32 count as blank, so "loop:" followed by a tab is a label and "loop:x=1" is not.
  if (n + 1 < line.size() && static_cast<unsigned char>(line[n + 1]) > 32) return {};
  return line.substr(0, n);
}

}  // namespace

CommandRunner::CommandRunner(Script script, T_EdGutter* gutter)
    : script_(std::move(script)), gutter_(gutter) {
  labelLines_.fill(-1);
}

CommandRunner::~CommandRunner() {
  // The callback dereferences the active runner, so a destroyed one must not stay registered;
  // another runner's entry is left alone.
  if (CMDWIN_State.active == this) CMDWIN_State.active = nullptr;
}

bool CommandRunner::Waiting() const { return lastContext_ && lastContext_->in_dialog != 0; }

void CommandRunner::ArrowTo(int line) {
  if (gutter_) EdGutter_SetCurrentLine(gutter_, line);
}

bool CommandRunner::ExecuteNextLine() {
  if (!shown_ || nextLine_ < 0 || nextLine_ >= script_.lineCount()) return false;
  // Text beyond 1023 characters is cut off here.
  std::snprintf(lineText_, sizeof lineText_, "%s", script_.lineText(nextLine_).c_str());
  T_CLI_Context* context = CLI_GetContext(CLI_SLOT_SCRIPT, lineText_);
  context->get_line = CmdWin_GetScriptLine;
  context->cmd_window_line = nextLine_;
  lastContext_ = context;
  CMDWIN_State.active = this;
  currentLine_ = nextLine_;
  nextLine_++;
  context->goto_line = nextLine_;
  const int result = CLI_ExecuteLine(context);
  if (result >= 0) {
    nextLine_ = context->goto_line;
    return true;
  }
  if (gutter_) EdGutter_SetLineValue(gutter_, currentLine_, result);
  return false;
}

void CommandRunner::Tick() {
  // The order of the tests matters: a hidden window or an open dialog must skip ExecuteNextLine,
  // or its false would be taken for the end of the run.
  if (shown_ && running_ && !Waiting() && !ExecuteNextLine()) {
    running_ = false;
    if (currentLine_ >= 0) {
      if (script_.moveCaret) script_.moveCaret(currentLine_);
      ArrowTo(currentLine_);
    }
  }
  const int waiting = Waiting() ? 1 : 0;
  // The shown values start at -1, so the first tick gets past this test and builds the caption.
  if (shownRunning_ == running_ && shownWaiting_ == waiting && shownNext_ == nextLine_ &&
      shownCurrent_ == currentLine_) {
    return;
  }
  if (animate_ && nextLine_ != shownNext_ && script_.moveCaret) script_.moveCaret(nextLine_);
  if (waiting) {
    // No 1 is added because nextLine_ has already moved past the waiting line: index 4 waits with
    // nextLine_ at 5, which is its number counted from 1.
    caption_ = "Commands : WAITING in line " + std::to_string(nextLine_);
  } else if (running_) {
    caption_ = "Commands : RUNNING in line " + std::to_string(nextLine_ + 1);
  } else if (currentLine_ < 0) {
    caption_ = "Commands";
  } else {
    caption_ = "Commands : STOPPED in line " + std::to_string(currentLine_ + 1);
  }
  shownRunning_ = running_;
  shownWaiting_ = waiting;
  shownNext_ = nextLine_;
  shownCurrent_ = currentLine_;
  ArrowTo(nextLine_);
  if (gutter_ && gutter_->repaint) EdGutter_Paint(gutter_);
}

void CommandRunner::Run() {
  running_ = true;
  nextLine_ = 0;
  currentLine_ = -1;
  ExecuteNextLine();
}

void CommandRunner::RunClean() {
  if (gutter_) EdGutter_Clear(gutter_);
  Run();
  if (script_.moveCaret) script_.moveCaret(nextLine_);
  ArrowTo(nextLine_);
}

void CommandRunner::Stop() {
  running_ = false;
  if (script_.moveCaret) script_.moveCaret(nextLine_);
  ArrowTo(nextLine_);
}

void CommandRunner::Continue() {
  running_ = true;
  ExecuteNextLine();
  if (script_.moveCaret) script_.moveCaret(nextLine_);
  ArrowTo(nextLine_);
}

void CommandRunner::StepFrom(int line) {
  running_ = false;
  nextLine_ = line;
  if (ExecuteNextLine()) {
    if (script_.moveCaret) script_.moveCaret(nextLine_);
    ArrowTo(nextLine_);
    // Clearing it after a good step makes the caption plain "Commands"; a failed step keeps the
    // line and shows as STOPPED.
    currentLine_ = -1;
  } else {
    currentLine_ = line;
  }
  if (gutter_ && gutter_->repaint) EdGutter_Paint(gutter_);
}

void CommandRunner::RunFromLabel(int item) {
  if (item < 0 || item >= CMDWIN_LABEL_ITEMS || labelLines_[item] < 0) return;
  running_ = true;
  nextLine_ = labelLines_[item];
  currentLine_ = -1;
  ExecuteNextLine();
}

std::array<std::string, CMDWIN_LABEL_ITEMS> CommandRunner::CollectLabels() {
  std::array<std::string, CMDWIN_LABEL_ITEMS> captions;
  captions.fill("<no label>");
  labelLines_.fill(-1);
  int found = 0;
  const int count = script_.lineCount();
  for (int line = 0; line < count && found < CMDWIN_LABEL_ITEMS; line++) {
    const std::string label = LabelOf(script_.lineText(line).substr(0, 255));
    if (label.empty()) continue;
    captions[found] = label + "\t (line " + std::to_string(line + 1) + ")";
    labelLines_[found++] = line;
  }
  return captions;
}

const char* CommandRunner::ScriptLine(int line) {
  if (!shown_ || line < 0 || line >= script_.lineCount()) return nullptr;
  std::snprintf(CMDWIN_State.line, sizeof CMDWIN_State.line, "%s", script_.lineText(line).c_str());
  return CMDWIN_State.line;
}

const char* CmdWin_GetScriptLine(T_CLI_Context*, int line) {
  return CMDWIN_State.active ? CMDWIN_State.active->ScriptLine(line) : nullptr;
}
