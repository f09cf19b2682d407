#include "analyser/main/debug_window.h"

#include <QPointer>

#include "analyser/common/debug_window_requests.h"
#include "analyser/main/debug_form.h"

namespace {

QPointer<QWidget> g_owner;
QPointer<TDebugForm> g_form;  // the owner deletes it with itself

int ShowPage(int page) {
  TDebugForm* form = DebugWindow_Get();
  if (!form) return 0;
  form->show();
  form->raise();
  form->SelectPage(page);
  return 1;
}

int IsPageShown(int page) {
  return g_form && g_form->isVisible() && g_form->ActivePage() == page ? 1 : 0;
}

int FindAndSelect(const char* text) {
  bool created = g_form == nullptr;
  TDebugForm* form = DebugWindow_Get();
  if (!form) return 0;
  // A window made for the search keeps its designed style: it stays on top.
  if (created) form->CancelSavedStyle();
  return form->FindAndSelect(text);
}

const T_DebugWindowService kService = {ShowPage, IsPageShown, FindAndSelect};

}  // namespace

void DebugWindow_Install(QWidget* mainForm) {
  g_owner = mainForm;
  DebugWindow_SetService(&kService);
}

TDebugForm* DebugWindow_Get() {
  if (!g_form) g_form = new TDebugForm(g_owner);
  return g_form;
}

TDebugForm* DebugWindow_Existing() { return g_form; }
