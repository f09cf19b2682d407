// Parsing requests, mapping them to files, and the replies.
#include "analyser/streams/http/http_request.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "analyser/common/file_checks.h"
#include "analyser/common/keyword_table.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/common/text_scanner.h"
#include "analyser/streams/http/http_access.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_multipart.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_server_log.h"
#include "analyser/streams/http/http_text.h"
#include "analyser/streams/http/http_websocket.h"
#include "analyser/streams/net/inet_url.h"
#include "platform/net/socket_calls.h"
#include "platform/net/socket_error.h"

namespace net = platform::net;

namespace {

// Turns a received header into a request and answers it. HttpSrv_ParseRequest reads the method,
// path, query and fields into the connection. A multipart form goes to HttpSrv_BeginUpload and
// comes back through HttpSrv_AnswerUpload once its closing boundary is seen. Other requests are
// mapped to a local path at once. Both ways then raise an event, and the status the application
// returns decides in Answer what is sent. The accessors for parameters, header fields and log
// lines read what parsing left in the connection.
constexpr int kRootLimit = 491;

// ParseFields acts on Connection, Upgrade, Content-Type and Content-Length; the other values fall
// through to its default. A field's text can still be fetched by name with HttpSrv_GetHeaderField.
enum T_Field {
  FIELD_HOST = 1,
  FIELD_USER_AGENT,
  FIELD_ACCEPT,
  FIELD_ACCEPT_LANGUAGE,
  FIELD_ACCEPT_ENCODING,
  FIELD_DNT,
  FIELD_CONNECTION,
  FIELD_REFERER,
  FIELD_CONTENT_TYPE,
  FIELD_CONTENT_LENGTH,
  FIELD_CONTENT_DISPOSITION,
  FIELD_ALLOW_ORIGIN,
  FIELD_UPGRADE
};

// The blank belongs to the name, so "GETX" is no match and the cursor stands on the path
// afterwards.
constexpr T_KeywordTableEntry kMethods[] = {
    {"GET ", HTTP_METHOD_GET},
    {"POST ", HTTP_METHOD_POST},
    {"PUT ", HTTP_METHOD_PUT},
    {"DELETE ", HTTP_METHOD_DELETE},
    {"OPTIONS ", HTTP_METHOD_OPTIONS},
    {"HEAD ", HTTP_METHOD_HEAD},
    {nullptr, 0},
};

// The leading CR LF ties a name to the start of a line, and the colon keeps "Accept:" from
// matching "Accept-Language:". ParseFields therefore has to look up from the CR LF that ends the
// previous line.
constexpr T_KeywordTableEntry kFields[] = {
    {"\r\nHOST:", FIELD_HOST},
    {"\r\nUser-Agent:", FIELD_USER_AGENT},
    {"\r\nAccept:", FIELD_ACCEPT},
    {"\r\nAccept-Language:", FIELD_ACCEPT_LANGUAGE},
    {"\r\nAccept-Encoding:", FIELD_ACCEPT_ENCODING},
    {"\r\nDNT:", FIELD_DNT},
    {"\r\nConnection:", FIELD_CONNECTION},
    {"\r\nReferer:", FIELD_REFERER},
    {"\r\nContent-Type:", FIELD_CONTENT_TYPE},
    {"\r\nContent-Length:", FIELD_CONTENT_LENGTH},
    {"\r\nContent-Disposition:", FIELD_CONTENT_DISPOSITION},
    {"\r\nAccess-Control-Allow-Origin:", FIELD_ALLOW_ORIGIN},
    {"\r\nUpgrade:", FIELD_UPGRADE},
    {nullptr, 0},
};

// The ids are single bits, used both to classify a header value and, in HttpSrv_ContentTypeText,
// to get a name back. "application/xml" and "text/xml" share 0x100000, so from the bit the two
// cannot be told apart.
constexpr T_KeywordTableEntry kContentTypes[] = {
    {"text/html; charset=ISO-8859-1", 0x4},
    {"text/html", 0x8},
    {"text/plain", 0x2},
    {"text", 0x1},
    {"image/x-icon", 0x40},
    {"image", 0x10},
    {"video", 0x80},
    {"audio/x-wav", 0x200},
    {"audio", 0x100},
    {"application/x-www-form-urlencoded", 0x1000},
    {"application/json", 0x2000},
    {"application/octet-stream", 0x4000},
    {"application/xhtml", 0x8000},
    {"application/xml", 0x100000},
    {"application", 0x800},
    {"multipart/form-data", 0x10000},
    {"multipart", 0x20000},
    {"message", 0x40000},
    {"text/xml; charset=utf-8", 0x200000},
    {"text/xml", 0x100000},
    {nullptr, 0},
};

constexpr T_KeywordTableEntry kConnectionTokens[] = {
    {"keep-alive", HTTP_CONNECTION_KEEP_ALIVE},
    {"Close", HTTP_CONNECTION_CLOSE},
    {"Upgrade", HTTP_CONNECTION_UPGRADE},
    {nullptr, 0},
};

constexpr T_KeywordTableEntry kUpgradeTokens[] = {
    {"websocket", HTTP_UPGRADE_WEBSOCKET},
    {"TLS", HTTP_UPGRADE_TLS},
    {"h2c", HTTP_UPGRADE_H2C},
    {nullptr, 0},
};

// The position in this table is the status code used inside the server: index 7 is "400 Bad
// Request". The order must match the HTTP_STATUS_ constants, so a text inserted in the middle
// would shift the meaning of those behind it.
constexpr const char* kErrorTexts[] = {
    "200 OK",
    "201 Created",
    "202 Accepted",
    "204 No Content",
    "301 Moved Permanently",
    "302 Moved Temporarily",
    "304 Not Modified",
    "400 Bad Request",
    "401 Unauthorized",
    "403 Forbidden",
    "404 Not Found",
    "500 Internal Server Error",
    "501 Not Implemented",
    "502 Bad Gateway",
    "503 Service Unavailable",
    "504 Server Timeout",
    "101 Switching Protocols",
    "507 Insufficient Storage",
    "451 Unavailable/Suspicious",
    "403 Forbidden",
    "409 Conflict",
    "500 Internal Server Error",  // 21 is the application's own
    "405 Method Not Allowed",
    "414 URI Too Long",
    "431 Request Header Fields Too Large",
};

// The words end in a blank because HttpSrv_LogRequest appends the path directly behind them.
const char* MethodWords(int method) {
  switch (method) {
    case HTTP_METHOD_GET:
      return "reads ";
    case HTTP_METHOD_POST:
      return "wants to POST ";
    case HTTP_METHOD_PUT:
      return "wants to PUT ";
    case HTTP_METHOD_DELETE:
      return "wants to DELETE ";
    case HTTP_METHOD_OPTIONS:
      return "wants OPTIONS for ";
    case HTTP_METHOD_HEAD:
      return "wants 'HEAD' for ";
    default:
      return "didn't specify a method for ";
  }
}

}  // namespace

