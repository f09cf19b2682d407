// Requests and responses of the HTTP server: a complete request header becomes the fields of
// its connection and a file below the server's root directory, the application is asked what to
// answer and the answer is started. Also the error replies, MIME types, the request log line and
// the query parameters that the pages read.
#pragma once

#include <cstdint>
#include <string>

struct T_HttpConnection;

// Content-type bits of requests (the first entry of the table that is a prefix of the value).
inline constexpr uint32_t HTTP_CONTENT_MULTIPART_FORM = 0x10000;
inline constexpr uint32_t HTTP_CONTENT_MULTIPART = 0x20000;

// Content kinds of responses, from the local path's extension.
inline constexpr uint32_t HTTP_KIND_OTHER = 0;  // application/octet-stream
inline constexpr uint32_t HTTP_KIND_HTML = 1;
inline constexpr uint32_t HTTP_KIND_TEXT = 2;
inline constexpr uint32_t HTTP_KIND_CSS = 4;
inline constexpr uint32_t HTTP_KIND_WEB_RECEIVER = 8;  // ".wrx" page template
inline constexpr uint32_t HTTP_KIND_JPEG = 16;
inline constexpr uint32_t HTTP_KIND_OGG = 32;
inline constexpr uint32_t HTTP_KIND_JAVASCRIPT = 64;
inline constexpr uint32_t HTTP_KIND_JSON = 128;

// Parses the request header (length bytes, NUL-terminated), maps the path, asks the application
// (event 2) and answers: a file or RAM response, a prepared header, an error reply, or nothing
// for a blacklisted client. A multipart upload goes to the upload parser instead.
void HttpSrv_ParseRequest(T_HttpConnection* connection, const char* header, int length);
// Answers an upload whose closing boundary came: the application's status for event 3.
void HttpSrv_AnswerUpload(T_HttpConnection* connection);

// The canonical form of an existing file or folder (every symbolic link followed) when it lies
// inside the server's root directory, the root itself included; false, and `resolved` empty,
// when it does not exist or lies outside. A request path never names a ".." step, but a link
// below the root may lead anywhere: every file opened for a request, and every folder an upload
// writes into, is passed through here and then opened by its resolved path.
bool HttpSrv_ResolveInsideRoot(const char* path, std::string* resolved);

// Parameter i (0-based) of the query: its name (copied into the buffer) or its value (in the
// connection's list); null past the last one, and for a value when the parameter has no "=".
const char* HttpSrv_GetParamName(const T_HttpConnection* connection, int i, char* buffer, int size);
const char* HttpSrv_GetParamValue(const T_HttpConnection* connection, int i);

// A header field of the request by name (letter case ignored): its value without the blanks
// after the colon, at most size - 1 characters. True when found.
bool HttpSrv_GetHeaderField(const T_HttpConnection* connection, const char* name, char* buffer,
                            int size);

// Sends the reply of a status code (0 .. 20; others as 11) once: a status line, a few header
// fields and "<body><h1>text</h1></body>". HttpSrv_SendErrorAndClose then ends the connection.
void HttpSrv_SendError(T_HttpConnection* connection, int code);
void HttpSrv_SendErrorAndClose(T_HttpConnection* connection, int code);
// The status text of a code ("404 Not Found").
const char* HttpSrv_ErrorText(int code);

// An empty response header to write (1024 bytes), and the end of writing it.
char* HttpSrv_ResetResponseHeader(T_HttpConnection* connection);
void HttpSrv_FinishResponseHeader(T_HttpConnection* connection);

// "Connection #n reads <path>?<parameters>" (or the code, or the method's words), then the
// whole request header as a verbose line.
void HttpSrv_LogRequest(int code, const T_HttpConnection* connection);

uint32_t HttpSrv_KindFromExtension(const char* extension);
const char* HttpSrv_MimeType(uint32_t kind);
// The content-type bit of a Content-Type value (exact case; the first table entry that is a
// prefix of it, or that a quoted value equals); 0 for none.
uint32_t HttpSrv_ContentTypeBit(const char* value);
// The text of a request content-type bit; "" for none.
const char* HttpSrv_ContentTypeText(uint32_t bit);
