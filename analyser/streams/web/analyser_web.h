// The analyser's HTTP application: what the built-in server answers beside the files of its
// root directory. Install it once the server runs (HttpSrv_SetApplication).
#pragma once

struct T_HttpApplication;
struct T_HttpConnection;

// Events 2 and 6 of the engine: the built-in page the request names, else the file server.
int AnalyserWeb_OnEvent(T_HttpConnection* connection, int event);
// The application table with AnalyserWeb_OnEvent.
const T_HttpApplication* AnalyserWeb_Application();
