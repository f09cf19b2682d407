// The stream output client and the server feed as the recorder's stream outputs.
#pragma once

// Fills the stream entries of SOUND_Peers (start-up, GUI thread).
void StreamOutputs_RegisterWithPeers();
