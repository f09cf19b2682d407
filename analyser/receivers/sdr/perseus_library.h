// The Perseus library as CPerseusCtrl holds it: the handle and the 14 functions taken by name.
#pragma once

#include <string>

#include "analyser/receivers/sdr/perseus_ctrl.h"
#include "platform/plugin/runtime_library.h"

// The library and its functions; a function it lacks stays null and its guard answers.
struct CPerseusCtrl::Library {
  // Must be set before TakeAll, which looks up each name in it.
  void* handle = nullptr;
  std::string path;
  Perseus_GetDLLVersion_t GetDLLVersion = nullptr;
  Perseus_Open_t Open = nullptr;
  Perseus_Close_t Close = nullptr;
  Perseus_EepromRead_t EepromRead = nullptr;
  Perseus_FirmwareDownload_t FirmwareDownload = nullptr;
  Perseus_FpgaConfig_t FpgaConfig = nullptr;
  Perseus_GetDeviceName_t GetDeviceName = nullptr;
  Perseus_GetFriendlyDeviceName_t GetFriendlyDeviceName = nullptr;
  Perseus_SetAttenuator_t SetAttenuator = nullptr;
  Perseus_SetPreselector_t SetPreselector = nullptr;
  Perseus_Sio_t Sio = nullptr;
  Perseus_GetInputData_t GetInputData = nullptr;
  // StartInput passes the transfer size in bytes, the callback and the object; it treats a null
  // pointer here like a failed start.
  Perseus_StartAsyncInput_t StartAsyncInput = nullptr;
  Perseus_StopAsyncInput_t StopAsyncInput = nullptr;

  // The cast takes its type from the field, so nothing checks that the library's function has that
  // signature; field and name must be paired correctly by hand.
  template <typename F>
  void Take(F* f, const char* name) {
    *f = reinterpret_cast<F>(platform::plugin::find_symbol(handle, name));
  }
  // Overwrites all the pointers, also with null for a name not found. Callers therefore test a
  // pointer before use, as CPerseusCtrl::StopAsyncInput does, where a missing function ends in the
  // same error as a failed stop.
  void TakeAll() {
    Take(&GetDLLVersion, "GetDLLVersion");
    Take(&Open, "Open");
    Take(&Close, "Close");
    Take(&EepromRead, "EepromRead");
    Take(&FirmwareDownload, "FirmwareDownload");
    Take(&FpgaConfig, "FpgaConfig");
    Take(&GetDeviceName, "GetDeviceName");
    Take(&GetFriendlyDeviceName, "GetFriendlyDeviceName");
    Take(&SetAttenuator, "SetAttenuator");
    Take(&SetPreselector, "SetPreselector");
    Take(&Sio, "Sio");
    Take(&GetInputData, "GetInputData");
    Take(&StartAsyncInput, "StartAsyncInput");
    Take(&StopAsyncInput, "StopAsyncInput");
  }
};
