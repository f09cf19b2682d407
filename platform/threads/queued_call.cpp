#include "platform/threads/queued_call.h"

#include <QMetaObject>
#include <QObject>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace platform::threads {
namespace {

// A call on its way to the receiving thread. QMetaObject::invokeMethod moves it into a call
// object of Qt's, which Qt's event queue takes to the receiving thread to run it; whichever of the
// two threads lets go of the object last frees it. Qt orders all of this with its queue and a
// reference count, but Qt is not built with ThreadSanitizer, which so cannot see that order. In
// its build the parcel declares the hand-over itself: each thread takes it over before it touches
// the parcel and hands it over when it is done (the queuing thread once the parcel lies in Qt's
// object, the last it writes there).
class Parcel {
 public:
  explicit Parcel(std::function<void()> call) : call_(std::move(call)) {}
  Parcel(Parcel&& other) noexcept : call_(std::move(other.call_)) { handed_over(); }
  Parcel(const Parcel&) = delete;
  Parcel& operator=(const Parcel&) = delete;
  Parcel& operator=(Parcel&&) = delete;
  ~Parcel() { taken_over(); }

  void operator()() {
    taken_over();
    call_();
    handed_over();
  }

 private:
  void handed_over() {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(this);
#endif
  }
  void taken_over() {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(this);
#endif
  }

  std::function<void()> call_;
};

}  // namespace

void queue_call(QObject* receiver, std::function<void()> call) {
  QMetaObject::invokeMethod(receiver, Parcel(std::move(call)), Qt::QueuedConnection);
}

}  // namespace platform::threads
