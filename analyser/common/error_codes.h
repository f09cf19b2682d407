// Texts of the error codes that the analyser's devices, files, ports and sockets report. Codes:
//   0 .. 35         results of the audio device services (the MMSYSERR_ and WAVERR_ codes)
//   2100 .. 2192    the program's own codes
//   3001 .. 3999    a Linux errno value e, as 3000 + e (ErrorCodeFromErrno)
//   4000 .. 4999    ALSA's own errors SND_ERROR_BEGIN + n, as 4000 + n (ErrorCodeFromAlsa)
// Linux and ALSA failures are mapped into this range where they arise, so that ErrorCodeToText is
// the one place that names an error.
#pragma once

inline constexpr int ERROR_CODE_ERRNO_BASE = 3000;
inline constexpr int ERROR_CODE_ALSA_BASE = 4000;

// The text of a code; its sign is ignored. Table texts are constants; other texts are composed in
// a buffer of the calling thread, valid until that thread's next call. Callable from any thread.
const char* ErrorCodeToText(int code);

// The program's code of a Linux errno value (0 for 0).
int ErrorCodeFromErrno(int errnoValue);

// The program's code of a failed ALSA result (a negative errno or -(SND_ERROR_BEGIN + n)); 0 for
// a result that is not negative.
int ErrorCodeFromAlsa(int alsaResult);
