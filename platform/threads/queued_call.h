// Calls handed from a worker thread to the thread of a Qt object, run there by its event loop.
#pragma once

#include <functional>

class QObject;

namespace platform::threads {

// Queues `call` to run in the thread of `receiver` (which runs a Qt event loop), after the calls
// queued there before it. Whatever the calling thread did before it queued the call is done and
// visible when the call runs. Dropped unrun when the receiver is destroyed first.
void queue_call(QObject* receiver, std::function<void()> call);

}  // namespace platform::threads
