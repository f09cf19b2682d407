/*
 * Delays a coming sleep until the sound devices have closed. The constructor subscribes to
 * logind's signal and takes a delay lock; PrepareForSleep passes each event to OnPowerBroadcast
 * and, while a device is still open, lets a timer poll until the lock can go. A resume takes a new
 * lock.
 */
#include "analyser/main/power_events.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

#include "analyser/audio/device/csound.h"
#include "analyser/audio/engine/sound_module.h"
#include "analyser/common/error_history.h"
#include "analyser/main/window_proc.h"

namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr int kPollMs = 50;
constexpr int kLongestWaitMs = 5000;
constexpr uint64_t kSuspend = 4;
constexpr uint64_t kResumeFromSuspend = 7;

}  // namespace

bool AudioDevicesClosed() {
  return SoundDev == nullptr || (!SoundDev->IsInputOpen() && !SoundDev->IsOutputOpen());
}

TPowerEvents::TPowerEvents(const QDBusConnection& bus) : bus_(bus) {
  if (!bus_.isConnected()) return;
  connected_ =
      bus_.connect(kService, kPath, kManager, "PrepareForSleep", this, SLOT(PrepareForSleep(bool)));
  wait_.setInterval(kPollMs);
  QObject::connect(&wait_, &QTimer::timeout, this, [this] { CheckDevicesClosed(); });
  if (connected_) TakeInhibitor();
}

TPowerEvents::~TPowerEvents() = default;

void TPowerEvents::TakeInhibitor() {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kManager, "Inhibit");
  call << QString("sleep") << QString("Audalyx") << QString("Closing the audio devices")
       << QString("delay");
  const QDBusReply<QDBusUnixFileDescriptor> reply = bus_.call(call);
  // After a failed call inhibitor_ stays invalid and nothing delays a sleep until a resume tries
  // again.
  if (reply.isValid()) inhibitor_ = reply.value();
}

void TPowerEvents::ReleaseInhibitor() {
  wait_.stop();
  inhibitor_ = QDBusUnixFileDescriptor();  // closing our copy lets the suspend go on
}

void TPowerEvents::CheckDevicesClosed() {
  // Counts ticks, not clock time: at 50 ms each, the 100th reaches 5000 and releases the lock even
  // with a device open.
  waited_ms_ += kPollMs;
  if (AudioDevicesClosed() || waited_ms_ >= kLongestWaitMs) ReleaseInhibitor();
}

void TPowerEvents::PrepareForSleep(bool start) {
  if (start) {
    OnPowerBroadcast(kSuspend);
    waited_ms_ = 0;
    // Checked after the request above, so devices already closed cost no 50 ms tick.
    if (AudioDevicesClosed()) {
      ReleaseInhibitor();
    } else {
      wait_.start();
    }
  } else {
    OnPowerBroadcast(kResumeFromSuspend);
    if (!inhibitor_.isValid()) TakeInhibitor();
  }
}
