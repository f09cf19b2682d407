// Keyword tables: arrays of (name, id) pairs ended by an entry with a null name, and the lookups
// that read a keyword at a cursor (see text_scanner.h for cursors).
#pragma once

struct T_KeywordTableEntry {
  const char* name;  // null ends the table
  int id;
};

// Skips blanks and tabs; consumes the first name that follows, letter case ignored, and is not
// followed by a letter, digit or "_"; gives its id, or -1 (nothing consumed).
int LookupKeywordNoCase(const char** cursor, const T_KeywordTableEntry* table);

// Skips blanks and tabs; the first name that follows exactly (no word boundary needed).
int LookupKeyword(const char** cursor, const T_KeywordTableEntry* table);

// The first name that follows right at the cursor, letter case ignored (no word boundary needed).
int LookupKeywordNoCaseAtCursor(const char** cursor, const T_KeywordTableEntry* table);

// The name of an id, or null.
const char* FindNameInTable(const T_KeywordTableEntry* table, int id);