// Gives one bit of kContentTypes, or 0 for an unknown type. An unquoted value may carry
// parameters: "multipart/form-data; boundary=q" gives 0x10000. A quoted value has to equal an
// entry as a whole, upper and lower case included.
uint32_t HttpSrv_ContentTypeBit(const char* value) {
  const char* cursor = value;
  SkipBlanksAndTabs(&cursor);
  if (*cursor == '"') {
    char quoted[256];
    HttpSrv_ReadToken(&cursor, quoted, sizeof quoted);
    for (const T_KeywordTableEntry* entry = kContentTypes; entry->name != nullptr; ++entry) {
      if (std::strcmp(quoted, entry->name) == 0) return static_cast<uint32_t>(entry->id);
    }
    return 0;
  }
  const int id = LookupKeyword(&cursor, kContentTypes);
  return id > 0 ? static_cast<uint32_t>(id) : 0;
}

namespace {

// Decodes the query into the connection's parameter list: "name=value" texts, each
// NUL-terminated, and an empty one after the last.
void DecodeQuery(T_HttpConnection* connection, const char* query) {
  char* out = connection->queryList;
  char* const lastByte = connection->queryList + sizeof connection->queryList - 1;
  connection->paramsWithValue = 0;
  const char* cursor = query;
  // Goes on only while a character, its NUL and the empty text that ends the list still fit.
  while (*cursor != '\0' && *cursor != '#' && out + 2 < lastByte) {
    char* parameter = out;
    HttpSrv_UrlDecode(&cursor, &out, lastByte, '&');
    // An empty parameter is not stored, since an empty text marks the end of the list. From
    // "a=1&&b" come "a=1" and "b", and paramsWithValue is 1.
    if (out > parameter) {
      if (std::strchr(parameter, '=') != nullptr) ++connection->paramsWithValue;
      ++out;  // behind this parameter's NUL
    }
    if (*cursor != '&') break;  // the end, "#", or the area is full
    ++cursor;
  }
  *out = '\0';
}

// Fields that shape the request: Connection, Upgrade, Content-Type and Content-Length.
void ParseFields(T_HttpConnection* connection, const char* lineEnd, const char* headerEnd) {
  // p stands on the CR LF in front of a field. headerEnd is the CR LF that ends the last field, so
  // the loop stops there; without an empty line headerEnd equals lineEnd and no field is read.
  for (const char* p = lineEnd; p != nullptr && p < headerEnd;) {
    const char* cursor = p;
    const char* next = std::strstr(p + 2, "\r\n");
    const char* valueEnd = next != nullptr ? next : headerEnd;
    switch (LookupKeywordNoCaseAtCursor(&cursor, kFields)) {
      case FIELD_CONNECTION:
        // Bits are collected with OR, so several Connection lines add up, whereas for Content-Type
        // and Content-Length the last line wins.
        connection->connectionBits |= HttpSrv_ParseTokenList(&cursor, valueEnd, kConnectionTokens);
        break;
      case FIELD_UPGRADE:
        connection->upgradeBits |= HttpSrv_ParseTokenList(&cursor, valueEnd, kUpgradeTokens);
        break;
      case FIELD_CONTENT_TYPE:
        connection->contentKind = HttpSrv_ContentTypeBit(cursor);
        break;
      case FIELD_CONTENT_LENGTH:
        connection->requestContentLength = StrToIntOrZero(cursor);
        break;
      default:
        break;
    }
    p = next;
  }
}

// Builds localPath from the root folder and the request path, and replaces contentKind, until then
// the type of the request's body, by the kind of the file to be sent. It must therefore run after
// the multipart check in HttpSrv_ParseRequest.
void MapLocalPath(T_HttpConnection* connection) {
  char* local = connection->localPath;
  SafeStrNCopy(local, HTTP_PATH_SIZE, HttpSrv_GetStats().rootDirectory, kRootLimit);
  const int rootLength = static_cast<int>(std::strlen(local));
  // Drops a separator at the root's end, as the path brings its own: "/srv/pages/" and "/a.html"
  // give "/srv/pages/a.html".
  if (rootLength > 0 && (local[rootLength - 1] == '/' || local[rootLength - 1] == '\\')) {
    local[rootLength - 1] = '\0';
  }
  const char* path = connection->requestPath;
  // An empty path or "/" asks for the start page. The names are tried in order until the check
  // gives 2; if none does, "/index.htm" stays as the path.
  if (std::strlen(path) < 2) {
    char* end = local + std::strlen(local);
    for (const char* index : {"/index.html", "/index.wrx", "/index.htm"}) {
      *end = '\0';
      SafeStrCat(local, index, HTTP_PATH_SIZE);
      if (UTL_FileOrParentDirExists(local) == 2) break;
    }
  } else {
    // A path without a leading separator still names a file inside the root directory, never a
    // sibling of it that begins with the root's name.
    if (path[0] != '/' && path[0] != '\\') SafeStrCat(local, "/", HTTP_PATH_SIZE);
    SafeStrCat(local, path, HTTP_PATH_SIZE);
  }
  // Must come before the search for the last '/', or a path written with backslashes would be
  // taken as one long name.
  INET_ReplaceChar(local, HTTP_PATH_SIZE - 1, '\\', '/');
  const char* name = std::strrchr(local, '/');
  // The dot is looked for in the last path element alone, so "/v1.2/readme" has no extension and
  // its kind is that of an empty one.
  const char* dot = std::strrchr(name != nullptr ? name : local, '.');
  connection->contentKind = HttpSrv_KindFromExtension(dot != nullptr ? dot : "");
}

// Sends the answer the application chose for a request or an upload.
void Answer(T_HttpConnection* connection, int status, const char* requestText) {
  // CREATED goes the same way as OK, so an application can report a stored upload and still have
  // its response sent.
  if (status == HTTP_STATUS_OK || status == HTTP_STATUS_CREATED) {
    HttpSrv_StartResponse(connection);
  } else if (status == HTTP_STATUS_SWITCHING) {
    HttpSrv_SendMore(connection);
  } else if (status == HTTP_STATUS_BLACKLISTED) {
    // A loopback client is not put on the list, but its connection is closed without a reply like
    // that of any other blacklisted address.
    if (HttpSrv_IsLoopbackAddress(connection->clientAddress)) {
      HttpSrv_Log(0x104, "Request from %s refused; a loopback address is never blacklisted",
                  HttpSrv_IpToText(connection->clientAddress));
    } else if (AutoBlacklist_Add(connection->clientAddress, nullptr)) {
      HttpSrv_Log(0x104, "Auto-blackisted IP %s (see 'Statistics')",
                  HttpSrv_IpToText(connection->clientAddress));
    }
    HttpSrv_Log(0x80, "Connection #%d, from %s (now blacklisted) : hdr[%d]=\"%s\"",
                connection->number, HttpSrv_IpToText(connection->clientAddress),
                connection->requestHeaderLength, connection->requestHeader);
    HttpSrv_CloseConnection(connection);
  } else {
    HttpSrv_SendError(connection, status);
    HttpSrv_Log(0x103, "Application refused to send %s : %s", requestText,
                HttpSrv_StatusName(status));
    HttpSrv_CloseAfterReply(connection);
  }
}

}  // namespace

