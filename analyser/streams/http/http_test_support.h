// Helpers of the HTTP server's tests: the server on a free loopback port with an owner window
// that routes its notifications and a timer that ticks it, a connection whose socket is one end
// of a socket pair, so that what the engine sends can be read without a client. The tests set the
// server's clock with a TTestClock: it stands still until the test moves it, so minutes of
// time-outs pass without being waited for.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analyser/testing/test_clock.h"
#include "analyser/testing/test_tools.h"
#include "platform/net/message_window.h"

struct T_HttpConnection;

// A port that was free a moment ago (bound to port 0 and read back, then released).
int FreePort();

class ServerForTest {
 public:
  // Starts the server with the root directory; `ticking` runs HttpSrv_OnTimer every 10 ms while
  // the test runs its event loop.
  explicit ServerForTest(const std::string& root, bool ticking = true);
  // Stops the server and puts back the defaults: no application, no options, empty lists.
  ~ServerForTest();
  ServerForTest(const ServerForTest&) = delete;
  ServerForTest& operator=(const ServerForTest&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path) const;

 private:
  platform::net::MessageWindow window_;
  int port_;
};

// Destroy one before making the next: a new pair may get the descriptor and the memory of a
// connection the engine freed, and the old one would take it for its own.
struct PairedConnection {
  PairedConnection();   // a connection from 10.1.2.3, its peer end non-blocking
  ~PairedConnection();  // deletes the connection when the engine has not
  PairedConnection(const PairedConnection&) = delete;
  PairedConnection& operator=(const PairedConnection&) = delete;

  // True while the engine has not closed and freed the connection.
  bool open() const;
  // Everything the engine sent so far.
  std::string received();

  T_HttpConnection* connection;
  int socket;  // the engine's end
  int peer;    // the test's end
};

// Runs a program (curl, a python3 client) as a child while the test's event loop serves its
// requests, until the child ends or the time is up; its exit code (-1 when it was still running)
// and what it wrote.
CommandResult ServeWhile(const std::vector<std::string>& arguments, int timeoutMs = 15000);

// True when a log line of the server holds the text.
bool ServerLogged(const std::string& text);

// Clients that hold the server's slots at once, in a python child: 20 listeners of
// "/_audiostream.ogg", 20 uploads that never go on and 20 downloads of `bigPath` never read. Once
// all are connected the server's clock moves on by 2 s (they have held their slots a while) and
// `whileHeld` runs; then they let go. The child's first line: "streams <taken> refused <503s>".
std::string RunWhileHogsHold(TTestClock* clock, int port, const std::string& bigPath,
                             const std::function<void()>& whileHeld);
