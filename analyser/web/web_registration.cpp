#include "analyser/web/web_registration.h"

#include "analyser/audio/engine/sound_peers.h"
#include "analyser/display/display_peers.h"
#include "analyser/streams/http/http_application.h"
#include "analyser/web/http_app.h"
#include "analyser/web/owrx.h"
#include "analyser/web/owrx_display.h"

void HttpApp_RegisterWithPeers() {
  SOUND_Peers.WebReceiverClients = OWRX_ClientCount;
  SOUND_Peers.WebReceiverFeedAudio = OWRX_FeedAudio;
  SPECDISP_Peers.UpdateWebDisplayParams = UpdateWebDisplayParams;
  HttpSrv_SetApplication(HttpApp_AnalyserApplication());
}
