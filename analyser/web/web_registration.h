// Start-up: the web pages and the web receiver take their places in the tables of the modules
// below them (the sound thread's audio hook, the display's refresh of the clients' parameters)
// and the analyser's application is installed in the HTTP server. The main timer's duty for the
// server and the web receiver.
#pragma once

void HttpApp_RegisterWithPeers();
// Every main timer tick (now: UTC Unix seconds): the server's sending and time-outs; on every
// 32nd tick the supervision of the web receiver's clients, their VFO requests and radio state.
void HttpApp_OnMainTimer(double now);
