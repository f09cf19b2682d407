// Help contexts of windows and of their fields, and F1. F1 in a window opens the help topic of the
// focused field when it has a context of its own, else that of the nearest container that has
// one, up to the window's. GUI thread only.
#pragma once

class QWidget;

// Gives a field (or a panel of fields) its help context; 0 takes it away again.
void HelpContext_Set(QWidget* widget, int context);
// Gives a window its help context and makes F1 in it open the topic that HelpContext_For finds.
void HelpContext_SetWindow(QWidget* window, int context);
// The help context of the widget or of the nearest container that has one, up to its window;
// 0 when none has (or for no widget).
int HelpContext_For(const QWidget* widget);