// Expects NUL-terminated text, because strstr searches it without regard to length. Refusals come
// in a fixed order: unknown method, "..", unserved method. Each of them replies and returns before
// the application hears of the request.
void HttpSrv_ParseRequest(T_HttpConnection* connection, const char* header, int length) {
  const char* start = header;
  const char* end = header + length;
  while (start < end && (*start == '\r' || *start == '\n')) ++start;
  const char* lineEnd = std::strstr(start, "\r\n");
  const char* headerEnd = std::strstr(start, "\r\n\r\n");
  if (lineEnd == nullptr) lineEnd = end;
  // Without an empty line there are no complete fields, so the header is taken to end with the
  // request line.
  if (headerEnd == nullptr) headerEnd = lineEnd;
  connection->contentKind = 0;
  // -1 means that no Content-Length came, which HttpSrv_BeginUpload refuses; an explicit 0 is a
  // different case.
  connection->requestContentLength = -1;
  connection->responseLength = 0;
  connection->audioStream = 0;

  const char* cursor = start;
  connection->method = LookupKeyword(&cursor, kMethods);
  if (connection->method < 0) {
    HttpSrv_SendError(connection, HTTP_STATUS_NOT_IMPLEMENTED);
    HttpSrv_Log(0x103, "Unsupported 'method'");
    HttpSrv_CloseAfterReply(connection);
    return;
  }
  // The whole request line is searched, so that no parent-folder step hides behind the part
  // of it that the log keeps.
  char requestText[HTTP_REQUEST_HEADER_SIZE + 1];
  SafeStrNCopy(requestText, sizeof requestText, cursor, static_cast<int>(lineEnd - cursor));
  // The text runs from behind the method to the line's end, so two dots in the query are refused
  // as well: "GET /a?x=1..2" gets a 400.
  if (std::strstr(requestText, "..") != nullptr) {
    HttpSrv_SendErrorAndClose(connection, HTTP_STATUS_BAD_REQUEST);
    return;
  }
  // The server reads files and takes uploads; it changes and lists nothing.
  if (connection->method == HTTP_METHOD_PUT || connection->method == HTTP_METHOD_DELETE ||
      connection->method == HTTP_METHOD_OPTIONS) {
    HttpSrv_Log(0x103, "Connection #%d: method not served", connection->number);
    HttpSrv_SendErrorAndClose(connection, HTTP_STATUS_METHOD_NOT_ALLOWED);
    return;
  }
  HttpSrv_ReadToken(&cursor, connection->requestPath, sizeof connection->requestPath);
  // Cuts the path at the '?' in place. The query stays behind the new NUL in the same buffer, and
  // DecodeQuery copies it from there into queryList.
  if (char* question = std::strchr(connection->requestPath, '?'); question != nullptr) {
    *question = '\0';
    DecodeQuery(connection, question + 1);
  }
  ParseFields(connection, lineEnd, headerEnd);

  // Has to follow ParseFields, which sets contentKind from Content-Type.
  if (connection->contentKind == HTTP_CONTENT_MULTIPART_FORM) {
    // The 4 bytes are the empty line's CR LF CR LF. With headerEnd at offset 200 and end at 260,
    // 56 body bytes came along. The min keeps the count from going below 0 when the header has no
    // empty line.
    const long bodyBytes = static_cast<long>(end - std::min(end, headerEnd + 4));
    // Passes the request from its first byte, because the multipart parser reads the header again
    // to find the boundary. The answer follows from HttpSrv_AnswerUpload, perhaps only after later
    // pieces.
    HttpSrv_BeginUpload(connection, header, length, bodyBytes);
    return;
  }
  MapLocalPath(connection);
  // Comes before the event, since clearing afterwards would wipe a header the application wrote
  // while handling it.
  HttpSrv_ResetResponseHeader(connection);
  Answer(connection, HttpSrv_Notify(HTTP_EVENT_REQUEST, connection), requestText);
}

