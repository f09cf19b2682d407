/*
 * Wraps the settings field in a fresh std::atomic_ref for each access; relaxed order keeps this
 * one word whole but puts no other data in order around it.
 */
#include "analyser/receivers/gps/gps_options.h"

#include <atomic>

#include "analyser/settings/user_config.h"

namespace {

std::atomic_ref<int32_t> OptionsWord() { return std::atomic_ref<int32_t>(UConfig.Gps.Options); }

}  // namespace

int32_t GpsOptions_Load() { return OptionsWord().load(std::memory_order_relaxed); }

void GpsOptions_Store(int32_t options) { OptionsWord().store(options, std::memory_order_relaxed); }

void GpsOptions_Change(int32_t bits, bool on) {
  // Each branch is one read-modify-write step, so a concurrent change of other bits is not lost.
  if (on)
    OptionsWord().fetch_or(bits, std::memory_order_relaxed);
  else
    OptionsWord().fetch_and(~bits, std::memory_order_relaxed);
}
