/*
 * Keeps the latest points of a plot in a circular buffer: Put writes at head and moves tail on
 * when head reaches it, and since equal indexes mean empty, n slots hold at most n - 1 points.
 */
#include "analyser/plots/plot_point_ring.h"

#include <climits>

#include "analyser/common/tracked_heap.h"

int PlotPointRing_Alloc(T_PlotPointRing* ring, int n) {
  if (!ring) return 0;
  // Free looks at points, so the struct must be zeroed before its first Alloc.
  PlotPointRing_Free(ring);
  ring->head = ring->tail = 0;
  if (n < 1 || n > INT_MAX / static_cast<int>(sizeof(T_PlotPoint))) return 0;
  ring->points = static_cast<T_PlotPoint*>(
      UTL_NamedMalloc("PlotPts", n * static_cast<int>(sizeof(T_PlotPoint))));
  if (!ring->points) return 0;
  ring->size = n;
  return 1;
}

void PlotPointRing_Free(T_PlotPointRing* ring) {
  if (!ring) return;
  if (ring->points) UTL_free(ring->points);
  ring->points = nullptr;
  ring->size = 0;
}

int PlotPointRing_Count(const T_PlotPointRing* ring) {
  if (!ring) return 0;
  int n = ring->head - ring->tail;
  // With size 8, head 2 and tail 6 this gives -4 + 8 = 4 points.
  if (n < 0) n += ring->size;
  return n < 0 ? 0 : n;
}

void PlotPointRing_Put(T_PlotPointRing* ring, int x, int y) {
  if (!ring || !ring->points || ring->size < 1) return;
  if (ring->head < 0 || ring->head >= ring->size) ring->head = 0;
  ring->points[ring->head] = {x, y};
  ring->head = (ring->head + 1) % ring->size;
  if (ring->head == ring->tail) ring->tail = (ring->tail + 1) % ring->size;
}