// Called by the multipart code once the closing boundary was seen. The request line is no longer
// at hand by then, so the path stands in for it in the log.
void HttpSrv_AnswerUpload(T_HttpConnection* connection) {
  MapLocalPath(connection);
  HttpSrv_ResetResponseHeader(connection);
  Answer(connection, HttpSrv_Notify(HTTP_EVENT_UPLOAD_DONE, connection), connection->requestPath);
}

namespace {

// realpath's answer as a string; empty when the path cannot be resolved.
std::string CanonicalPath(const char* path) {
  // With a null buffer realpath allocates its result by malloc, so it has to be released with free
  // and not delete.
  const std::unique_ptr<char, decltype(&std::free)> canonical(realpath(path, nullptr), &std::free);
  return canonical != nullptr ? std::string(canonical.get()) : std::string();
}

}  // namespace

// Compares canonical paths, with symbolic links and ".." resolved. A link inside the root that
// points to "/etc/hosts" gives false, and so does a file that does not exist, as realpath fails
// for it. When the result is false, resolved is empty.
bool HttpSrv_ResolveInsideRoot(const char* path, std::string* resolved) {
  resolved->clear();
  const std::string root = CanonicalPath(HttpSrv_GetStats().rootDirectory);
  std::string target = CanonicalPath(path);
  if (root.empty() || target.empty()) return false;
  // A prefix of the text is not enough: "/srv/pages2" does not lie inside "/srv/pages".
  const bool inside =
      target.compare(0, root.size(), root) == 0 &&
      (root.back() == '/' || target.size() == root.size() || target[root.size()] == '/');
  if (inside) *resolved = std::move(target);
  return inside;
}

