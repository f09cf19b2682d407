// Suspend and resume of the computer from logind (PrepareForSleep on the system bus). While the
// program runs it holds a delay inhibitor; a coming suspend asks the audio engine to close its
// devices and releases the inhibitor once they are closed (5 s at most), so the computer sleeps
// with the devices closed. Without a system bus or logind nothing happens.
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QTimer>

class TPowerEvents : public QObject {
  Q_OBJECT

 public:
  // Listens on the bus (the system bus unless another is given).
  explicit TPowerEvents(const QDBusConnection& bus = QDBusConnection::systemBus());
  ~TPowerEvents() override;
  bool connected() const { return connected_; }
  bool holdsInhibitor() const { return inhibitor_.isValid(); }

 public Q_SLOTS:
  void PrepareForSleep(bool start);

 private:
  void TakeInhibitor();
  void ReleaseInhibitor();
  void CheckDevicesClosed();

  QDBusConnection bus_;
  bool connected_ = false;
  QDBusUnixFileDescriptor inhibitor_;
  QTimer wait_;
  int waited_ms_ = 0;
};

// True when the audio engine's devices are closed (or there is no audio device object).
bool AudioDevicesClosed();
