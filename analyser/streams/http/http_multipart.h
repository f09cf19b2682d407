// The streaming parser of multipart/form-data uploads (HTML form uploads): it splits the body at
// the boundary, reads each part's header lines, takes up to 20 file names (as 8.3 names) and
// hands each part's data to the application's upload sink as soon as the data is certain not to
// hold the start of a boundary. It looks at the input through a window of 1024 bytes, so bodies
// of any length pass through it in pieces.
#pragma once

struct T_HttpConnection;
struct T_MultipartState;

// Clears the state for a new request (state 1: reading the request's header lines).
void HttpSrv_MultipartInit(T_MultipartState* state);
// Feeds bytes (first the request as received, request line and header included, then the rest
// of the body): true while the body is well-formed so far, false when the parser stopped.
bool HttpSrv_ParseMultipart(T_HttpConnection* connection, T_MultipartState* state, const char* data,
                            int length);
// The first position of the whole boundary marker with at least one byte behind it, or -1.
int HttpSrv_MultipartFindBoundary(const T_MultipartState* state);
// Removes the first n bytes of the window; gives the bytes that can be used without cutting a
// marker in two.
int HttpSrv_MultipartConsume(T_MultipartState* state, int n);

// The engine's side of an upload: the request with the body bytes that came with its header
// (`bodyBytes` of them), then each further piece of the body. The body is read up to its
// Content-Length (which it must have, at most HTTPSRV_MAX_UPLOAD_BYTES); after the closing
// boundary the application answers (event 3); a malformed or incomplete body gets
// "400 Bad Request". Both may end the connection.
void HttpSrv_BeginUpload(T_HttpConnection* connection, const char* request, int length,
                         long bodyBytes);
void HttpSrv_ContinueUpload(T_HttpConnection* connection, const char* data, int length);
