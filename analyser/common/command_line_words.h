// Words of a command line: separated by blanks, a part in double quotes belongs to its word whole
// (the quotes stay part of the word, there is no escape character).
#pragma once

// Skips blanks at the cursor and takes one word: it ends at the first blank outside double quotes
// or at the end of the text. The cursor moves behind the word; start and length (each may be
// null) describe it. 1, or 0 with length 0 when the cursor is null or at the end.
int UTL_GetNextArgument(const char** cursor, const char** start, int* length);

// Splits the line into at most 100 words and copies word `index` (0 = first) into the destination
// when it is shorter than `size`; a word that does not fit leaves the destination unchanged.
// Gives the number of words; a null line gives 0 and an empty destination.
int UTL_GetArgumentOfLine(const char* line, int index, int size, char* destination);

// Words of the program's own command line, word 0 being the program's path. Each argument the
// program was started with is one word, as it was given.
int UTL_GetCommandLineArgCount();
// Empties the destination, then copies word `index` into it (at most size - 1 characters); gives
// the number of words, or -1 when the index is not below that number.
int UTL_GetCommandLineArg(int index, char* destination, int size);

// Removes a double quote at the start and one at the end (the last character within 2000
// characters) and moves the inner text to the start; a single quote becomes the empty text.
// Nothing changes when the text does not both begin and end with a quote.
void UTL_RemoveEnclosingQuotes(char* text);
