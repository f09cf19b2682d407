// T_PlotPointRing: the points of an X/Y plot that are still on screen, oldest first, so that
// they can be erased again after a while (the limited persistence of X/Y and vector displays).
#pragma once

#include <cstdint>

struct T_PlotPoint {
  int32_t x, y;
};

struct T_PlotPointRing {
  int32_t head;         // where the next point goes
  int32_t tail;         // the oldest point not yet erased
  int32_t size;         // number of point slots
  T_PlotPoint* points;  // `size` slots ("PlotPts")
};

// head and tail 0 and room for n points: 1, or 0 with size 0 when none could be had (and for a
// null ring). Points held before are released first.
int PlotPointRing_Alloc(T_PlotPointRing* ring, int n);

// Releases the points; points null, size 0.
void PlotPointRing_Free(T_PlotPointRing* ring);

// Points waiting to be erased: head - tail, plus size when negative, never below 0 (0 for a
// null ring).
int PlotPointRing_Count(const T_PlotPointRing* ring);

// Stores a point at head; when the ring is full the oldest waiting point is given up.
void PlotPointRing_Put(T_PlotPointRing* ring, int x, int y);
