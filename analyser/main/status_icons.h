// Small helpers of the main timer: the recorder's icon in the menu bar (drawn in code), the
// colour group's caption, the web-stream panel's connect and stop requests, and the GPS track
// point for the map program.
#pragma once

#include <cstdint>

class TAudalyx;

// The icon (0..3) and hint of a recorder status 0..7; an unknown status keeps the icon and
// names its number in the hint. Returns the icon index shown.
int ShowRecorderStatus(TAudalyx* form, int status);
// The hint text of a status ("Recorder: status %d ??" for unknown ones).
const char* RecorderStatusHint(int status, char* buffer, int size);
void UpdatePaletteGroupCaption(TAudalyx* form);
// The direction finder's compass painted into Img_CDF_Compass at the image's size.
void RedrawCompassImage(TAudalyx* form);
// The read-out cursor's text label in the cursor colours (opaque with ReadCursorOpts bit 0x20).
void ApplyCursorTextColors(TAudalyx* form);
// The web-stream panel's request (its client state: 1 connect, 2 stop), served and cleared.
void ServiceWebStreamRequest(TAudalyx* form);
// "track addpoint lat=... lon=... masl=... kmh=..." as an interpreter command to the endpoint
// "GpsTrackMap"; nothing when that program does not run. Returns the command text.
const char* SendGpsTrackPoint(double lat, double lon, double masl, double kmh, char* buffer,
                              int size);
// The window that receives the processed audio (AUDIO_FILE_IO SendAudioViaCopydata): the handle
// of the endpoint whose name equals `name` exactly, never this program's own; 0 when there is
// none. The sound thread looks it up whenever it has no receiving window (at the start and after
// a send failed); any thread.
intptr_t FindAudioTargetWindow(const char* name);
// This program's own window, the sender of the audio messages; 0 before it exists.
intptr_t OwnAudioWindow();
// The audio engine's entries for the two above.
void StatusIcons_RegisterWithPeers();
