// Small helpers of the main timer: the recorder's icon in the menu bar (drawn in code), the
// colour group's caption, the web-stream panel's connect and stop requests, and the GPS track
// point for the map program.
#pragma once

class TAudalyx;

// The icon (0..3) and hint of a recorder status 0..7; an unknown status keeps the icon and
// names its number in the hint. Returns the icon index shown.
int ShowRecorderStatus(TAudalyx* form, int status);
// The hint text of a status ("Recorder: status %d ??" for unknown ones).
const char* RecorderStatusHint(int status, char* buffer, int size);
void UpdatePaletteGroupCaption(TAudalyx* form);
// The web-stream panel's request (its client state: 1 connect, 2 stop), served and cleared.
void ServiceWebStreamRequest(TAudalyx* form);
// "track addpoint lat=... lon=... masl=... kmh=..." as an interpreter command to the endpoint
// "GpsTrackMap"; nothing when that program does not run. Returns the command text.
const char* SendGpsTrackPoint(double lat, double lon, double masl, double kmh, char* buffer,
                              int size);
// The endpoint whose name equals `name` exactly, or "" (the window receiving audio).
const char* FindAudioTargetWindow(const char* name);
