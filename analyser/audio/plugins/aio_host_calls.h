// Inside the host: the lock around library calls, the source-line tracker, the critical-error
// line and the global callback bookkeeping that the host's files share.
#pragma once

#include <atomic>

#include "analyser/audio/plugins/aio_host.h"

// Holds the host's lock and counts the call as inside.
class T_AIOHostCall {
 public:
  explicit T_AIOHostCall(T_AIOHost* host) : host_(host) {
    host_->Lock.lock();
    host_->NestingCount.fetch_add(1);
  }
  ~T_AIOHostCall() {
    host_->NestingCount.fetch_sub(1);
    host_->Lock.unlock();
  }
  T_AIOHostCall(const T_AIOHostCall&) = delete;
  T_AIOHostCall& operator=(const T_AIOHostCall&) = delete;

 private:
  T_AIOHost* host_;
};

// Notes the source line before and after a library call.
#define AIO_TRACK() AIO_Host_LineNr.store(__LINE__, std::memory_order_relaxed)

// The host record was used before AIO_Host_Init: the line in the run log and the code.
int AIO_Host_CriticalError(int code);

// The callback handed to SetCallback.
int32_t AIO_Host_ExtIOCallback(int32_t count, int32_t status, float iqOffset, void* data);

// Makes the host the current ExtIO host when none is; true when it now is.
bool AIO_Host_ClaimExtIOCallback(T_AIOHost* host);
// Ends the host's claim and waits until no callback is inside any more.
void AIO_Host_ReleaseExtIOCallback(T_AIOHost* host);

// StartHW(LO) under the lock with its run-log lines; a block size >= 0 is kept and the started
// flag set. Gives the block size.
int AIO_Host_CallStartHW(T_AIOHost* host);

// Waits until no ExtIO read of the host waits on its FIFO (they leave once Usable is false).
void AIO_Host_WaitForReaders(T_AIOHost* host);
