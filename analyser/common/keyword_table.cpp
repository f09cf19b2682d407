/*
 * Finds the table entry that the text at a cursor begins with and gives its id. The public lookups
 * differ only in the rule they hand to Lookup, which tries the entries in table order and moves
 * the cursor only on a match.
 */
#include "analyser/common/keyword_table.h"

#include "analyser/common/char_class.h"

namespace {

struct LookupRule {
  bool skipBlanks;
  bool ignoreCase;
  bool wholeWord;
};

// Length of `name` when the text at p begins with it under the rule, else 0.
int MatchedLength(const char* p, const char* name, const LookupRule& rule) {
  // An empty name yields 0 and therefore never matches.
  int i = 0;
  for (; name[i] != '\0'; ++i) {
    bool same = rule.ignoreCase ? ToLowerAscii(p[i]) == ToLowerAscii(name[i]) : p[i] == name[i];
    if (!same) return 0;
  }
  // Keeps "in" from matching the start of "int".
  if (rule.wholeWord && IsIdentChar(p[i])) return 0;
  return i;
}

int Lookup(const char** cursor, const T_KeywordTableEntry* table, const LookupRule& rule) {
  if (!cursor || !*cursor || !table) return -1;
  const char* p = *cursor;
  if (rule.skipBlanks) {
    while (*p == ' ' || *p == '\t') ++p;
  }
  // The first match wins, not the longest: without the whole-word rule, "<" placed before "<="
  // would hide it.
  for (const T_KeywordTableEntry* entry = table; entry->name; ++entry) {
    int length = MatchedLength(p, entry->name, rule);
    if (length > 0) {
      *cursor = p + length;
      return entry->id;
    }
  }
  return -1;
}

}  // namespace

int LookupKeywordNoCase(const char** cursor, const T_KeywordTableEntry* table) {
  return Lookup(cursor, table, {true, true, true});
}

int LookupKeyword(const char** cursor, const T_KeywordTableEntry* table) {
  return Lookup(cursor, table, {true, false, false});
}

int LookupKeywordNoCaseAtCursor(const char** cursor, const T_KeywordTableEntry* table) {
  return Lookup(cursor, table, {false, true, false});
}

const char* FindNameInTable(const T_KeywordTableEntry* table, int id) {
  if (!table) return nullptr;
  for (const T_KeywordTableEntry* entry = table; entry->name; ++entry) {
    if (entry->id == id) return entry->name;
  }
  return nullptr;
}
