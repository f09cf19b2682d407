// Start-up: the web pages and the web receiver take their places in the tables of the modules
// below them (the sound thread's audio hook, the display's refresh of the clients' parameters)
// and the analyser's application is installed in the HTTP server.
#pragma once

void HttpApp_RegisterWithPeers();
