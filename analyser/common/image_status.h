// The status text of the image files: every load or save replaces it with one line that the
// callers show or log. GUI thread.
#pragma once

inline constexpr int IMG_STATUS_SIZE = 256;

// "not called yet" until the first load or save.
extern char IMG_StatusText[IMG_STATUS_SIZE];

// Replaces the status text (printf rules; cut to fit).
void IMG_SetStatusText(const char* format, ...) __attribute__((format(printf, 1, 2)));
