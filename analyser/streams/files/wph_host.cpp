// The input plug-in host.
#include "analyser/streams/files/wph_host.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "analyser/common/safe_string.h"
#include "platform/plugin/runtime_library.h"

// Keeps a fixed table of loaded decoder libraries and poses to each as a player, with WPH_State as
// the state behind every function. The host record must be registered before a lookup by
// extension, which scans the folder first if the table is not ready. A scan loads the candidates,
// applies the enabled list and unloads the others. A loaded module calls back through the host
// record and the output module, whose Write fills the PCM ring that WPH_RingTake empties.
// Unloading keeps name and extensions, so an entry can still be found and loaded again.
T_WphState WPH_State;

namespace {

T_WphState& S() { return WPH_State; }

// For the writer's side. The subtraction may wrap below zero; the mask corrects it because the
// ring size is a power of two. With both indices 0 the result is 0x3FFFF, one less than the ring,
// so a full ring never looks like an empty one.
uint32_t Free() {
  const uint32_t w = S().writeIndex.load(std::memory_order_relaxed);
  // Pairs with the release in WPH_RingTake: a slot counts as free only after the reader has copied
  // it out.
  const uint32_t r = S().readIndex.load(std::memory_order_acquire);
  return (r - w - 1) & (WPH_RING_SIZE - 1);
}

// ---- the output module ----
void Nothing() {}
void NothingWith(void*) {}
void NothingInt(int) {}
int OutOpen(int rate, int channels, int bits, int, int) {
  if (rate > 0) S().rate = rate;
  if (channels > 0) S().channels = channels;
  if (bits > 0) S().bits = bits;
  // Stored after the format, so a thread that reads opened with acquire and finds 1 also sees
  // these values. An argument of zero or less leaves the earlier value in place.
  S().opened.store(1, std::memory_order_release);
  return 0;
}
void OutClose() { S().opened.store(0, std::memory_order_release); }
int OutWrite(char* bytes, int count) {
  // All or nothing: a block larger than the free space is refused with 1 and the ring stays
  // unchanged, so the plug-in has to offer it again.
  if (count < 0 || static_cast<uint32_t>(count) > Free()) return 1;
  uint32_t w = S().writeIndex.load(std::memory_order_relaxed);
  for (int i = 0; i < count; ++i) {
    S().ring[w] = static_cast<uint8_t>(bytes[i]);
    w = (w + 1) & (WPH_RING_SIZE - 1);
  }
  // Published once, after the whole block is copied, so the reader never counts bytes that are not
  // there yet.
  S().writeIndex.store(w, std::memory_order_release);
  return 0;
}
int OutCanWrite() { return static_cast<int>(Free()); }
int Zero() { return 0; }
int ZeroInt(int) { return 0; }

// ---- the functions the host supplies to the input module ----
void SaVsaInit(int, int) {}
void AddPcm(void*, int, int, int) {}
int SaAdd(void*, int, char*) { return 0; }
int VsaGetMode(int*, int*) { return 0; }
int VsaAdd(void*, int) { return 0; }
void VsaSetInfo(int, int) {}
int DspDoSamples(short*, int count, int, int, int) { return count; }
void EqSet(int, char*, int) {}
void SetInfo(int bitRate, int, int, int) {
  // Values under 1000 are taken as thousands: 128 becomes 128000, while 128000 stays as it is.
  if (bitRate > 0) S().bitRate = bitRate < 1000 ? bitRate * 1000 : bitRate;
}

intptr_t Query(WPH_HostRecord*, intptr_t, int code) {
  switch (code) {
    case 0:
      return 20481;
    case 334:
      return reinterpret_cast<intptr_t>("WinampPlugins.ini");
    case 1:
    case 243:
    case 770:
      // These codes refresh the stored title and length from the current module as a side effect;
      // the answer is 1 even when no module is loaded.
      if (S().current != nullptr && S().current->module != nullptr &&
          S().current->module->GetFileInfo != nullptr) {
        S().current->module->GetFileInfo(nullptr, S().title, &S().titleLengthMs);
      }
      return 1;
    default:
      return 1;
  }
}

void PostEndOfFile(WPH_HostRecord*) { S().endOfFile.store(1, std::memory_order_release); }

void InitOutput() {
  WPH_OutModule& o = S().output;
  // Filled by position, so the order must match the fields of WPH_OutModule.
  o = WPH_OutModule{WPH_OUT_VERSION,
                    "Dummy Output Plugin",
                    32,
                    &S().host,
                    nullptr,
                    NothingWith,
                    NothingWith,
                    Nothing,
                    Nothing,
                    OutOpen,
                    OutClose,
                    OutWrite,
                    OutCanWrite,
                    Zero,
                    ZeroInt,
                    NothingInt,
                    NothingInt,
                    NothingInt,
                    Zero,
                    Zero};
  S().opened = 0;
  S().endOfFile = 0;
}

void InitTable() {
  // Clears only once; later scans and loads keep the entries and their flags.
  if (S().tableReady == WPH_TABLE_READY) return;
  for (T_WphPlugin& p : S().plugins) p = T_WphPlugin{};
  S().tableReady = WPH_TABLE_READY;
}

void CopyExtensions(const char* list, char* out, int size) {
  std::memset(out, 0, static_cast<size_t>(size));
  if (list == nullptr) return;
  // Stops at two zeros in a row, or at size - 2. The buffer was zeroed first, so even a shortened
  // copy ends with the empty text that ExtensionMatches stops at.
  for (int i = 0; i < size - 2 && !(list[i] == '\0' && i > 0 && list[i - 1] == '\0'); ++i) {
    out[i] = list[i];
    if (list[i] == '\0' && list[i + 1] == '\0') break;
  }
}

bool ExtensionMatches(const char* list, const char* extension) {
  // Pairs of texts: the extensions ("mp3;mp2"), then a description; an empty text ends them.
  for (const char* p = list; *p != '\0';) {
    std::string items = p;
    p += items.size() + 1;
    for (size_t start = 0; start <= items.size();) {
      const size_t end = items.find_first_of(";,", start);
      const std::string item = items.substr(start, end == std::string::npos ? end : end - start);
      // Only the length of the list item is compared, so "mp3" accepts "MP3X". Empty items are
      // skipped because a comparison of zero characters would match everything.
      if (!item.empty() && strncasecmp(extension, item.c_str(), item.size()) == 0) return true;
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (*p == '\0') break;
    p += std::strlen(p) + 1;  // the description
  }
  return false;
}

}  // namespace

int WPH_RegisterHostWindow() {
  if (S().hostReady) WPH_DestroyHostWindow();
  S().host = WPH_HostRecord{WPH_HOST_MAGIC, Query, PostEndOfFile};
  S().hostReady = true;
  InitOutput();
  return 1;
}

void WPH_DestroyHostWindow() {
  S().hostReady = false;
  S().host.magic = 0;
}

void WPH_SetProgramFolder(const char* folder) {
  SafeStrCopy(S().programFolder, folder != nullptr ? folder : "", sizeof S().programFolder);
}

int WPH_GetPluginFolder(char* path, int size) {
  std::string folder = S().programFolder;
  if (folder.empty()) {
    char exe[512];
    // readlink adds no terminating zero, hence the byte kept back and the explicit one below.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
      exe[n] = '\0';
      folder = exe;
      folder.erase(folder.find_last_of('/'));
    }
  }
  folder += "/winamp/Plugins";
  SafeStrCopy(path, folder.c_str(), size);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int found = 0;
  for (dirent* e; found == 0 && (e = readdir(dir)) != nullptr;) {
    const std::string name = e->d_name;
    // "in_" and ".so" already take six characters, so at least one more must stand between them.
    found = name.rfind("in_", 0) == 0 && name.size() > 6 && name.substr(name.size() - 3) == ".so";
  }
  closedir(dir);
  return found;
}

