// The check-list dialog: a modal list of options, each a bit of a bit set, with OK, Cancel, an
// optional Help button and an optional extra button. GUI thread.
#pragma once

#include <cstdint>

class QWidget;

inline constexpr int CHKLIST_MAX_ITEMS = 33;
inline constexpr int CHKLIST_TEXT_SIZE = 85;  // 84 characters and the NUL

struct T_ChkListItem {
  uint32_t bit;      // the item's bit value; 0 ends the table
  const char* text;  // Windows-1252; empty ends the table
};

// Shows the items (up to the first with bit value 0 or an empty text, at most 33) ticked where
// *bits holds their bit value. OK sets the ticked items' bits and clears the others' in *bits
// and gives true; Cancel gives false and leaves *bits. Help is enabled only for a help context
// above 0; the extra button shows only with a caption and a callback.
bool ChkList_Run(QWidget* owner, const char* title, const char* label, int helpContext,
                 const T_ChkListItem* items, uint32_t* bits, const char* extraCaption,
                 void (*extraCallback)());
