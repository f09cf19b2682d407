// The buffer indicator over the spectrum buffer's overview: a see-through shape on the
// overview's rectangle of the lines the waterfall shows, dragged to scroll the waterfall through
// the buffer. GUI thread.
#pragma once

class TAudalyx;

// The shape takes the indicator's place; shown while the overview shows.
void SpecMain_PlaceBufferIndicator(TAudalyx* form);
