/*
 * Connects the stream windows with the rest of the program in two ways. Registration fills the
 * peer tables, through which the menus and the circuit window open, stop and query the streams.
 * The numbered functions show, close, query and store the playlist and HTTP server windows. Both
 * ways use the owner kept in one shared state, so registration has to come before a window is
 * shown.
 */
#include "analyser/main/stream_windows.h"

#include <QApplication>
#include <QPointer>

#include "analyser/audio/circuit/window/circuit_form_peers.h"
#include "analyser/main/command_line.h"
#include "analyser/main/main_window.h"
#include "analyser/main/specmain_peers.h"
#include "analyser/main/window_numbers.h"
#include "analyser/main/window_proc.h"
#include "analyser/settings/user_config.h"
#include "analyser/streams/outputs/stream_out.h"
#include "analyser/streams/outputs/stream_server.h"
#include "analyser/streams/playlist/audio_playlist.h"
#include "analyser/streams/windows/playlist_form.h"
#include "analyser/streams/windows/stream_out_form.h"
#include "analyser/streams/windows/stream_server_form.h"
#include "analyser/streams/windows/stream_windows_peers.h"
#include "analyser/streams/windows/webstream_form.h"
#include "analyser/streams/windows/wph_gui.h"
#include "analyser/web/http_server_form.h"

namespace {

constexpr int kPlaylist = 10;
constexpr int kHttpServer = 18;

// QPointer turns null by itself when its object is destroyed, for instance the HTTP window
// together with its parent, so the null checks below remain valid.
struct T_StreamWindows {
  QPointer<TAudalyx> owner;
  QPointer<THttpSrvForm> httpServer;
};
T_StreamWindows StreamWindowsState;

// A window that is hidden and one that does not exist both give 0 unless it is active; the two
// flags are combined as bits.
int StateOf(const QWidget* window) {
  if (window == nullptr) return 0;
  int state = window->isVisible() ? WINDOW_VISIBLE : 0;
  if (QApplication::activeWindow() == window) state |= WINDOW_ACTIVE;
  return state;
}

// The lambdas capture nothing and read the owner at the time of the call, so a form registered
// later is used without filling the tables again.
void RegisterMenuPeers() {
  SPECMAIN_Peers.ShowWinampPluginWindow = [] { WPH_ShowPluginWindow(StreamWindowsState.owner); };
  // The panel is a window of its own: its state keeps a plain pointer to it.
  SPECMAIN_Peers.ShowWebstreamPanel = [] { Webstream_ShowPanel(); };
  SPECMAIN_Peers.ShowStreamOutWindow = [] { StreamOut_ShowWindow(StreamWindowsState.owner); };
  SPECMAIN_Peers.ShowStreamServerWindow = [] { StreamServer_ShowWindow(StreamWindowsState.owner); };
  CircuitForm_Peers.ShowStreamOutput = [] { StreamOut_ShowWindow(StreamWindowsState.owner); };
  CircuitForm_Peers.ShowStreamServer = [] { StreamServer_ShowWindow(StreamWindowsState.owner); };
  // The web stream (option bit 0) and the stream server (bit 10): the writer's state of the one
  // the circuit window shows, and the server's listeners.
  CircuitForm_Peers.WebStreamOutputOn = [] { return (UConfig.WebStreams.Options & 0x001) != 0; };
  CircuitForm_Peers.StreamServerOn = [] { return (UConfig.WebStreams.Options & 0x400) != 0; };
  // The web stream takes precedence: with options 0x401 both are on and its state is returned.
  // With neither bit set, the server's state is returned.
  CircuitForm_Peers.StreamWriterState = [] {
    return (UConfig.WebStreams.Options & 0x001) != 0 ? StreamOut_CurrentStatus().connectionState
                                                     : StreamServer_CurrentStatus().connectionState;
  };
  CircuitForm_Peers.StreamServerListeners = [] { return StreamServer_CurrentStatus().clients; };
  CircuitForm_Peers.StreamStatusText = [] {
    static char text[128];  // the circuit window's timer, GUI thread
    // Required by the two text functions; its value is not passed on. The returned text is
    // overwritten by the next call.
    bool highlight = false;
    if ((UConfig.WebStreams.Options & 0x001) != 0) {
      StreamOut_StatusText(StreamOut_CurrentStatus(), text, sizeof text, &highlight);
    } else {
      StreamServer_StatusText(StreamServer_CurrentStatus(), text, sizeof text, &highlight);
    }
    return static_cast<const char*>(text);
  };
  // Flags 3 include bit 2, which StreamWindows_Show takes as the wish to activate the window.
  SPECMAIN_Peers.ShowPlaylistWindow = [] { ShowWindowByNumber(kPlaylist, 3); };
  SPECMAIN_Peers.StopStreams = [] {
    StreamOut_Stop();
    StreamServer_Close();
  };
  SPECMAIN_Peers.CloseStreamWindows = [] {
    StreamOut_CloseWindow();
    StreamServer_CloseWindow();
    Webstream_ClosePanel();
  };
  StreamWindows_Peers.ShowHttpServerWindow = [] { ShowWindowByNumber(kHttpServer, 3); };
  StreamWindows_Peers.ShowRecorderSettings = [] {
    // The page can be selected only in a dialog that was really shown, so a missing entry or a
    // refusal ends it here.
    if (SPECMAIN_Peers.ShowConfigDialog == nullptr || !SPECMAIN_Peers.ShowConfigDialog(0, 0))
      return;
    if (SPECMAIN_Peers.ConfigDialogSelectPage)
      SPECMAIN_Peers.ConfigDialogSelectPage("TS_WaveFile", nullptr);
  };
}

}  // namespace

