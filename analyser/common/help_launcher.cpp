/*
 * Shows help pages by starting a browser on a URL built from the help base folder, a page name and
 * an anchor. A context number is looked up in the topic table, its page name gets the topic file
 * number, and the joined path is escaped into a file URL before the browser command is started.
 * All of this works on the one HELP_State, so HELP_Init has to set the base and the table before
 * topics are shown. Functions that open something give 1 on success and 0 on failure.
 */
#include "analyser/common/help_launcher.h"

#include <cstring>
#include <string>
#include <vector>

#include "analyser/common/command_line_words.h"
#include "analyser/common/file_checks.h"
#include "analyser/common/help_launcher_state.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/text_boundary.h"
#include "platform/process/program_start.h"

// Initialised at compile time, so it is usable before any dynamic initialiser runs.
constinit T_HelpState HELP_State;

namespace {

constexpr int kPageNameSize = 256;
constexpr int kUrlSize = 800;
constexpr char kDesktopOpen[] = "xdg-open";

constexpr T_HelpState& help = HELP_State;

bool BeginsWith(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsWebUrl(const char* text) {
  return BeginsWith(text, "http://") || BeginsWith(text, "https://");
}

// The only kinds of address the browser is given: others could name a program or an option.
bool IsOpenableUrl(const char* url) { return IsWebUrl(url) || BeginsWith(url, "file://"); }

// The replacement of a character in a file URL, or null when it stands for itself.
const char* UrlEscape(char c) {
  // A '%' is escaped too, so the path must come in unescaped: "%20" would become "%2520".
  switch (c) {
    case ' ':
      return "%20";
    case '!':
      return "%21";
    case '#':
      return "%23";
    case '$':
      return "%24";
    case '%':
      return "%25";
    case '&':
      return "%26";
    case '\'':
      return "%27";
    case '(':
      return "%28";
    case ')':
      return "%29";
    case '*':
      return "%2A";
    case '+':
      return "%2B";
    case ',':
      return "%2C";
    case ';':
      return "%3B";
    case '=':
      return "%3D";
    case '?':
      return "%3F";
    case '@':
      return "%40";
    case '[':
      return "%5B";
    case ']':
      return "%5D";
    case '\\':
      return "/";  // a folder separator of a name from elsewhere
    default:
      return nullptr;
  }
}

// The browser command's words with the URL as the last argument, each in UTF-8.
std::vector<std::string> BrowserArguments(const char* command, const char* url) {
  std::vector<std::string> arguments;
  const char* cursor = command;
  const char* start = nullptr;
  int length = 0;
  while (UTL_GetNextArgument(&cursor, &start, &length)) {
    std::string word(start, static_cast<size_t>(length));
    UTL_RemoveEnclosingQuotes(word.data());
    // Built from c_str() so that the length is taken anew, up to the NUL, after the quotes were
    // removed in place.
    arguments.emplace_back(word.c_str());
  }
  // Added after the splitting, so a blank in the URL cannot divide it into two arguments.
  arguments.emplace_back(url);
  for (std::string& argument : arguments) {
    // One 8-bit character takes at most 3 bytes in UTF-8, as the euro sign does; the extra byte is
    // for the NUL.
    std::vector<char> utf8(argument.size() * 3 + 1);
    int n = AnalyserTextToUtf8(argument.c_str(), utf8.data(), static_cast<int>(utf8.size()));
    argument.assign(utf8.data(), n > 0 ? static_cast<size_t>(n) : 0);
  }
  return arguments;
}

void ReportFailure(const std::string& text) {
  // Without a callback the failure shows only in the caller's return value of 0.
  if (help.reportFailure) help.reportFailure(text.c_str());
}

}  // namespace

int HELP_Init(const void* owner, const char* helpFolder, const char* fallbackBase,
              const T_HelpTopic* topics, int topicFileNumber) {
  help.topicFileNumber = topicFileNumber;
  const char* base = helpFolder && UTL_FileOrDirExists(helpFolder) == 1 ? helpFolder : fallbackBase;
  SafeStrCopy(help.helpBase, base ? base : "", sizeof help.helpBase);
  int length = StrLenMax(help.helpBase, sizeof help.helpBase);
  // Page names are appended directly to the base, so it must end in a separator. An empty base
  // becomes "/".
  if (length == 0 || (help.helpBase[length - 1] != '/' && help.helpBase[length - 1] != '\\')) {
    SafeStrCat(help.helpBase, "/", sizeof help.helpBase);
  }
  help.owner = owner;
  help.topics = topics;
  return topics ? 1 : 0;
}

int HELP_ShowHelpContext(int context) {
  // The table ends at the first entry whose context is 0 or less, so such a context never matches.
  for (const T_HelpTopic* topic = help.topics; topic && topic->context > 0; ++topic) {
    if (topic->context == context) return HELP_ShowTopicFile(topic->page, topic->anchor);
  }
  ReportFailure("Help topic " + std::to_string(context) + " is not installed");
  return 0;
}

int HELP_ShowTopicFile(const char* pageFile, const char* anchor) {
  char page[kPageNameSize];
  HELP_InsertTopicFileNumber(pageFile, help.topicFileNumber, page);
  std::string path = std::string(help.helpBase) + page;
  if (HELP_OpenURLInBrowser(path.c_str(), anchor, 1)) return 1;
  ReportFailure("Could not start a browser for the help page " + path);
  return 0;
}

void HELP_SetFailureReport(void (*report)(const char* text)) { help.reportFailure = report; }

// Replaces an "NN" right before the last dot by two digits: "helpNN.htm" with 7 gives
// "help07.htm". The destination must hold 255 bytes. A number of 0 or less writes "01" but still
// gives 0, as does a name without the "NN".
int HELP_InsertTopicFileNumber(const char* name, int number, char* destination) {
  SafeStrCopy(destination, name ? name : "", kPageNameSize - 1);
  const char* dot = std::strrchr(destination, '.');
  if (!dot || dot[1] == '\0' || dot - destination < 4 || dot[-2] != 'N' || dot[-1] != 'N') {
    return 0;
  }
  char* digits = destination + (dot - destination) - 2;
  if (number <= 0) {
    digits[0] = '0';
    digits[1] = '1';
    return 0;
  }
  // Only the last two digits are kept: 123 gives "23".
  digits[0] = static_cast<char>('0' + number / 10 % 10);
  digits[1] = static_cast<char>('0' + number % 10);
  return 1;
}

int HELP_FileNameToURL(const char* path, char* destination, int size) {
  if (!destination || size < 1) return 0;
  if (!path) path = "";
  // Very short paths and complete URLs are copied without escaping, and the result is 0.
  if (std::strlen(path) <= 3 || IsWebUrl(path) || BeginsWith(path, "file://")) {
    SafeStrCopy(destination, path, size);
    return 0;
  }
  std::string url = "file://";
  const char* c = path;
  if (((c[0] >= 'A' && c[0] <= 'Z') || (c[0] >= 'a' && c[0] <= 'z')) && c[1] == ':') {
    url += '/';
    url.append(c, 2);
    c += 2;
  }
  for (; *c; ++c) {
    const char* escape = UrlEscape(*c);
    if (escape)
      url += escape;
    else
      url += *c;
  }
  SafeStrCopy(destination, url.c_str(), size);
  return 1;
}

int HELP_OpenURLInBrowser(const char* urlOrFile, const char* anchor, int encode) {
  char url[kUrlSize];
  if (encode)
    HELP_FileNameToURL(urlOrFile, url, sizeof url);
  else
    SafeStrCopy(url, urlOrFile ? urlOrFile : "", sizeof url);
  // The anchor is added after the escaping, which would turn its '#' into "%23". The cast lets
  // characters above 127 count as text instead of as negative values.
  if (anchor && static_cast<unsigned char>(anchor[0]) > ' ') {
    SafeStrCat(url, "#", sizeof url);
    SafeStrCat(url, anchor, sizeof url);
  }
  if (!IsOpenableUrl(url)) return 0;

  const char* browser = help.browser[0] != '\0' ? help.browser : kDesktopOpen;
  std::string commandLine = std::string(browser) + " \"" + url + "\"";
  // Recorded before the start, so the command line can also be read after a failure.
  SafeStrCopy(help.lastCommandLine, commandLine.c_str(), sizeof help.lastCommandLine);
  if (platform::process::start_program(BrowserArguments(browser, url))) return 1;
  // Compares pointers: it tells a configured command from the default, which has already been
  // tried. The fallback also needs an owner from HELP_Init.
  if (help.owner && browser != kDesktopOpen) {
    return platform::process::open_with_desktop(BrowserArguments("", url).back()) ? 1 : 0;
  }
  return 0;
}

void HELP_SetHtmlBrowser(const char* command) {
  // A null or empty command brings back the desktop's opener.
  SafeStrCopy(help.browser, command ? command : "", HELP_BROWSER_SIZE - 1);
}

const char* HELP_GetHtmlBrowser() { return help.browser; }

const char* HELP_GetLastCommandLine() { return help.lastCommandLine; }