int WPH_LoadInputPlugin(const char* fileName, T_WphPlugin** out) {
  if (fileName == nullptr || fileName[0] == '\0') return WPH_ERR_NO_NAME;
  InitTable();
  T_WphPlugin* entry = nullptr;
  for (T_WphPlugin& p : S().plugins) {
    if (p.head == WPH_ENTRY_HEAD && strcasecmp(p.fileName, fileName) == 0) entry = &p;
  }
  for (T_WphPlugin& p : S().plugins) {
    // Takes the first free slot, and only when the name has none yet; once entry is set, the
    // remaining slots are passed over.
    if (entry == nullptr && p.fileName[0] == '\0') {
      entry = &p;
      entry->head = WPH_ENTRY_HEAD;
      entry->tail = WPH_ENTRY_TAIL;
    }
  }
  if (entry == nullptr) return WPH_ERR_TABLE_FULL;
  if (entry->library != nullptr) WPH_UnloadInputPlugin(entry);
  // Only a plain name inside the plug-in folder is ever opened.
  if (std::strchr(fileName, '/') != nullptr) return WPH_ERR_NOT_FOUND;
  char folder[512];
  WPH_GetPluginFolder(folder, sizeof folder);
  const std::string path = std::string(folder) + "/" + fileName;
  void* library = platform::plugin::open_library(path.c_str(), nullptr);
  if (library == nullptr) return WPH_ERR_NOT_FOUND;
  SafeStrCopy(entry->fileName, fileName, sizeof entry->fileName);
  // Set before the module is checked, so the caller can hold an entry even when the result is
  // WPH_ERR_UNUSABLE.
  if (out != nullptr) *out = entry;
  auto get = reinterpret_cast<WPH_GetInModuleFunction>(
      platform::plugin::find_symbol(library, WPH_ENTRY_POINT));
  WPH_InModule* module = get != nullptr ? get() : nullptr;
  // The top byte of the version is ignored; only the lower 24 bits must agree.
  if (module == nullptr || (module->version & 0xFFFFFF) != WPH_IN_VERSION ||
      module->Init == nullptr) {
    platform::plugin::close_library(library);
    return WPH_ERR_UNUSABLE;
  }
  // The entry, the callbacks, the output module and the empty ring must all be in place before
  // Init, since the module may call the host from there.
  S().current = entry;
  entry->library = library;
  entry->module = module;
  module->host = &S().host;
  module->library = library;
  module->SAVSAInit = SaVsaInit;
  module->SAVSADeInit = Nothing;
  module->SAAddPCMData = AddPcm;
  module->SAGetMode = Zero;
  module->SAAdd = SaAdd;
  module->VSAAddPCMData = AddPcm;
  module->VSAGetMode = VsaGetMode;
  module->VSAAdd = VsaAdd;
  module->VSASetInfo = VsaSetInfo;
  module->DspIsActive = Zero;
  module->DspDoSamples = DspDoSamples;
  module->EQSet = EqSet;
  module->SetInfo = SetInfo;
  module->outMod = &S().output;
  InitOutput();
  WPH_RingClear();
  module->Init();
  // A module that does not play through the output module would never fill the ring, so it is shut
  // down again and its slot is freed by clearing the name.
  if (module->usesOutputPlug != 0) {
    CopyExtensions(module->fileExtensions, entry->extensions, sizeof entry->extensions);
    return 0;
  }
  if (module->Quit != nullptr) module->Quit();
  entry->module = nullptr;
  entry->library = nullptr;
  entry->fileName[0] = '\0';
  if (S().current == entry) S().current = nullptr;
  platform::plugin::close_library(library);
  return WPH_ERR_NO_OUTPUT_PLUG;
}

