// The debug window's one instance, created on demand with the main form as its owner; serves the
// requests of debug_window_requests.h once installed. GUI thread only.
#pragma once

class QWidget;
class TDebugForm;

// Installs the service; `mainForm` becomes the owner of the window when it is created.
void DebugWindow_Install(QWidget* mainForm);
// The window, created when it does not exist yet (null when it cannot be created).
TDebugForm* DebugWindow_Get();
// The window when it exists, else null.
TDebugForm* DebugWindow_Existing();
