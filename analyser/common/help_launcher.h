// The analyser's help: HTML pages opened in the user's web browser at a named anchor. Windows ask
// for help by a help-context number, which the topic table given at start-up turns into a page
// and an anchor. The interpreter and the HTTP server open URLs and files through the same
// launcher. The browser is always started with an argument vector, never through a shell, and
// only file, http and https URLs are opened. GUI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

// One entry of the help-topic table; an entry with a context of 0 or less ends the table.
struct T_HelpTopic {
  int32_t context;  // help-context number
  char page[81];    // page file name ("troubles.htm"), NUL-terminated
  char anchor[83];  // anchor inside the page, empty for the top of the page
};
static_assert(sizeof(T_HelpTopic) == 168);
static_assert(offsetof(T_HelpTopic, page) == 4 && offsetof(T_HelpTopic, anchor) == 85);

// Stores the topic-file number, the help base (the help folder when it exists, else the fallback
// base; at most 499 characters, "/" appended unless it ends in "/" or "\"), the owner window and
// the table (kept, not copied). A non-null owner allows the desktop's "open" as the fallback when
// the browser does not start. 1 when a table is given, else 0.
int HELP_Init(const void* owner, const char* helpFolder, const char* fallbackBase,
              const T_HelpTopic* topics, int topicFileNumber);

// Opens the page of a help-context number at its anchor; the result of HELP_ShowTopicFile, or 0
// when there is no table or no entry with that number (the first matching entry wins), which is
// reported as a help topic that is not installed.
int HELP_ShowHelpContext(int context);

// Opens the help base's page (its "NN" replaced by the topic-file number) at the anchor. A browser
// that does not start is reported and gives 0.
int HELP_ShowTopicFile(const char* pageFile, const char* anchor);

// Where the help tells the user that a page could not be shown (one line of text); null: nowhere.
void HELP_SetFailureReport(void (*report)(const char* text));

// Copies the name (at most 254 characters) into the destination of 256 characters; when the two
// characters in front of the extension's "." are "NN" (with at least four characters before the
// "."), replaces them by the last two digits of the number and gives 1, or by "01" for a number
// of 0 or less and gives 0. Any other name is copied unchanged, result 0.
int HELP_InsertTopicFileNumber(const char* name, int number, char* destination);

// A file path as a "file://" URL: folders separated by "/" ("\" becomes "/"), a drive letter
// behind "file:///", and the characters that a URL reserves percent-encoded. A path of 3
// characters or less, or one that already is a file, http or https URL, is copied unchanged
// (result 0); else 1. The output is cut at the size.
int HELP_FileNameToURL(const char* path, char* destination, int size);

// Opens the page in the browser: a file path becomes a URL when `encode` is non-zero, an anchor
// that begins with a printable character is appended behind "#". The browser is the command of
// HELP_SetHtmlBrowser split into words (a quoted part is one word), with the URL as one further
// argument; without a browser command the desktop's "open" (xdg-open) takes the URL. 1 when the
// browser or the desktop's "open" started, 0 otherwise and for a URL that is not file, http or
// https.
int HELP_OpenURLInBrowser(const char* urlOrFile, const char* anchor, int encode);

// The browser command of the help pages (machine setting "SYSTEM" "HtmlBrowser", at most 510
// characters; empty for the desktop's default browser).
void HELP_SetHtmlBrowser(const char* command);
const char* HELP_GetHtmlBrowser();

// The last browser command as a line for the user to read (command, a blank and the quoted URL;
// at most 1022 characters): what the launcher started last.
const char* HELP_GetLastCommandLine();
