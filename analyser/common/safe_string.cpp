/*
 * Copies, appends, trims and joins NUL-terminated texts in place or into caller-owned buffers.
 * StrLenMax bounds how far a source is read, and SafeStrCopy and SafeStrCat both end in
 * SafeStrNCopy, so truncation and termination are decided there for all three. The line, path and
 * quote functions do their own arithmetic and keep a place for the NUL.
 */
#include "analyser/common/safe_string.h"

#include <cstring>

int SafeStrCopy(char* destination, const char* source, int size) {
  return SafeStrNCopy(destination, size, source, size);
}

int SafeStrNCopy(char* destination, int size, const char* source, int n) {
  int length = StrLenMax(source, n);
  if (!destination || destination == source) return 0;
  if (length == 0) {
    if (size > 0) destination[0] = '\0';
    return 0;
  }
  // A text as long as the buffer loses its last character to the NUL: length 4 and size 4 copy 3.
  int copied = length < size ? length : (size > 1 ? size - 1 : 0);
  if (copied > 0) std::memmove(destination, source, static_cast<size_t>(copied));
  // Written after the move, because with overlapping areas this position may still belong to the
  // source.
  if (size > 0) destination[copied] = '\0';
  return copied;
}

void SafeStrCat(char* destination, const char* source, int size) {
  if (!destination || !source || size <= 0) return;
  const void* end = std::memchr(destination, '\0', static_cast<size_t>(size));
  if (!end) return;
  int used = static_cast<int>(static_cast<const char*>(end) - destination);
  // The room left counts the existing NUL, which is overwritten: "ab" in size 4 leaves 2, one
  // character and the new NUL.
  SafeStrNCopy(destination + used, size - used, source, size - used);
}

int StrLenMax(const char* text, int limit) {
  if (!text || limit <= 0) return 0;
  return static_cast<int>(strnlen(text, static_cast<size_t>(limit)));
}

int UTL_strnlen(const char* text, int limit) { return StrLenMax(text, limit); }

void UTL_ShortenString(char* destination, const char* source, int maximumLength, int minimumChars) {
  if (!destination) return;
  if (!source) source = "";
  // Looking one character past the maximum is enough to tell a longer text from one that fits.
  int length = StrLenMax(source, maximumLength + 1);
  if (length <= maximumLength) {
    std::memcpy(destination, source, static_cast<size_t>(length) + 1);
    return;
  }
  int copied = 0;
  // Three places hold one more character and the two dots: a maximum of 12 copies at most 10
  // characters, then "..".
  while (source[copied] != '\0' && maximumLength - copied >= 3) {
    if (copied >= minimumChars && source[copied] == ' ') break;
    destination[copied] = source[copied];
    ++copied;
  }
  std::memcpy(destination + copied, "..", 3);
}

int UTL_CopyLine(const char* source, char* destination, int size) {
  if (!destination || size <= 0) return 0;
  int copied = 0;
  if (source) {
    while (copied < size - 1 && source[copied] != '\0' && source[copied] != '\r' &&
           source[copied] != '\n') {
      destination[copied] = source[copied];
      ++copied;
    }
  }
  destination[copied] = '\0';
  return copied;
}

int CopyRestOfLine(const char** cursor, char* destination, int size) {
  int stored = 0;
  if (cursor && *cursor) {
    const char* p = *cursor;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would end
    // the line.
    for (; static_cast<unsigned char>(*p) >= ' '; ++p) {
      if (destination && stored < size - 1) destination[stored++] = *p;
    }
    if (*p != '\0') ++p;
    *cursor = p;
  }
  if (destination && size > 0) destination[stored] = '\0';
  return stored;
}

namespace {

// Copies `text` with "/" turned into "\" while the write position is before `limit`; sets `cut`
// when characters were left over.
int CopyWithBackslashes(const char* text, char* destination, int position, int limit, bool* cut) {
  for (; *text != '\0'; ++text) {
    // Tested only while characters remain, so a text that fits exactly does not count as cut.
    if (position >= limit) {
      *cut = true;
      break;
    }
    destination[position++] = *text == '/' ? '\\' : *text;
  }
  return position;
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

int MakePathWithBackslashes(const char* directory, const char* fileName, char* destination,
                            int size) {
  if (!destination || size <= 2) return 0;
  if (!directory) directory = "";
  if (!fileName) fileName = "";
  int limit = size - 2;
  bool cut = false;
  int position = CopyWithBackslashes(directory, destination, 0, limit, &cut);
  // The directory's slashes are already converted, so one comparison is enough here; the name is
  // still unconverted and needs both.
  bool directoryEnds = position > 0 && destination[position - 1] == '\\';
  bool nameBegins = IsSeparator(fileName[0]);
  if (!directoryEnds && !nameBegins) {
    if (position < limit) {
      destination[position++] = '\\';
    } else {
      cut = true;
    }
  } else if (directoryEnds && nameBegins) {
    ++fileName;
  }
  position = CopyWithBackslashes(fileName, destination, position, limit, &cut);
  destination[position] = '\0';
  // A cut means the position reached the limit, which is at least 1, so a negative result cannot
  // be mistaken for 0.
  return cut ? -position : position;
}

namespace {

bool IsQuoted(const char* text, int length) {
  return length >= 2 && text[0] == '"' && text[length - 1] == '"';
}

}  // namespace

int StripQuotes(char* buffer, int size) {
  int length = StrLenMax(buffer, size);
  // A null buffer has length 0, which IsQuoted rejects before it reads a character.
  if (!IsQuoted(buffer, length)) return 0;
  std::memmove(buffer, buffer + 1, static_cast<size_t>(length) - 2);
  buffer[length - 2] = '\0';
  return 1;
}

int AddQuotes(char* buffer, int size) {
  int length = StrLenMax(buffer, size);
  // A buffer without a NUL within its size has length == size, so it is refused here as well.
  if (!buffer || IsQuoted(buffer, length) || length + 2 >= size) return 0;
  std::memmove(buffer + 1, buffer, static_cast<size_t>(length));
  buffer[0] = '"';
  buffer[length + 1] = '"';
  buffer[length + 2] = '\0';
  return 1;
}

int StrTrimRight(char* text, char character) {
  if (!text || text[0] == '\0') return 0;
  int last = static_cast<int>(std::strlen(text)) - 1;
  while (last > 0 && text[last] == character) text[last--] = '\0';
  return last;
}
