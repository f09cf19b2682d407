// The analyser's answer to the HTTP server: for every complete request and every closing
// connection it chooses between the built-in pages (screen and legend images, interpreter pages,
// spectra as JSON, the version page, the stream server's audio), the web receiver's pages, the
// kinds of file that only probing clients ask for, and the files of the server's root directory.
// GUI thread only.
#pragma once

#include <cstdint>

struct T_HttpConnection;
struct T_HttpApplication;
struct T_SPECTRUM;

// The engine's events 2 (request) and 6 (closing): a status of http_server.h.
int HttpApp_AnalyserEvent(T_HttpConnection* connection, int event);
// 15 for every connection.
int HttpApp_AnalyserTimeoutQuery(T_HttpConnection* connection);

// The application table of the analyser (install it with HttpSrv_SetApplication).
const T_HttpApplication* HttpApp_AnalyserApplication();

// The pages, each for a request on its connection: a status.
int HttpApp_ScreenImagePage(T_HttpConnection* connection);
void HttpApp_ScreenImageClosed(T_HttpConnection* connection);
int HttpApp_ColourLegendImage(T_HttpConnection* connection);
int HttpApp_CompassImage(T_HttpConnection* connection);
int HttpApp_IFuncPage(T_HttpConnection* connection);
int HttpApp_IProcPage(T_HttpConnection* connection);
int HttpApp_FftExportJson(T_HttpConnection* connection);
int OWRX_VersionPage(T_HttpConnection* connection);

// Appends one spectrum (bins of f1 .. f2 Hz; both 0: all) as a JSON object to the connection's
// RAM file; false when the RAM file could not grow.
bool HttpApp_AppendSpectrumJson(T_HttpConnection* connection, const T_SPECTRUM* spectrum, double f1,
                                double f2);

// A numeric parameter of a page: with the interpreter pages allowed (option 0x2000) an
// expression of the remote slot, else a plain number; the default when it is neither.
double HttpApp_NumericParameter(const char* text, double defaultValue);

// Writes `text` as the contents of a single-quoted script string literal: backslash, quote, CR
// and LF as backslash escapes, '<' as "\x3C". Gives the characters written (NUL not counted).
int HttpApp_EscapeScriptString(const char* text, char* destination, int size);
