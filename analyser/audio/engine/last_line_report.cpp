// The registry of last-line trackers and the report of a stuck sound thread.
#include "analyser/audio/engine/last_line_report.h"

#include "analyser/common/debug_run_log.h"

void SOUND_RegisterLineTracker(int tracker, const std::atomic<int>* line) {
  if (tracker >= 0 && tracker < LINE_TRACKERS) SoundModule.LineTrackers[tracker].store(line);
}

int SOUND_LineOf(int tracker) {
  if (tracker < 0 || tracker >= LINE_TRACKERS) return 0;
  const std::atomic<int>* line = SoundModule.LineTrackers[tracker].load();
  return line != nullptr ? line->load(std::memory_order_relaxed) : 0;
}

void PrintLastLineReport() {
  const auto l = SOUND_LineOf;
  DEBUG_Printf("Last known sourcecode line numbers :");
  DEBUG_Printf("AudioThd:%d Audio50ms:%d Sound:%d MMSystem:%d", l(LINE_AUDIO_THD),
               l(LINE_AUDIO_50MS), l(LINE_SOUND), l(LINE_MMSYSTEM));
  DEBUG_Printf("ASIO:%d ASIO_wrapper:%d ASIO_callback:%d", l(LINE_ASIO), l(LINE_ASIO_WRAPPER),
               l(LINE_ASIO_CALLBACK));
  DEBUG_Printf("SpecMain:%d SpecDisp:%d Resample:%d ResampleSubs:%d", l(LINE_SPEC_MAIN),
               l(LINE_SPEC_DISP), l(LINE_RESAMPLE), l(LINE_RESAMPLE_SUBS));
  DEBUG_Printf("Filterkit:%d FftFilt:%d SdrUsb:%d SdrTcp:%d SdrFifo:%d", l(LINE_FILTERKIT),
               l(LINE_FFT_FILT), l(LINE_SDR_USB), l(LINE_SDR_TCP), l(LINE_SDR_FIFO));
  DEBUG_Printf("SRCalib:%d CircuitW:%d", l(LINE_SR_CALIB), l(LINE_CIRCUIT_W));
  DEBUG_Printf("Perseus:%d PerseusUSB:%d", l(LINE_PERSEUS), l(LINE_PERSEUS_USB));
}