void WPH_UnloadInputPlugin(T_WphPlugin* entry) {
  if (entry == nullptr || entry->library == nullptr) return;
  void* library = entry->library;
  // Cleared first, so a second call for this entry returns at once. The wait below blocks the
  // caller for 50 ms for each loaded entry.
  entry->library = nullptr;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Quit is code inside the library, so it must run before close_library.
  if (entry->module != nullptr && entry->module->Quit != nullptr) entry->module->Quit();
  entry->module = nullptr;
  if (S().current == entry) S().current = nullptr;
  platform::plugin::close_library(library);
}

int WPH_ScanInputPlugins() {
  InitTable();
  char folder[512];
  WPH_GetPluginFolder(folder, sizeof folder);
  DIR* dir = opendir(folder);
  S().found = 0;
  if (dir == nullptr) return WPH_ERR_NOT_FOUND;
  for (dirent* e; S().found < WPH_MAX_PLUGINS && (e = readdir(dir)) != nullptr;) {
    const std::string name = e->d_name;
    if (name.rfind("in_", 0) != 0 || name.size() < 7 || name.substr(name.size() - 3) != ".so") {
      continue;
    }
    struct stat info {};
    if (stat((std::string(folder) + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      continue;
    }
    T_WphPlugin* entry = nullptr;
    // Counts successful loads, including plug-ins that the enabled list unloads again below.
    if (WPH_LoadInputPlugin(name.c_str(), &entry) == 0) ++S().found;
  }
  closedir(dir);
  // Flags can only be set on names in the table, so the stored list is applied again after
  // loading.
  WPH_SetEnabledPlugins(S().enabledList);
  for (T_WphPlugin& p : S().plugins) {
    if (p.library != nullptr && !p.enabled) WPH_UnloadInputPlugin(&p);
  }
  return S().found > 0 ? 0 : WPH_ERR_NOT_FOUND;
}

void WPH_SetEnabledPlugins(const char* list) {
  // The scan passes the stored buffer itself, which must not be copied onto itself.
  if (list != S().enabledList) {
    SafeStrCopy(S().enabledList, list != nullptr ? list : "", sizeof S().enabledList);
  }
  for (T_WphPlugin& p : S().plugins) p.enabled = 0;
  const std::string text = S().enabledList;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find(',', start);
    std::string name = text.substr(start, end == std::string::npos ? end : end - start);
    // An empty item ends the list: in "a,,b" the last name is not read.
    if (name.empty()) break;
    name.resize(std::min<size_t>(name.size(), 80));
    // An item is a case-sensitive beginning of a file name and needs seven characters: "in_mpg1"
    // enables in_mpg123.so, "in_mpg" nothing. Only the first matching entry is enabled.
    if (name.size() >= 7) {
      for (T_WphPlugin& p : S().plugins) {
        if (p.fileName[0] != '\0' && std::strncmp(p.fileName, name.c_str(), name.size()) == 0) {
          p.enabled = 1;
          break;
        }
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

const char* WPH_GetEnabledPlugins() {
  if (S().tableReady != WPH_TABLE_READY) return S().enabledList;
  std::string list;
  for (const T_WphPlugin& p : S().plugins) {
    // A comma and a name of up to 79 characters add at most 80, so 943 grows to 1023 and still
    // fits enabledList with its zero.
    if (list.size() > 943) break;
    if (p.fileName[0] != '\0' && p.extensions[0] != '\0' && p.enabled) {
      list += (list.empty() ? "" : ",") + std::string(p.fileName);
    }
  }
  // Replaces the stored list, so shortened items become full names and items without a usable
  // entry disappear.
  SafeStrCopy(S().enabledList, list.c_str(), sizeof S().enabledList);
  return S().enabledList;
}

T_WphPlugin* WPH_FindPluginForExtension(const char* extension) {
  if (!S().hostReady) return nullptr;
  if (S().tableReady != WPH_TABLE_READY) WPH_ScanInputPlugins();
  for (T_WphPlugin& p : S().plugins) {
    // The entry may be unloaded, because enabling a plug-in does not load it; check library before
    // using module.
    if (p.enabled && p.fileName[0] != '\0' && ExtensionMatches(p.extensions, extension)) return &p;
  }
  return nullptr;
}

const T_WphPlugin* WPH_FindDisabledPluginForExtension(const char* extension) {
  if (S().tableReady != WPH_TABLE_READY) return nullptr;
  for (const T_WphPlugin& p : S().plugins) {
    if (!p.enabled && p.fileName[0] != '\0' && ExtensionMatches(p.extensions, extension)) return &p;
  }
  return nullptr;
}

T_WphPlugin* WPH_FindPluginForFile(const char* fileName) {
  for (T_WphPlugin& p : S().plugins) {
    // Asks only enabled plug-ins that are loaded, and only an answer of exactly 1 claims the file.
    if (p.enabled && p.module != nullptr && p.module->IsOurFile != nullptr &&
        p.module->IsOurFile(fileName) == 1) {
      return &p;
    }
  }
  return nullptr;
}

uint32_t WPH_RingFill() {
  const uint32_t w = S().writeIndex.load(std::memory_order_acquire);
  const uint32_t r = S().readIndex.load(std::memory_order_relaxed);
  // Also right after the writer has wrapped: write index 3 and read index 0x3FFFE give 5 bytes.
  return (w - r) & (WPH_RING_SIZE - 1);
}

// Does not check the fill, so count must not exceed what WPH_RingFill returned.
void WPH_RingTake(uint8_t* destination, uint32_t count) {
  uint32_t r = S().readIndex.load(std::memory_order_relaxed);
  for (uint32_t i = 0; i < count; ++i) {
    destination[i] = S().ring[r];
    r = (r + 1) & (WPH_RING_SIZE - 1);
  }
  S().readIndex.store(r, std::memory_order_release);
}

// Resets the indices of both sides, so neither may be moving data during the call.
void WPH_RingClear() {
  S().writeIndex.store(0, std::memory_order_release);
  S().readIndex.store(0, std::memory_order_release);
}