// Walks the NUL-terminated texts of queryList to number i, counted from 0, and copies the part
// before '='. A parameter without '=' gives its whole text; an index behind the last gives
// nullptr.
const char* HttpSrv_GetParamName(const T_HttpConnection* connection, int i, char* buffer,
                                 int size) {
  const char* parameter = connection->queryList;
  for (int k = 0; k < i && *parameter != '\0'; ++k) parameter += std::strlen(parameter) + 1;
  if (*parameter == '\0' || parameter >= connection->queryList + sizeof connection->queryList) {
    return nullptr;
  }
  const char* equals = std::strchr(parameter, '=');
  const int length = equals != nullptr ? static_cast<int>(equals - parameter)
                                       : static_cast<int>(std::strlen(parameter));
  SafeStrNCopy(buffer, size, parameter, length);
  return buffer;
}

// Points into queryList, so the text lasts until the next query is decoded. "a=" gives an empty
// string, while "a" without '=' gives nullptr, the same as an index behind the last parameter.
const char* HttpSrv_GetParamValue(const T_HttpConnection* connection, int i) {
  const char* parameter = connection->queryList;
  for (int k = 0; k < i && *parameter != '\0'; ++k) parameter += std::strlen(parameter) + 1;
  if (*parameter == '\0') return nullptr;
  const char* equals = std::strchr(parameter, '=');
  return equals != nullptr ? equals + 1 : nullptr;
}

