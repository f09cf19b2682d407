// The multipart upload parser and the engine's side of an upload.
#include "analyser/streams/http/http_multipart.h"

#include <algorithm>
#include <cstring>

#include "analyser/common/keyword_table.h"
#include "analyser/common/number_parser.h"
#include "analyser/common/safe_string.h"
#include "analyser/common/string_compare.h"
#include "analyser/common/text_scanner.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_connection.h"
#include "analyser/streams/http/http_request.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/streams/http/http_text.h"

namespace {

// Splits an upload into parts and hands file data to the application piece by piece. Bytes enter
// through HttpSrv_BeginUpload, which passes the request with its header, and then
// HttpSrv_ContinueUpload. HttpSrv_ParseMultipart copies them into a small window and runs Step
// until it needs more input. The state moves from 1 (request header) to 2 (data) at the empty
// line, and then between 3 (part header) and 2; 0 means stopped. The steps share the window, its
// fill and the marker, with the file flags kept in the connection. After each piece CheckUpload
// decides whether to answer, refuse or wait.
constexpr int kHalfWindow = 512;
constexpr int kBoundaryLimit = HTTP_MULTIPART_MARKER_SIZE - 1 - 4;  // behind CR LF "--"

enum { FIELD_CONTENT_TYPE = 1, FIELD_CONTENT_LENGTH, FIELD_CONTENT_DISPOSITION };

constexpr T_KeywordTableEntry kFields[] = {
    {"\r\nContent-Type:", FIELD_CONTENT_TYPE},
    {"\r\nContent-Length:", FIELD_CONTENT_LENGTH},
    {"\r\nContent-Disposition:", FIELD_CONTENT_DISPOSITION},
    {nullptr, 0},
};

// The position of the CR LF that ends the line behind the window's leading CR LF, when it lies
// within the usable bytes; -1 otherwise.
int LineEnd(const T_MultipartState* s, int usable) {
  // Starts at 2, behind the leading CR LF, so a result of 2 means an empty line: "\r\n\r\n" gives
  // 2, while "\r\nA: b\r\n" gives 6.
  for (int i = 2; i + 2 <= usable; ++i) {
    if (s->window[i] == '\r' && s->window[i + 1] == '\n') return i;
  }
  return -1;
}

// Header lines are handled with the CR LF before them still in the window, because the names in
// kFields begin with it.
bool AtLineStart(const T_MultipartState* s) {
  return s->fill >= 2 && s->window[0] == '\r' && s->window[1] == '\n';
}

// Content-Type of the request: the boundary makes the marker; false when it is no multipart
// type or has no boundary.
bool TakeRequestContentType(T_HttpConnection* connection, T_MultipartState* s, const char* value,
                            const char* lineEnd) {
  s->requestContentType = HttpSrv_ContentTypeBit(value);
  if (s->requestContentType != HTTP_CONTENT_MULTIPART_FORM &&
      s->requestContentType != HTTP_CONTENT_MULTIPART) {
    return false;
  }
  // The marker takes everything from behind "boundary=" to the line's end. With "boundary=q" it
  // becomes CR LF "--q" and markerLength is 5.
  const char* boundary =
      StrFindSubstringEnd(value, " boundary=", static_cast<int>(lineEnd - value), 0);
  if (boundary == nullptr) return false;
  const int length = static_cast<int>(lineEnd - boundary);
  if (length < 1 || length > kBoundaryLimit) return false;
  std::memcpy(s->marker, "\r\n--", 4);
  std::memcpy(s->marker + 4, boundary, static_cast<size_t>(length));
  s->markerLength = 4 + length;
  s->marker[s->markerLength] = '\0';
  connection->state = HTTP_STATE_UPLOAD;
  return true;
}

// Content-Disposition of a part: its kind and, while names are left, its file name.
void TakeDisposition(T_HttpConnection* connection, T_MultipartState* s, const char* value,
                     const char* lineEnd) {
  const char* cursor = value;
  if (HttpSrv_MatchText(&cursor, "form-data") > 0) {
    s->disposition = 1;
  } else if (HttpSrv_MatchText(&cursor, "attachment") > 0) {
    s->disposition = 2;
  }
  HttpSrv_SkipBlanksBounded(&cursor, lineEnd);
  // With all name slots taken the part keeps no name, so no file is opened for it and its data is
  // dropped while parsing goes on.
  if (*cursor != ';' || connection->uploadFilesDone >= HTTP_UPLOAD_FILES) return;
  const char* name =
      StrFindSubstringEnd(cursor, " filename=", static_cast<int>(lineEnd - cursor), 0);
  if (name == nullptr) return;
  char raw[HTTP_PATH_SIZE];
  const bool quoted = *name == '"';
  if (quoted) ++name;
  int n = 0;
  // An opening quote makes blanks and semicolons part of the name up to the next quote; an
  // unquoted name ends at the first of them. Both stop at the line's end and at the size of raw.
  while (name + n < lineEnd && n < HTTP_PATH_SIZE - 1 &&
         (quoted ? name[n] != '"' : name[n] != ';' && name[n] != ' ')) {
    raw[n] = name[n];
    ++n;
  }
  raw[n] = '\0';
  // The slot index is the count of finished files, so it stays on this part until PassMarker
  // raises the count.
  char* slot = connection->uploadNames[connection->uploadFilesDone];
  HttpSrv_MakeShortFileName(slot, raw);
  connection->uploadNameUsable = static_cast<unsigned char>(slot[0]) > ' ';
}

// The header line at the window's start (behind its leading CR LF, up to `end`); false when it
// stops the parser.
bool TakeLine(T_HttpConnection* connection, T_MultipartState* s, int end, bool requestHeader) {
  const char* cursor = s->window;
  const char* lineEnd = s->window + end;
  const int field = LookupKeywordNoCaseAtCursor(&cursor, kFields);
  HttpSrv_SkipBlanksBounded(&cursor, lineEnd);
  if (field == FIELD_CONTENT_TYPE) {
    if (requestHeader) return TakeRequestContentType(connection, s, cursor, lineEnd);
    // A part's Content-Length has no branch here; s->contentLength keeps the value from the
    // request's own header.
    s->partContentType = HttpSrv_ContentTypeBit(cursor);
  } else if (field == FIELD_CONTENT_LENGTH && requestHeader) {
    s->contentLength = StrToIntOrZero(cursor);
  } else if (field == FIELD_CONTENT_DISPOSITION && !requestHeader) {
    TakeDisposition(connection, s, cursor, lineEnd);
  }
  return true;
}

bool RequestHeaderStep(T_HttpConnection* connection, T_MultipartState* s) {
  if (!s->requestLinePassed) {
    // The request line may span several pieces: without a CR the whole window is dropped and the
    // next piece is searched. The CR itself stays, since it begins the first header line.
    const void* cr = std::memchr(s->window, '\r', static_cast<size_t>(s->fill));
    HttpSrv_MultipartConsume(
        s, cr != nullptr ? static_cast<int>(static_cast<const char*>(cr) - s->window) : s->fill);
    s->requestLinePassed = cr != nullptr;
    return cr != nullptr;
  }
  if (!AtLineStart(s)) {
    if (s->fill >= 2) s->state = 0;  // else the LF behind the CR has not come yet
    return false;
  }
  // The last markerLength bytes are held back. While no boundary is known that is 0, so header
  // lines before Content-Type can be used up to the last byte received.
  const int end = LineEnd(s, s->fill - s->markerLength);
  if (end < 0) return false;
  if (end == 2) {
    // The CR LF of the empty line stays: with the first boundary line it forms a whole marker.
    if (s->markerLength == 0) {
      s->state = 0;
      return false;
    }
    HttpSrv_MultipartConsume(s, 2);
    s->state = 2;
    return true;
  }
  if (!TakeLine(connection, s, end, true)) {
    s->state = 0;
    return false;
  }
  // Stops in front of the line's closing CR LF, which serves as the leading CR LF of the next
  // line.
  HttpSrv_MultipartConsume(s, end);
  return true;
}

// The marker at `position`: ends the part before it; gives false when the byte that tells a
// closing boundary has not come yet.
bool PassMarker(T_HttpConnection* connection, T_MultipartState* s, int position) {
  const int behind = position + s->markerLength;
  // One '-' behind the marker may be half of a closing "--". Nothing is consumed yet, so the same
  // marker is found again when the next byte is there.
  if (s->fill - behind < 2 && s->window[behind] == '-') return false;
  if (connection->uploadFileOpen) {
    HttpApp_UploadWrite(connection, reinterpret_cast<uint8_t*>(s->window), position);
    HttpApp_UploadClose(connection);
    connection->uploadFileOpen = 0;
  }
  // Counts parts with a usable name, even when the application declined to open the file. The
  // count is raised here and not at opening because it also picks the name slot of the part in
  // progress.
  if (connection->uploadNameUsable) ++connection->uploadFilesDone;
  connection->uploadNameUsable = 0;
  if (s->window[behind] == '-' && s->window[behind + 1] == '-') connection->closingBoundarySeen = 1;
  HttpSrv_MultipartConsume(s, behind);
  s->state = 3;
  return true;
}

bool DataStep(T_HttpConnection* connection, T_MultipartState* s) {
  const int position = HttpSrv_MultipartFindBoundary(s);
  if (position >= 0) return PassMarker(connection, s, position);
  // Holds back as many bytes as the marker has, since it may be arriving at the window's end. With
  // a 6-byte marker and "data\r\n--ab" in the window, 4 of 10 bytes go out and the marker waits
  // for the byte behind it. Data in front of the first boundary takes this path too, but with no
  // file open it is dropped.
  const int usable = s->fill - s->markerLength;
  if (usable > 0) {
    if (connection->uploadFileOpen) {
      HttpApp_UploadWrite(connection, reinterpret_cast<uint8_t*>(s->window), usable);
    }
    HttpSrv_MultipartConsume(s, usable);
  }
  return false;
}

bool PartHeaderStep(T_HttpConnection* connection, T_MultipartState* s) {
  if (connection->closingBoundarySeen) {
    HttpSrv_MultipartConsume(s, s->fill);  // what follows the closing boundary is not read
    return false;
  }
  // A marker straight behind a header line ends a part that had no empty line and no data. This
  // must come before the line search, which would take the marker for another header line.
  if (HttpSrv_MultipartFindBoundary(s) == 0) return PassMarker(connection, s, 0);
  if (!AtLineStart(s)) {
    if (s->fill >= 2) s->state = 0;
    return false;
  }
  const int end = LineEnd(s, s->fill - s->markerLength);
  if (end < 0) return false;
  if (end == 2) {
    // Both CR LFs go, because the part's data begins right behind them. For an empty part the next
    // CR LF already belongs to the marker.
    HttpSrv_MultipartConsume(s, 4);
    s->state = 2;
    if (connection->uploadNameUsable && connection->uploadFilesDone < HTTP_UPLOAD_FILES) {
      // The length given to the application is that of the whole request body, or -1 if the header
      // had none, so it is an upper bound and not the size of this file.
      connection->uploadFileOpen = HttpApp_UploadOpen(
          connection, connection->uploadNames[connection->uploadFilesDone], s->contentLength);
    }
    return true;
  }
  TakeLine(connection, s, end, false);
  HttpSrv_MultipartConsume(s, end);
  return true;
}

bool Step(T_HttpConnection* connection, T_MultipartState* s) {
  switch (s->state) {
    case 1:
      return RequestHeaderStep(connection, s);
    case 2:
      return DataStep(connection, s);
    case 3:
      return PartHeaderStep(connection, s);
    default:
      s->state = 0;
      return false;
  }
}

// Closes a file left open in mid-part before the reply, so that the application's open and close
// calls stay paired.
void Finish(T_HttpConnection* connection, int status) {
  if (connection->uploadFileOpen) {
    HttpApp_UploadClose(connection);
    connection->uploadFileOpen = 0;
  }
  HttpSrv_SendErrorAndClose(connection, status);
}

// After a piece of the body: answers when the closing boundary came, refuses a malformed or
// incomplete body.
void CheckUpload(T_HttpConnection* connection, bool wellFormed) {
  const T_MultipartState& s = connection->multipart;
  if (!wellFormed) {
    Finish(connection, HTTP_STATUS_BAD_REQUEST);
  } else if (connection->closingBoundarySeen) {
    // Comes before the length check, because a complete body normally reaches its Content-Length
    // in the same piece as the closing boundary.
    HttpSrv_AnswerUpload(connection);
  } else if (s.bodyBytes >= connection->requestContentLength) {
    Finish(connection, HTTP_STATUS_BAD_REQUEST);  // all of it came, without a closing boundary
  }
}

}  // namespace

