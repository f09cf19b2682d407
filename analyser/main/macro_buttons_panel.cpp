#include "analyser/main/macro_buttons_panel.h"

#include <QMouseEvent>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/clock.h"
#include "analyser/common/cli_number_format.h"
#include "analyser/common/date_time_format.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/widgets/color_button.h"
#include "analyser/common/window_text.h"
#include "analyser/main/interpreter_spectra.h"
#include "analyser/main/macro_button_editor.h"
#include "analyser/main/window_proc.h"
#include "analyser/scripting/cli_errors.h"
#include "analyser/scripting/cli_eval_entries.h"
#include "analyser/scripting/cli_execute.h"
#include "analyser/scripting/cli_lexer.h"
#include "analyser/scripting/cli_rpn_evaluator.h"
#include "analyser/scripting/cli_spectrum_source.h"
#include "analyser/scripting/cli_string_eval.h"
#include "analyser/settings/macro_buttons.h"
#include "analyser/spectrum/cli_spectrum_frequency.h"

T_MacroButtonColours MacroButtonColours = [] {
  T_MacroButtonColours c;
  for (int i = 0; i < MAIN_MACRO_BUTTONS; ++i) c.iWanted[i] = c.iApplied[i] = -1;
  return c;
}();

namespace {

constexpr int kCommandSlot = 1;
constexpr int kCaptionSlot = 6;
constexpr int kCaptionLength = 80;

// 0xRRGGBB as a Windows colour value (0x00BBGGRR).
uint32_t RgbToWindowsColour(int rgb) {
  const uint32_t c = static_cast<uint32_t>(rgb) & 0xFFFFFF;
  return ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16);
}

// The caption of button i from its expression: the value as text, or the error's text.
void EvaluateCaption(int i, char* caption) {
  const T_MacroButton& b = MacroButtons[i];
  if (b.Exprs[0] == '\0') {
    std::snprintf(caption, kCaptionLength + 1, "<macro%d>", i);
    return;
  }
  T_CLI_Context* context = CLI_GetContext(kCaptionSlot, b.Exprs);
  CLI_SetSpectrumSource(nullptr, nullptr);
  T_CLI_Value value;
  CLI_InitValue(&value, CLI_TYPE_VOID);
  const int error = CLI_CompileAndEvaluate(context, &value);
  if (error < 0) {
    SafeStrCopy(caption, CLI_ErrorCodeToString(context, error), kCaptionLength + 1);
  } else {
    CLI_ValueToText(&value, caption, kCaptionLength + 1);
  }
  CLI_FreeValue(&value);
  CLI_ReleaseContext(context);
}

// What a caption of the newest spectra was made from: the copies into the interpreter's spectra,
// and what turns a frequency argument into a bin (an argument above half the rate is a radio
// frequency).
struct T_SpectraStamp {
  unsigned Generation = 0;
  double HalfRate = 0;
  double Vfo = 0;
  bool operator==(const T_SpectraStamp&) const = default;
};

T_SpectraStamp SpectraStamp() {
  return {InterpreterSpectrumGeneration(), CLI_HalfNominalRate(), CLI_GetVfoFrequency(0, 0)};
}

// What the value of an expression can follow, from its names outside string literals: nothing
// (only literals and operators), the newest spectra only, or anything; and the date and time
// templates by which it writes the clock as str("template", now).
enum class T_CaptionFollows { Nothing, NewestSpectra, Anything };
struct T_CaptionInputs {
  T_CaptionFollows Follows = T_CaptionFollows::Anything;
  std::vector<std::string> ClockTemplates;
};

// What the refresh gave a button last: the expression and what it can follow, the spectra and
// the steps of the clock it was evaluated on, and the text set on the button.
struct T_ShownCaption {
  std::string Exprs;
  T_CaptionInputs Inputs;
  T_SpectraStamp Spectra;
  std::vector<int64_t> ClockSteps;
  std::string Caption;  // as the interpreter gave it
  QString Text;         // as the button got it
};
T_ShownCaption ShownCaptions[MAIN_MACRO_BUTTONS];