// Searches the stored header text and takes the first match. The value goes to the buffer without
// leading blanks and stops at the line's end; when the field is absent the buffer is left alone.
bool HttpSrv_GetHeaderField(const T_HttpConnection* connection, const char* name, char* buffer,
                            int size) {
  const char* header = connection->requestHeader;
  const int nameLength = static_cast<int>(std::strlen(name));
  for (const char* p = header + 1; *p != '\0'; ++p) {
    // The name must begin a line and be followed directly by a colon, so "Accept" does not find
    // "Accept-Language". The colon is looked at after the names compared equal, which keeps the
    // read within the text.
    if ((p[-1] != '\r' && p[-1] != '\n') || StrNICompare(p, name, nameLength) != 0 ||
        p[nameLength] != ':') {
      continue;
    }
    const char* value = p + nameLength + 1;
    while (*value == ' ' || *value == '\t') ++value;
    int length = 0;
    while (value[length] != '\0' && value[length] != '\r' && value[length] != '\n') ++length;
    SafeStrNCopy(buffer, size, value, length);
    return true;
  }
  return false;
}

const char* HttpSrv_ErrorText(int code) {
  const int count = static_cast<int>(sizeof kErrorTexts / sizeof kErrorTexts[0]);
  // A code outside the table is reported as a server error instead of reading beyond the array.
  return kErrorTexts[code >= 0 && code < count ? code : HTTP_STATUS_SERVER_ERROR];
}

// Replies with a small HTML page, or with a close frame if the connection already speaks
// WebSocket. It does not close the connection; callers do that, for example through
// HttpSrv_SendErrorAndClose.
void HttpSrv_SendError(T_HttpConnection* connection, int code) {
  if (connection->state == HTTP_STATE_WEBSOCKET) {
    // HTTP text inside the WebSocket stream would read as a broken frame.
    HttpSrv_Log(0x10, "Connection #%d: WebSocket closed with code %d (%s)", connection->number,
                HttpSrv_WsCloseCodeOf(code), HttpSrv_ErrorText(code));
    HttpSrv_WsSendClose(connection, HttpSrv_WsCloseCodeOf(code));
    connection->lastActivity = connection->now;
    return;
  }
  const char* text = HttpSrv_ErrorText(code);
  char body[96];
  // snprintf returns the untruncated length, so both buffers must be large enough for the longest
  // text in kErrorTexts. For "404 Not Found" the body has 13 + 22 = 35 bytes, which is the
  // Content-Length sent.
  const int bodyLength = std::snprintf(body, sizeof body, "<body><h1>%s</h1></body>", text);
  // The status line tells the client that this is an error, not a page that reads like one.
  char reply[320];
  // The list names the methods that HttpSrv_ParseRequest lets through and has to change together
  // with the check there.
  const char* allow = code == HTTP_STATUS_METHOD_NOT_ALLOWED ? "Allow: GET, HEAD, POST\r\n" : "";
  const int length = std::snprintf(reply, sizeof reply,
                                   "HTTP/%s %s\r\nContent-Type: text/html\r\nContent-Length: %d\r\n"
                                   "%sConnection: close\r\n\r\n%s",
                                   "1.1", text, bodyLength, allow, body);
  const long sent = net::send_bytes(connection->socket, reply, static_cast<size_t>(length));
  if (sent < 0) {
    // A full socket buffer is no error worth a log line, but the reply is not tried again here.
    // The activity time then stays as it was.
    if (net::last_error() != net::kErrorWouldBlock) {
      HttpSrv_LogSocketError("send()@SendError()", net::last_error());
    }
    return;
  }
  HttpSrv_CountSent(connection, sent);
  connection->lastActivity = connection->now;
}

void HttpSrv_SendErrorAndClose(T_HttpConnection* connection, int code) {
  HttpSrv_SendError(connection, code);
  HttpSrv_CloseAfterReply(connection);
}

// Returns the buffer so that a caller can begin writing at once; HttpSrv_FinishResponseHeader must
// follow the writing, because the length is 0 until then.
char* HttpSrv_ResetResponseHeader(T_HttpConnection* connection) {
  connection->responseHeader[0] = '\0';
  connection->responseHeaderLength = connection->responseHeaderSent = 0;
  return connection->responseHeader;
}

