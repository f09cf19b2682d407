// The message boxes of the start-up, before any form exists ("Too many instances already
// running" ...): the text goes to standard error too. Off-screen there is nobody who could close
// a box, so there the text goes to standard error only.
#pragma once

void ShowStartupBox(const char* text);
