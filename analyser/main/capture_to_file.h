// The screen capture of the spectrum display (graph, scale, waterfall and the capture overlays)
// into a BMP, PNG or JPEG file, with its message and status text. GUI thread.
#pragma once

struct T_ScreenCaptureConfig;

// Where a capture request came from: the menu and the program itself, or a request from the
// network or another process, whose file names must lie in the data-files folder.
inline constexpr int CAPTURE_FROM_PROGRAM = 0;
inline constexpr int CAPTURE_FROM_OUTSIDE = 1;

// 1 when the file was written; 0 when it was refused or failed (status slot 3 and the message
// log say so). A relative name lies in the start-up folder (the current folder is not changed).
// The overlays follow `options`, or the settings' capture options when it is null.
int CaptureScreenToFile(const char* fileName, int jpegQuality, int origin,
                        const T_ScreenCaptureConfig* options = nullptr);