void StreamWindows_Register(TAudalyx* form) {
  StreamWindowsState.owner = form;
  RegisterMenuPeers();
}

bool StreamWindows_HasNumber(int number) { return number == kPlaylist || number == kHttpServer; }

bool ShowHttpSrvForm() {
  // Null on first use and again after StreamWindows_FreeHidden; both cases make a new window.
  if (StreamWindowsState.httpServer == nullptr)
    StreamWindowsState.httpServer = new THttpSrvForm(MainMessageWindow, StreamWindowsState.owner);
  THttpSrvForm* window = StreamWindowsState.httpServer;
  // Must be read before show(), which makes the window visible. show() on a visible widget sends
  // no show event, hence the explicit FormShow below.
  const bool wasVisible = window->isVisible();
  window->show();
  window->raise();
  if (wasVisible) window->FormShow();  // showing it again refreshes what it shows
  return window->isVisible();
}

// Returns 1 when the window is shown, and 0 for a failure or an unknown number. Flags 3 activate
// the window, flags 1 do not.
int StreamWindows_Show(int number, int flags) {
  if (number == kPlaylist) {
    if (!ShowPlaylistWindow(&AudioPlaylist, StreamWindowsState.owner)) return 0;
    if (flags & 2) PlaylistWindow()->activateWindow();
    return 1;
  }
  if (number == kHttpServer) {
    if (!ShowHttpSrvForm()) return 0;
    if (flags & 2) StreamWindowsState.httpServer->activateWindow();
    return 1;
  }
  return 0;
}

int StreamWindows_Close(int number) {
  if (number == kPlaylist) {
    if (PlaylistWindow() == nullptr) return 0;
    // The position has to be saved while the window still exists, so this comes before closing it.
    PlaylistWindow()->SaveWindowPosition();
    ClosePlaylistWindow();
    return 1;
  }
  if (number == kHttpServer && StreamWindowsState.httpServer != nullptr) {
    StreamWindowsState.httpServer->close();
    return 1;
  }
  return 0;
}

int StreamWindows_State(int number) {
  if (number == kPlaylist) return StateOf(PlaylistWindow());
  if (number == kHttpServer) return StateOf(StreamWindowsState.httpServer);
  return 0;
}

void StreamWindows_FreeHidden() {
  // Deleting through the QPointer leaves it null, so later calls see no window instead of a
  // dangling pointer.
  if (StreamWindowsState.httpServer != nullptr && !StreamWindowsState.httpServer->isVisible())
    delete StreamWindowsState.httpServer;
}

void StreamWindows_SaveStates() {
  if (TPlayListForm* playlist = PlaylistWindow()) {
    playlist->SaveWindowPosition();
  } else {
    // Without a window there is nobody to write the setting, and an old 1 would open it again at
    // the next restore.
    UConfig.PlaylistWindow.Visible = 0;
  }
  if (StreamWindowsState.httpServer != nullptr) {
    StreamWindowsState.httpServer->SaveLayout();
  } else {
    UConfig.HttpServerWindow.Visible = 0;
  }
}

// Flags 1 show the windows without activating them, and a layout is applied only after its window
// was shown, since it may not exist before. For the HTTP server window, 1 shows, 0 closes and any
// other value changes nothing.
void StreamWindows_RestoreStates() {
  // The playlist window is shown as stored but never closed here.
  if (UConfig.PlaylistWindow.Visible == 1 && ShowWindowByNumber(kPlaylist, 1))
    PlaylistWindow()->RestoreWindowPosition();
  if (UConfig.HttpServerWindow.Visible == 1) {
    if (ShowWindowByNumber(kHttpServer, 1)) StreamWindowsState.httpServer->RestoreLayout();
  } else if (UConfig.HttpServerWindow.Visible == 0) {
    CloseWindowByNumber(kHttpServer);
  }
}