// Names whose value follows the default spectrum alone (its level and frequency of a peak) or
// nothing at all (the text of a value); "peak_rf" adds the radio's frequency and is not here.
bool NameReadsOnlyTheSpectra(const std::string& name) {
  return name == "str" || name == "peak" || name == "peak_a" || name == "peak_f";
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

const char* SkipSpaces(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// At p, just behind a name "str": the call str("template", now) with a date and time template
// as the interpreter reads it (no escapes, shorter than its longest format). Gives the position
// behind the call and the template, or null.
const char* ClockCall(const char* p, std::string* format) {
  if (*p != '(') return nullptr;
  p = SkipSpaces(p + 1);
  if (*p != '"') return nullptr;
  const char* end = std::strchr(p + 1, '"');
  if (end == nullptr || end[1] == '"' || end - p - 1 >= CLI_MOST_FORMAT_LENGTH) return nullptr;
  format->assign(p + 1, end);
  if (format->find('\\') != std::string::npos ||
      CLI_FormatKind(format->c_str()) != CLI_FORMAT_DATE_TIME)
    return nullptr;
  p = SkipSpaces(end + 1);
  if (*p != ',') return nullptr;
  p = SkipSpaces(p + 1);
  if (std::strncmp(p, "now", 3) != 0 || IsNameChar(p[3])) return nullptr;
  p = SkipSpaces(p + 3);
  return *p == ')' ? p + 1 : nullptr;
}

T_CaptionInputs InputsOfExpression(const char* text) {
  T_CaptionInputs inputs;
  inputs.Follows = T_CaptionFollows::Nothing;
  const T_CaptionInputs anything;
  bool inString = false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\\') return anything;
    if (*p == '"') {
      inString = !inString;
    } else if (inString || std::strchr("0123456789 \t.+-*/%()<>=!&|?:,^~", *p) != nullptr) {
      if (!inString && std::isdigit(static_cast<unsigned char>(*p)))
        while (std::isalnum(static_cast<unsigned char>(p[1])) || p[1] == '.') ++p;  // 1e5
    } else if (std::isalpha(static_cast<unsigned char>(*p)) || *p == '_') {
      const char* end = p;
      while (IsNameChar(*end)) ++end;
      const std::string name(p, end);
      std::string format;
      if (const char* behind = name == "str" ? ClockCall(end, &format) : nullptr) {
        inputs.ClockTemplates.push_back(format);
        p = behind - 1;
        continue;
      }
      if (!NameReadsOnlyTheSpectra(name)) return anything;
      inputs.Follows = T_CaptionFollows::NewestSpectra;
      p = end - 1;
    } else {
      return anything;
    }
  }
  return inString ? anything : inputs;
}

// The step of the clock in which the k-th clock template of a caption writes the time now ("now"
// of a caption); str() writes by such a template as the date writer does.
int64_t ClockStep(const T_CaptionInputs& inputs, size_t k, double now) {
  return UTL_DateAndTimeStep(inputs.ClockTemplates[k].c_str(), now);
}

bool SameClockSteps(const T_ShownCaption& shown, double now) {
  for (size_t k = 0; k < shown.ClockSteps.size(); ++k)
    if (ClockStep(shown.Inputs, k, now) != shown.ClockSteps[k]) return false;
  return true;
}

void TakeClockSteps(T_ShownCaption* shown, double now) {
  shown->ClockSteps.resize(shown->Inputs.ClockTemplates.size());
  for (size_t k = 0; k < shown->ClockSteps.size(); ++k)
    shown->ClockSteps[k] = ClockStep(shown->Inputs, k, now);
}

// True when the caption the button shows is still the value of its expression at the clock's
// time `now`: same text, and nothing it can follow changed since.
bool CaptionStillHolds(const T_ShownCaption& shown, const char* exprs, const TColorButton* button,
                       double now) {
  if (shown.Exprs != exprs || button->text() != shown.Text) return false;
  const T_CaptionFollows follows = shown.Inputs.Follows;
  if (follows == T_CaptionFollows::Anything ||
      (follows == T_CaptionFollows::NewestSpectra && shown.Spectra != SpectraStamp()))
    return false;
  return SameClockSteps(shown, now);
}

// The caption of button i for the refresh at the clock's time `now`: evaluated unless what the
// button shows still holds; a refresh asked for once always evaluates. True when `caption` holds
// a caption to show.
bool CaptionDue(int i, bool once, const TColorButton* button, double now, char* caption) {
  T_ShownCaption& shown = ShownCaptions[i];
  const char* exprs = MacroButtons[i].Exprs;
  if (!once && CaptionStillHolds(shown, exprs, button, now)) return false;
  if (shown.Exprs != exprs) {
    shown.Exprs = exprs;
    shown.Inputs = InputsOfExpression(exprs);
  }
  // The clock's steps before the evaluation: a step that begins during it shows on the next
  // refresh instead of being taken for the one the caption was made in.
  TakeClockSteps(&shown, now);
  EvaluateCaption(i, caption);
  // Only a caption of the newest spectra is checked against its stamp.
  if (shown.Inputs.Follows == T_CaptionFollows::NewestSpectra) shown.Spectra = SpectraStamp();
  return true;
}

// A caption reaches the button only when it differs from what the button shows.
void ShowCaption(int i, TColorButton* button, const char* caption) {
  T_ShownCaption& shown = ShownCaptions[i];
  if (shown.Caption == caption && button->text() == shown.Text) return;
  shown.Caption = caption;
  shown.Text = AnalyserTextToQString(caption);
  button->setText(shown.Text);
}

class TMacroClickFilter : public QObject {
 public:
  explicit TMacroClickFilter(TAudalyx* form) : QObject(form), form_(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    form_->Btn_MacroBtnMouseDown(watched, static_cast<QMouseEvent*>(event)->button());
    return true;  // the command or the editor took the click
  }

 private:
  TAudalyx* form_;
};

void ApplyColour(TColorButton* button, int rgb) {
  const uint32_t colour = rgb < 0 ? CL_BTN_FACE : RgbToWindowsColour(rgb);
  button->SetBackColor(colour);
  button->SetHoverColor(colour);
}

}  // namespace

