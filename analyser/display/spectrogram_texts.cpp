/*
 * Keeps the queue in SpecDispState.PendingTexts sorted by time, so that lookups can use a binary
 * search. Entries move when a text is queued, so pointers handed out earlier may then show another
 * label.
 */
#include "analyser/display/spectrogram_texts.h"

#include <cstring>

#include "analyser/common/clock.h"
#include "analyser/display/display_state.h"

namespace {

int QueuedCount() {
  int count = SpecDispState.iPendingTextCount;
  if (count > SPECDISP_PENDING_TEXTS) count = SPECDISP_PENDING_TEXTS;
  return count < 0 ? 0 : count;
}

}  // namespace

int FindSpectrogramTextIndex(double t) {
  const T_SpecTextLabel* texts = SpecDispState.PendingTexts;
  int lo = 0;
  int hi = QueuedCount();
  // Times 10, 20, 20, 30 and t = 20 give index 1, the first of the equal ones.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    if (texts[mid].dblUnixTime < t)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

void QueueSpectrogramText(const T_SpecTextLabel* label) {
  // Copied before any move, since label may itself point into the queue.
  T_SpecTextLabel copy = *label;
  if (copy.dblUnixTime <= 0) copy.dblUnixTime = TIM_GetCurrentUnixDateAndTime();
  T_SpecTextLabel* texts = SpecDispState.PendingTexts;
  int count = QueuedCount();
  int index = FindSpectrogramTextIndex(copy.dblUnixTime);
  if (index >= SPECDISP_PENDING_TEXTS) {
    std::memmove(&texts[0], &texts[1], (SPECDISP_PENDING_TEXTS - 1) * sizeof(T_SpecTextLabel));
    texts[SPECDISP_PENDING_TEXTS - 1] = copy;
    SpecDispState.iPendingTextCount = SPECDISP_PENDING_TEXTS;
    return;
  }
  // This also keeps the move below inside the array: at index 0 it shifts 63 entries, not 64.
  if (count == SPECDISP_PENDING_TEXTS) --count;  // the last entry falls off
  std::memmove(&texts[index + 1], &texts[index], (count - index) * sizeof(T_SpecTextLabel));
  texts[index] = copy;
  SpecDispState.iPendingTextCount = count + 1;
}

T_SpecTextLabel* FindQueuedSpectrogramText(double t) {
  const int index = FindSpectrogramTextIndex(t);
  return index < QueuedCount() ? &SpecDispState.PendingTexts[index] : nullptr;
}

T_SpecTextLabel* NextQueuedSpectrogramText(const T_SpecTextLabel* label) {
  const T_SpecTextLabel* texts = SpecDispState.PendingTexts;
  // Refuses pointers outside the filled part.
  if (label < texts || label >= texts + QueuedCount()) return nullptr;
  const auto next = label - texts + 1;
  return next < QueuedCount() ? &SpecDispState.PendingTexts[next] : nullptr;
}