void HttpSrv_FinishResponseHeader(T_HttpConnection* connection) {
  // Measures the finished text instead of relying on the writers to keep count, and looks no
  // further than the buffer's size.
  connection->responseHeaderLength =
      StrLenMax(connection->responseHeader, HTTP_RESPONSE_HEADER_SIZE);
  connection->responseHeaderSent = 0;
}

// Puts the request together again from its parsed pieces, for example "Connection #3 reads
// /srv/pages/a.html?x=1&y". A code other than 0 takes the place of the method's words. The
// parameters appear decoded, so the line may differ from what the client sent.
void HttpSrv_LogRequest(int code, const T_HttpConnection* connection) {
  char line[1024];
  char* cursor = line;
  char* limit = line + sizeof line;
  HttpSrv_AppendFormat(&cursor, limit, "Connection #%d ", connection->number);
  if (code != 0) {
    HttpSrv_AppendFormat(&cursor, limit, "%d - ", code);
  } else {
    HttpSrv_AppendText(&cursor, limit, MethodWords(connection->method));
  }
  HttpSrv_AppendText(&cursor, limit, connection->localPath);
  const char* parameter = connection->queryList;
  for (int i = 0; *parameter != '\0'; ++i) {
    HttpSrv_AppendChar(&cursor, limit, i == 0 ? '?' : '&');
    HttpSrv_AppendText(&cursor, limit, parameter);
    parameter += std::strlen(parameter) + 1;
  }
  // The line holds text from the client, so it goes through "%s"; used as the format itself, a '%'
  // in a path would be read as a conversion.
  HttpSrv_Log(0x20, "%s", line);
  HttpSrv_Log(0x80, "Connection #%d rcvd hdr[%d]=\"%s\"", connection->number,
              connection->requestHeaderLength, connection->requestHeader);
}

// Takes the extension with or without its dot and compares it as a whole, ignoring case: ".HTML"
// and "html" give the same kind. Null, empty and unknown extensions give HTTP_KIND_OTHER.
uint32_t HttpSrv_KindFromExtension(const char* extension) {
  if (extension == nullptr) return HTTP_KIND_OTHER;
  if (*extension == '.') ++extension;
  struct T_Kind {
    const char* extension;
    uint32_t kind;
  };
  static constexpr T_Kind kKinds[] = {
      {"htm", HTTP_KIND_HTML},  {"html", HTTP_KIND_HTML},        {"txt", HTTP_KIND_TEXT},
      {"css", HTTP_KIND_CSS},   {"wrx", HTTP_KIND_WEB_RECEIVER}, {"jpg", HTTP_KIND_JPEG},
      {"ogg", HTTP_KIND_OGG},   {"oga", HTTP_KIND_OGG},          {"js", HTTP_KIND_JAVASCRIPT},
      {"json", HTTP_KIND_JSON},
  };
  for (const T_Kind& entry : kKinds) {
    if (StrICompare(extension, entry.extension) == 0) return entry.kind;
  }
  return HTTP_KIND_OTHER;
}

// Unlisted kinds, HTTP_KIND_OTHER included, go out as plain bytes, so a new kind needs an entry
// here as well as in kKinds.
const char* HttpSrv_MimeType(uint32_t kind) {
  switch (kind) {
    case HTTP_KIND_HTML:
    case HTTP_KIND_WEB_RECEIVER:
      return "text/html";
    case HTTP_KIND_TEXT:
      return "text/plain";
    case HTTP_KIND_CSS:
      return "text/css";
    case HTTP_KIND_JPEG:
      return "image/jpeg";
    case HTTP_KIND_OGG:
      return "audio/ogg";
    case HTTP_KIND_JAVASCRIPT:
      return "application/javascript";
    case HTTP_KIND_JSON:
      return "application/json";
    default:
      return "application/octet-stream";
  }
}

// The reverse of HttpSrv_ContentTypeBit. It expects a single bit; an unknown one gives an empty
// string and not null, so the result can be printed directly.
const char* HttpSrv_ContentTypeText(uint32_t bit) {
  const char* name = FindNameInTable(kContentTypes, static_cast<int>(bit));
  return name != nullptr ? name : "";
}