void HttpSrv_MultipartInit(T_MultipartState* state) {
  std::memset(state, 0, sizeof *state);
  state->state = 1;
  // -1 stands for no Content-Length, so that a length of 0 can be told apart from it.
  state->contentLength = -1;
}

int HttpSrv_MultipartFindBoundary(const T_MultipartState* state) {
  const int n = state->markerLength;
  if (n == 0) return -1;
  // The strict comparison demands a byte behind the marker, which PassMarker reads to recognise a
  // closing boundary.
  for (int i = 0; i + n < state->fill; ++i) {
    if (std::memcmp(state->window + i, state->marker, static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

int HttpSrv_MultipartConsume(T_MultipartState* state, int n) {
  // A count beyond the fill empties the window. The result can be negative: with fill 0 and a
  // 6-byte marker it is -6, so callers must test for more than 0.
  n = std::clamp(n, 0, state->fill);
  std::memmove(state->window, state->window + n, static_cast<size_t>(state->fill - n));
  state->fill -= n;
  // The NUL behind the fill matters to helpers that get a bare pointer and no length, such as
  // HttpSrv_ContentTypeBit and StrToIntOrZero.
  state->window[state->fill] = '\0';
  return state->fill - state->markerLength;
}

bool HttpSrv_ParseMultipart(T_HttpConnection* connection, T_MultipartState* state, const char* data,
                            int length) {
  int offset = 0;
  while (offset < length && state->state != 0) {
    // Leaves at least half the window free, so take is above 0 while input remains and an
    // unfinished header line cannot stall the loop.
    if (state->fill > kHalfWindow) state->fill = kHalfWindow;
    const int take = std::min(length - offset, HTTP_MULTIPART_WINDOW - state->fill);
    std::memcpy(state->window + state->fill, data + offset, static_cast<size_t>(take));
    state->fill += take;
    state->window[state->fill] = '\0';
    offset += take;
    // One piece may hold several lines, markers and parts; a step returns true when another can
    // follow at once.
    while (Step(connection, state)) {
    }
    if (take == 0) break;
  }
  return state->state != 0;
}

void HttpSrv_BeginUpload(T_HttpConnection* connection, const char* request, int length,
                         long bodyBytes) {
  connection->uploadFilesDone = connection->uploadNameUsable = 0;
  connection->uploadFileOpen = connection->closingBoundarySeen = 0;
  if (connection->requestContentLength < 0) {
    HttpSrv_SendErrorAndClose(connection, HTTP_STATUS_BAD_REQUEST);  // no end to read up to
    return;
  }
  if (connection->requestContentLength > HTTPSRV_MAX_UPLOAD_BYTES) {
    HttpSrv_SendErrorAndClose(connection, HTTP_STATUS_INSUFFICIENT_STORAGE);
    return;
  }
  HttpSrv_MultipartInit(&connection->multipart);
  // Bytes behind the declared body are cut off. With 120 body bytes received, a Content-Length of
  // 100 and a request of 400 bytes, the parser gets 380 and body is 100.
  const long body = std::min(bodyBytes, connection->requestContentLength);
  const bool wellFormed = HttpSrv_ParseMultipart(connection, &connection->multipart, request,
                                                 length - static_cast<int>(bodyBytes - body));
  // Set after HttpSrv_MultipartInit, which clears it, and before CheckUpload, which compares it
  // with the Content-Length.
  connection->multipart.bodyBytes = body;
  CheckUpload(connection, wellFormed);
}

void HttpSrv_ContinueUpload(T_HttpConnection* connection, const char* data, int length) {
  connection->multipart.bodyBytes += length;
  CheckUpload(connection, HttpSrv_ParseMultipart(connection, &connection->multipart, data, length));
}
