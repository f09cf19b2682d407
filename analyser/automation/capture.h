// Screen captures from scripts: the capture command (a named file, or the next file of the
// capture sequence), the interpreter component "cap" / "capture" that runs it followed by the
// capture macros, and the name of the file last captured. GUI thread only.
#pragma once

struct T_CLI_Context;
struct T_CLI_Value;

inline constexpr int CAPTURE_ORIGIN_PROGRAM = 0;  // the program's own request
inline constexpr int CAPTURE_ORIGIN_OUTSIDE = 1;  // a request of the network or another process

// The capture engine of the main window: writes the picture of the spectrum display into the
// file with the JPEG quality; 1 when written. Empty: there is no main window to capture.
// The preview: the capture of the main window with other capture options into the bitmap; 1
// when rendered.
struct T_ScreenCaptureConfig;
class QImage;
struct T_Capture_Peers {
  int (*CaptureToFile)(const char* fileName, int jpegQuality, int origin) = nullptr;
  int (*RenderPreview)(const T_ScreenCaptureConfig* options, QImage* bitmap) = nullptr;
};
extern T_Capture_Peers Capture_Peers;

struct T_CaptureState {
  int recursion;  // above 0 while the capture macros run
};
extern T_CaptureState CAPTURE_State;

// The capture command behind "capture": "(" a file name [, quality 0..100] ")" or the next
// sequence file ("SequenceNr" then grows by one). Nothing is captured when the context only
// evaluates (option_word 1). 0; -3 without a capture engine or when the capture failed (the file
// name in CLI_LastErrorText, the last captured name unchanged).
int EvalCaptureCommand(T_CLI_Context* context, T_CLI_Value* value);

// The component "cap" / "capture": "tfn" and "fname" give the name of the file last captured;
// otherwise the capture command runs and then, once it succeeded, the capture macros in slot 9.
int EvalCapComponent(T_CLI_Context* context, T_CLI_Value* value);

// Registers the component with the interpreter.
void Capture_RegisterComponent();
