// The ExtIO side of the host: the callback from the library's thread, the one current ExtIO
// host, tuning, the hardware's sample rate and its start and stop.
#include <chrono>
#include <thread>

#include "analyser/audio/plugins/aio_host.h"
#include "analyser/audio/plugins/aio_host_calls.h"
#include "analyser/common/debug_run_log.h"

namespace {

// Receives the ExtIO callbacks and drives tuning, start and stop of the hardware. Callbacks with a
// negative count carry an event, which at most raises a flag in the host for other code to pick up
// later; those with data feed the FIFO. The claim in AIO_HostModule decides which host a callback
// reaches, and a count of the callbacks inside lets a release wait for them. Starting passes the
// last known LO to the library and keeps the block size it answers, which the callback then uses
// as the length of a block.
void NoteEvent(T_AIOHost* host, int status) {
  switch (status) {
    case EXTIO_STATUS_SR_CHANGED:
      host->SampleRateChanged.store(true);
      break;
    case EXTIO_STATUS_LO_CHANGED:
    case EXTIO_STATUS_LO_CHANGED_LOCKED:
      host->LOChanged.store(true);
      break;
    case EXTIO_STATUS_START:
      host->StartRequested.store(true);
      break;
    case EXTIO_STATUS_STOP:
      host->StopRequested.store(true);
      break;
    default:
      break;
  }
}

}  // namespace

T_AIOHost* AIO_Host_GetCurrentExtIOHost() { return AIO_HostModule.currentExtIOHost.load(); }

bool AIO_Host_ClaimExtIOCallback(T_AIOHost* host) {
  T_AIOHost* none = nullptr;
  // A failed exchange writes the current holder into none, so the second test is true when this
  // host already holds the claim and false when another does.
  return AIO_HostModule.currentExtIOHost.compare_exchange_strong(none, host) || none == host;
}

