// The terminal window's reads and writes of its channel's engine records, made under the
// channel's lock (the sound thread writes them under it).
#pragma once

#include <mutex>

#include "analyser/digimodes/digimode.h"

// Runs change(record) under the lock of the channel; nothing for a channel outside 0..3.
template <typename F>
void Terminal_Locked(int channel, F change) {
  t_DigM_Vars* v = Digimode_Channel(channel);
  if (v == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(v->lock);
  change(*v);
}
