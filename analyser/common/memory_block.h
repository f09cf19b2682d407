// Copying, clearing and exchanging raw memory areas.
#pragma once

// Copies n bytes; the areas must not overlap.
void MemCopy(void* destination, const void* source, int n);
// Clears n bytes.
void MemZero(void* area, int n);
// Exchanges the contents of two areas of n bytes that do not overlap.
void MemSwap(void* a, void* b, int n);
