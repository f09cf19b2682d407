// Steps of the main timer's start-up countdown beyond the spectrum buffer and the HTTP server:
// the windows that were open at the last exit, the scan of the input plug-ins, the receivers'
// compensation files, the file input's remembered settings, and the end of the initialisation
// (terminals to receive, the outbound stream, the analysed stream, the stream server and the
// playlist). GUI thread.
#pragma once

class TAudalyx;

// Step 4.
void Startup_ShowWindowsThatWereOpen();
// Step 2: the plug-ins, the compensation files, the WAVE_ANALYSIS settings into the file input.
void Startup_ScanPlugins();
void Startup_LoadCompensationFiles();
// The file the "Capture Screen As" dialog proposes first: the next file of the capture sequence.
void Startup_NameNextCapture(TAudalyx* form);
void Startup_TakeFileInputSettings();
// Step 0, after the filter configuration and the info text.
void Startup_StartStreamsAndPlaylist(TAudalyx* form);
