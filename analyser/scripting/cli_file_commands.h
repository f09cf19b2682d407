// The file commands of scripts: ten numbered file slots (0..9; the digit right behind the
// command word, fopen3, fprint7, names the slot, 0 without one). fopen opens a file of the
// data-files folder (cli_file_paths.h), fwrite and fprint write a print list, fread and freadln
// read a block or a line and spread its numbers over user variables, fclose closes the slot.
// Lines written reach the file at once, under an exclusive lock, so another program that reads
// the file (a count file of the observation-data tool) never sees half a write.
#pragma once

#include "analyser/common/qfile.h"

struct T_CLI_Context;
struct T_CLI_Value;

inline constexpr int CLI_FILE_SLOTS = 10;
inline constexpr int CLI_FILE_NAME_SIZE = 256;

struct CLI_FileSlot {
  T_QFile file;
  char name[CLI_FILE_NAME_SIZE];  // the name the script opened it with, for messages
};

// Clears the 10 slots (their files are not closed) and marks them set up (CLI_Init).
void CLI_InitFileSlots();
// Closes every slot's file (CLI_Exit).
void CLI_CloseAllFiles();

// fopen(name[,mode letter[,word]]): closes the slot, opens the file: read and write (created
// when missing) from the start; ",a" the same at the end, ",r" reading only, ",w" read and write
// from the start (the letter directly behind the ','; any other gives -8). -5 without '(', -18
// for an empty name, -1 without ')', -24 when the file cannot be opened. Message bit 8 of
// "MsgDisplay" reports the open.
int CLI_FileOpen(T_CLI_Context* context, void* unused);

// fclose: closes the slot's file when it is open; 0.
int CLI_FileClose(T_CLI_Context* context, void* unused);

// fread (lineFlag 0: a block of at most 1023 bytes) and freadln (1: one line of at most 1023
// characters) with an optional read list in parentheses. As a function (value given) the value
// becomes the characters the list consumed (0 without a list, -1 at the end of the file for
// freadln, or the list's error) and the result is 0; as a statement a negative outcome gives -3.
// fread moves the file position to just behind what the list consumed.
int CLI_FileRead(T_CLI_Context* context, T_CLI_Value* value, int lineFlag);

// fwrite (lineFlag 0) and fprint (1, with CR LF behind a text shorter than 255 characters) of a
// print list in parentheses: -5 without '(', -24 for a slot that is not open, -3 when writing
// fails; an empty text writes nothing.
int CLI_FileWrite(int lineFlag, T_CLI_Context* context, void* unused);

// Reads the read list at the cursor against the text: a format in double quotes (for the float
// variables behind it; an empty one ends the list), ',' (in the text: blanks, one of ; : , or
// tab, blanks), ';' (nothing), a variable name (created as float; an int takes an integer, a
// float a number in the format, a void or string variable ends the list). The end of the text,
// ')' or ':' ends the list, and so does an item that consumed nothing of the text. Gives the
// characters of the text consumed, or an error (-14 when no variable can be made).
int CLI_ReadValuesFromText(T_CLI_Context* context, const char* text);
