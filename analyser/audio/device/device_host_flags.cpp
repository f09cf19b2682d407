/*
 * Starts with ASIO names enabled and the system not suspended.
 */
#include "analyser/audio/device/device_host_flags.h"

std::atomic<int> AsioEnabled{1};
std::atomic<int> SystemSuspended{0};
