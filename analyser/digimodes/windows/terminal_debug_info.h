// "Debugging Info #1" of a terminal: the channel's internal sample rates and, when it has a PSK
// detector, the detector's symbol rate, decimation and bit sampling.
#pragma once

#include <string>

// The message text, lines separated by CR LF; read under the channel's lock.
std::string Terminal_DebuggingInfo(int channel);
