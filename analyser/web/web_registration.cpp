#include "analyser/web/web_registration.h"

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/display/display_peers.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/streams/http/http_server.h"
#include "analyser/web/http_app.h"
#include "analyser/web/http_app_state.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_display.h"

void HttpApp_RegisterWithPeers() {
  SOUND_Peers.WebReceiverClients = OWRX_ClientCount;
  SOUND_Peers.WebReceiverFeedAudio = OWRX_FeedAudio;
  SPECDISP_Peers.UpdateWebDisplayParams = UpdateWebDisplayParams;
  HttpSrv_SetApplication(HttpApp_AnalyserApplication());
}

// The connections on every tick; the web receiver's clients, their tuning requests and the news
// of the radio's state on every 32nd.
void HttpApp_OnMainTimer(double now) {
  HttpSrv_OnTimer(now);
  HttpApp_State.mainTimerTicks = (HttpApp_State.mainTimerTicks + 1) % 32;
  if (HttpApp_State.mainTimerTicks != 0) return;
  OWRX_Supervise();
  ApplyWebClientVfoRequests();
  NotifyWebClientsOfDisplayChange();
}
