#include "analyser/common/debug_window_requests.h"

#include <atomic>

namespace {

std::atomic<const T_DebugWindowService*> g_service{nullptr};

}  // namespace

void DebugWindow_SetService(const T_DebugWindowService* service) { g_service.store(service); }

int DebugWindow_ShowPage(int page) {
  const T_DebugWindowService* service = g_service.load();
  return service && service->showPage ? service->showPage(page) : 0;
}

int DebugWindow_IsPageShown(int page) {
  if (page < DEBUG_PAGE_DEBUG || page > DEBUG_PAGE_COMMS) return 0;
  const T_DebugWindowService* service = g_service.load();
  return service && service->isPageShown ? service->isPageShown(page) : 0;
}

int ErrorHistory_FindAndSelect(const char* text) {
  if (!text) return 0;
  const T_DebugWindowService* service = g_service.load();
  return service && service->findAndSelect ? service->findAndSelect(text) : 0;
}