void AIO_Host_ReleaseExtIOCallback(T_AIOHost* host) {
  T_AIOHost* expected = host;
  if (!AIO_HostModule.currentExtIOHost.compare_exchange_strong(expected, nullptr)) return;
  // The pointer is already null, so callbacks arriving now find no host; the wait is for those
  // that read it earlier.
  while (AIO_HostModule.callbacksInside.load() > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Runs on the library's thread, without the host's lock: the FIFO's gate is all it takes.
int32_t AIO_Host_ExtIOCallback(int32_t count, int32_t status, float /*iqOffset*/, void* data) {
  // Counted before the pointer is read. In the other order, a release could see a count of zero
  // while this thread already held the host, and the host could be freed under it.
  AIO_HostModule.callbacksInside.fetch_add(1);
  T_AIOHost* host = AIO_HostModule.currentExtIOHost.load();
  int32_t result = 0;
  if (host != nullptr) {
    result = 1;
    const int type = host->ExtIOHardwareType.load();
    if (count < 0) {
      NoteEvent(host, status);
    } else if (data != nullptr && !(type == EXTIO_HWT_USB_INT16 && status != 2)) {
      // The amount is the block size that StartHW promised, whatever the count says; a block
      // that comes while StartHW has not yet returned (its size not yet known) has its count.
      const int promised = host->ExtIOBlockSize.load();
      // With 512 promised, 512 pairs are stored even if the count is 0; with nothing promised and
      // a count of 256, 256 are. A block that the FIFO drops still gives the result 1.
      AIO_Fifo_WriteExtIOBlock(&host->Fifo, data, promised > 0 ? promised : count, type);
    }
  }
  // Must follow the last use of the host, since a waiting release goes on as soon as the count is
  // zero.
  AIO_HostModule.callbacksInside.fetch_sub(1);
  return result;
}

bool AIO_Host_HasExtIOLO(T_AIOHost* host) {
  if (!host->Initialised.load()) return false;
  T_AIOHostCall call(host);
  return host->IsExtIO && host->pGetHWLO != nullptr;
}

int AIO_Host_GetLO(T_AIOHost* host) {
  if (!host->Initialised.load()) return AIO_Host_CriticalError(AIO_ERROR_NOT_INITIALIZED);
  T_AIOHostCall call(host);
  // Cleared before the library is asked, so a change reported during the query sets it again and
  // the next call asks anew.
  const bool changed = host->LOChanged.exchange(false);
  if (host->IsExtIO && host->pGetHWLO && (changed || host->LOFrequency.load() <= 0)) {
    AIO_TRACK();
    host->LOFrequency.store(host->pGetHWLO());
    AIO_TRACK();
  }
  return host->LOFrequency.load();
}

int AIO_Host_SetLO(T_AIOHost* host, int frequency) {
  if (!host->Initialised.load()) return AIO_Host_CriticalError(AIO_ERROR_NOT_INITIALIZED);
  // Kept even when the hardware is not running: the call then gives 0, and AIO_Host_CallStartHW
  // passes this value to StartHW later.
  host->LOFrequency.store(frequency);
  T_ExtIO_GetHWLO getLO = nullptr;
  int rc = 0;
  {
    T_AIOHostCall call(host);
    if (!host->IsExtIO || !host->ExtIOStarted.load() || host->pSetHWLO == nullptr) return 0;
    AIO_TRACK();
    rc = host->pSetHWLO(frequency);
    AIO_TRACK();
    getLO = host->pGetHWLO;
  }
  if (rc == 0 || getLO == nullptr) return rc;
  // The library may answer "out of range" and still have tuned: ask where it stands.
  AIO_TRACK();
  const int actual = getLO();
  AIO_TRACK();
  if (actual != frequency) return rc;
  if (rc > 0 && rc < frequency) return rc;
  if (rc > 0 && frequency < -rc) return -1;
  if (rc < 0 && frequency < rc) return rc;
  return 0;
}

int AIO_Host_GetExtIOSampleRate(T_AIOHost* host) {
  if (!host->Initialised.load()) return 0;
  T_AIOHostCall call(host);
  if (!host->IsExtIO || host->pGetHWSR == nullptr) return 0;
  AIO_TRACK();
  const int rate = host->pGetHWSR();
  AIO_TRACK();
  return rate;
}

int AIO_Host_CheckExtIOSampleRate(T_AIOHost* host, int wantedRate) {
  const int rate = host ? AIO_Host_GetExtIOSampleRate(host) : 0;
  return rate > 0 ? rate : wantedRate;
}

int AIO_Host_CallStartHW(T_AIOHost* host) {
  T_AIOHostCall call(host);
  DEBUG_Printf("ExtIO-Host: Calling 'StartHW' in the DLL.");
  host->ExtIOBlockSize.store(0);
  AIO_TRACK();
  const int pairs = host->pStartHW(host->LOFrequency.load());
  AIO_TRACK();
  DEBUG_Printf(
      "ExtIO-Host: Back from 'StartHW', which promised to deliver %d I/Q-pairs per "
      "callback .",
      pairs);
  // Zero counts as started: the block size stays 0 and the callback goes by each block's own
  // count. A negative result sets neither field.
  if (pairs >= 0) {
    host->ExtIOBlockSize.store(pairs);
    host->ExtIOStarted.store(true);
  }
  return pairs;
}

int AIO_Host_StartExtIO(T_AIOHost* host) {
  if (!host->Initialised.load()) return 0;
  T_AIOHostCall call(host);
  if (!host->IsExtIO) return 1;
  if (!host->ExtIOReady || host->pStartHW == nullptr) return 0;
  if (host->LOFrequency.load() == AIO_NO_LO) AIO_Host_GetLO(host);
  if (host->ExtIOStarted.load()) return 1;
  return AIO_Host_CallStartHW(host) < 0 ? 0 : 1;
}

int AIO_Host_StopExtIO(T_AIOHost* host) {
  if (!host->Initialised.load()) return 1;
  T_AIOHostCall call(host);
  if (host->IsExtIO && host->pStopHW) {
    AIO_TRACK();
    host->pStopHW();
    AIO_TRACK();
  }
  host->ExtIOStarted.store(false);
  return 1;
}
