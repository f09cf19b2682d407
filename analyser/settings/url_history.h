// The history of the last ten audio stream addresses the user opened: WEB_STREAMS "URLHistory0"
// to "URLHistory9" of the user settings, oldest first; an empty text is a free place.
#pragma once

// Enters the address (at most 254 characters) unless it is already there: into the first free
// place, else at the end with the oldest dropped.
void CFG_AddUrlToHistory(const char* address);

// Enters the nine built-in addresses of natural-radio streams, in their order.
void CFG_AddDefaultUrlsToHistory();