void MacroButtons_ResetColours() {
  for (int i = 0; i < MAIN_MACRO_BUTTONS; ++i)
    MacroButtonColours.iWanted[i] = MacroButtonColours.iApplied[i] = -1;
}

QObject* MacroButtons_ClickFilter(TAudalyx* form) { return new TMacroClickFilter(form); }

int MacroButtonNumberFromName(const char* name) {
  const char* p = name;
  while (*p != '\0' && *p > '9') ++p;
  int n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) n = n * 10 + (*p - '0');
  return n;
}

void SpecMain_RunOrEditMacro(TAudalyx* form, Qt::MouseButton button, int index) {
  if (index < 0 || index >= MAIN_MACRO_BUTTONS) return;
  T_MacroButton& d = MacroButtons[index];
  T_CLI_Context* context = CLI_GetContext(kCommandSlot, d.Commands);
  WindowProcState.iLastMacroButton = index;
  if (button != Qt::RightButton && d.Commands[0] != '\0' &&
      CLI_CheckStatementKeyword(context) != CLI_STMT_REM) {
    context->cursor = d.Commands;  // the keyword check moved it
    CLI_ExecuteLine(context);
  } else {
    auto* editor = new TMacroButtonEditor(form);
    char title[48];
    std::snprintf(title, sizeof title, "Macro Button Editor - button[%d]", index + 1);
    editor->Edit(title, MACRO_EDIT_BUTTON, &d);
    delete editor;
  }
  CLI_ReleaseContext(context);
}

void SpecMain_UpdateMacroButtons(TAudalyx* form) {
  // Captions are made for the eye: none for a hidden button (a refresh that is due once waits
  // until the button can be seen). The clock is read once for all captions of a refresh.
  double now = -1.0;
  for (int i = 0; i < MAIN_MACRO_BUTTONS; ++i) {
    T_MacroButton& b = MacroButtons[i];
    TColorButton* button = SpecMain_GetMacroButton(form, i);
    if ((b.Options & 0x3) && button->isVisible()) {
      const bool once = (b.Options & 0x1) != 0;
      b.Options &= ~0x1;
      if (now < 0.0) now = TIM_GetCurrentUnixDateAndTime();
      char caption[kCaptionLength + 1] = "";
      if (CaptionDue(i, once, button, now, caption)) ShowCaption(i, button, caption);
    }
    int& applied = MacroButtonColours.iApplied[i];
    if (MacroButtonColours.iWanted[i] != applied) {
      applied = MacroButtonColours.iWanted[i];
      ApplyColour(button, applied);
    }
  }
}

TColorButton* SpecMain_GetMacroButton(TAudalyx* form, int index) {
  return form
      ->Btn_Macro[index >= 0 && index < MAIN_MACRO_BUTTONS - 1 ? index : MAIN_MACRO_BUTTONS - 1];
}

void TAudalyx::Btn_MacroBtnMouseDown(QObject* sender, Qt::MouseButton button) {
  const int number = MacroButtonNumberFromName(sender->objectName().toLatin1().constData());
  SpecMain_RunOrEditMacro(this, button, number - 1);
}

int EvalButtonObject(T_CLI_Context* context, T_CLI_Value* value) {
  int n = 0;
  if (CLI_SkipChar(context, '[')) {
    double x = 0.0;
    if (const int error = CLI_EvalDouble(context, &x)) return error;
    n = static_cast<int>(std::trunc(x + 0.5));
    if (!CLI_SkipChar(context, ']')) return CLI_ERR_BRACED_ARRAY;
  }
  int index = -1;
  if (n >= 1 && n <= MAIN_MACRO_BUTTONS) {
    index = n - 1;
  } else if (n == 0) {
    index = WindowProcState.iLastMacroButton;
  }
  if (index < 0 || index >= MAIN_MACRO_BUTTONS) return CLI_ERR_ARRAY_INDEX;
  if (!CLI_SkipChar(context, '.')) return CLI_ERR_COMPONENT_MISSING;
  if (!CLI_MatchKeyword(context, "color")) return CLI_OK;
  if (value != nullptr) {
    CLI_SetIntValue(value, MacroButtonColours.iWanted[index]);
    return CLI_OK;
  }
  if (CLI_SkipAssignOp(context)) {
    int error = 0;
    const int32_t colour = CLI_EvalInt(context, &error);
    if (error != 0) return error;
    MacroButtonColours.iWanted[index] = colour;
  }
  return CLI_OK;
}
