#include "analyser/receivers/sdr/ftdi_link.h"

#include <ftdi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int kMaxEepromBytes = 256;
constexpr int kBufferBytes = 1 << 16;  // received bytes the reader holds for the link's user
constexpr int kReadPiece = 4096;       // one read of the chip at most

class CFtdiLink final : public CByteLink {
 public:
  CFtdiLink() : context_(ftdi_new()) {}
  ~CFtdiLink() override {
    Close();
    if (context_ != nullptr) ftdi_free(context_);
  }

  int Open(const char* description) override {
    if (context_ == nullptr) return FTDI_LINK_DEVICE_NOT_OPENED;
    if (open_.load()) return 0;
    int status;
    {
      ChipGuard chip(this);
      std::lock_guard<std::mutex> write(writeLock_);
      status = OpenByDescription(description);
      if (status != 0) return status;
      latency_ = 16;  // the chip's own until it is set
      open_ = true;
    }
    {
      std::lock_guard<std::mutex> guard(bufferLock_);
      head_ = count_ = 0;
      readFailed_ = false;
      stopReader_ = false;
    }
    reader_ = std::thread(&CFtdiLink::Reader, this);
    return 0;
  }

  void Close() override {
    {
      std::lock_guard<std::mutex> guard(bufferLock_);
      stopReader_ = true;
      space_.notify_all();
      arrived_.notify_all();
    }
    if (reader_.joinable()) reader_.join();
    ChipGuard chip(this);
    std::lock_guard<std::mutex> write(writeLock_);
    if (open_.exchange(false)) ftdi_usb_close(context_);
  }

  int Reset() override {
    return Control([&] { return ftdi_usb_reset(context_); });
  }
  int Purge() override {
    return Control([&] {
      const int status = ftdi_tcioflush(context_);
      std::lock_guard<std::mutex> guard(bufferLock_);
      head_ = count_ = 0;
      space_.notify_all();
      return status;
    });
  }
  int SetTimeouts(int readMs, int writeMs) override {
    return Control([&] {
      std::lock_guard<std::mutex> write(writeLock_);
      context_->usb_read_timeout = readMs;
      context_->usb_write_timeout = writeMs;
      return 0;
    });
  }
  int SetLatencyTimer(int ms) override {
    return Control([&] {
      latency_ = ms;
      return ftdi_set_latency_timer(context_, static_cast<unsigned char>(ms));
    });
  }
  int SetTransferSizes(int in, int out) override {
    return Control([&] {
      std::lock_guard<std::mutex> write(writeLock_);
      const int a = ftdi_read_data_set_chunksize(context_, static_cast<unsigned>(in));
      return a < 0 ? a : ftdi_write_data_set_chunksize(context_, static_cast<unsigned>(out));
    });
  }

  int QueueStatus(int* bytes) override {
    std::lock_guard<std::mutex> guard(bufferLock_);
    *bytes = count_;
    if (!open_.load()) return FTDI_LINK_DEVICE_NOT_OPENED;
    return readFailed_ && count_ == 0 ? FTDI_LINK_IO_ERROR : 0;
  }

  bool WaitForData(int timeoutMs) override {
    std::unique_lock<std::mutex> lock(bufferLock_);
    arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                      [this] { return count_ > 0 || readFailed_ || stopReader_; });
    return count_ > 0;
  }

  int Read(uint8_t* buffer, int count, int* got) override {
    *got = 0;
    std::lock_guard<std::mutex> guard(bufferLock_);
    if (!open_.load()) return FTDI_LINK_DEVICE_NOT_OPENED;
    if (readFailed_ && count_ == 0) return FTDI_LINK_IO_ERROR;
    const int n = std::min(count, count_);
    for (int k = 0; k < n; ++k) buffer[k] = buffer_[(head_ + k) % kBufferBytes];
    head_ = (head_ + n) % kBufferBytes;
    count_ -= n;
    *got = n;
    space_.notify_all();
    return 0;
  }

  // Beside the reader: only writes are serialised here.
  int Write(const uint8_t* data, int count, int* written) override {
    *written = 0;
    std::lock_guard<std::mutex> write(writeLock_);
    if (!open_.load()) return FTDI_LINK_DEVICE_NOT_OPENED;
    const int n = ftdi_write_data(context_, data, count);
    if (n < 0) return FTDI_LINK_IO_ERROR;
    *written = n;
    return 0;
  }

  int ReadUserArea(uint8_t* area) override {
    ChipGuard chip(this);
    if (!open_.load()) return FTDI_LINK_DEVICE_NOT_OPENED;
    uint8_t image[kMaxEepromBytes];
    int size = 0;
    if (!ReadImage(image, &size)) return FTDI_LINK_EEPROM_FAILED;
    const int offset = FtdiLink_UserAreaOffset(image, size);
    if (offset < 0) return FTDI_LINK_EEPROM_FAILED;
    std::memcpy(area, image + offset, BYTE_LINK_USER_AREA);
    return 0;
  }

  int WriteUserArea(const uint8_t* area) override {
    ChipGuard chip(this);
    if (!open_.load()) return FTDI_LINK_DEVICE_NOT_OPENED;
    // The library writes an image only for an EEPROM set up for the connected chip; setting it
    // up clears the image, so that comes before the image is read.
    if (ftdi_eeprom_initdefaults(context_, nullptr, nullptr, nullptr) < 0)
      return FTDI_LINK_EEPROM_FAILED;
    uint8_t image[kMaxEepromBytes];
    int size = 0;
    if (!ReadImage(image, &size)) return FTDI_LINK_EEPROM_FAILED;
    const int offset = FtdiLink_UserAreaOffset(image, size);
    if (offset < 0) return FTDI_LINK_EEPROM_FAILED;
    std::memcpy(image + offset, area, BYTE_LINK_USER_AREA);
    const uint16_t checksum = FtdiLink_EepromChecksum(image, size);
    image[size - 2] = static_cast<uint8_t>(checksum);
    image[size - 1] = static_cast<uint8_t>(checksum >> 8);
    const bool written =
        ftdi_set_eeprom_buf(context_, image, size) == 0 && ftdi_write_eeprom(context_) == 0;
    // Writing resets the chip and leaves a latency timer of its own behind.
    ftdi_set_latency_timer(context_, static_cast<unsigned char>(latency_));
    uint8_t check[kMaxEepromBytes];
    int checkSize = 0;
    if (!written || !ReadImage(check, &checkSize) || checkSize != size ||
        std::memcmp(check, image, static_cast<size_t>(size)) != 0)
      return FTDI_LINK_EEPROM_FAILED;
    return 0;
  }

 private:
  // Holds the chip for one call; the reader lets a waiting call go first.
  class ChipGuard {
   public:
    explicit ChipGuard(CFtdiLink* link) : link_(link) {
      ++link_->chipWanted_;
      link_->chipLock_.lock();
      --link_->chipWanted_;
    }
    ~ChipGuard() { link_->chipLock_.unlock(); }
    ChipGuard(const ChipGuard&) = delete;
    ChipGuard& operator=(const ChipGuard&) = delete;

   private:
    CFtdiLink* link_;
  };

  template <typename F>
  int Control(F f) {
    ChipGuard chip(this);
    if (!open_.load()) return FTDI_LINK_DEVICE_NOT_OPENED;
    return f() < 0 ? FTDI_LINK_IO_ERROR : 0;
  }

  // The chip lock is held.
  int OpenByDescription(const char* description) {
    ftdi_device_list* list = nullptr;
    if (ftdi_usb_find_all(context_, &list, 0, 0) < 0) return FTDI_LINK_DEVICE_NOT_FOUND;
    int status = FTDI_LINK_DEVICE_NOT_FOUND;
    for (ftdi_device_list* d = list; d != nullptr; d = d->next) {
      char name[128] = {};
      if (ftdi_usb_get_strings(context_, d->dev, nullptr, 0, name, sizeof name, nullptr, 0) < 0)
        continue;
      if (std::strcmp(name, description) != 0) continue;
      status = ftdi_usb_open_dev(context_, d->dev) == 0 ? 0 : FTDI_LINK_DEVICE_NOT_OPENED;
      break;
    }
    ftdi_list_free(&list);
    return status;
  }

  // The whole image at the chip's size; the chip lock is held.
  bool ReadImage(uint8_t* image, int* size) {
    if (ftdi_read_eeprom(context_) != 0) return false;
    if (ftdi_get_eeprom_value(context_, CHIP_SIZE, size) != 0) return false;
    if (*size != 128 && *size != 256) return false;  // blank, or a size the link does not know
    return ftdi_get_eeprom_buf(context_, image, *size) == 0;
  }

  // Reads the chip into the buffer until the link closes or the chip fails.
  void Reader() {
    uint8_t piece[kReadPiece];
    for (;;) {
      int room;
      {
        std::unique_lock<std::mutex> lock(bufferLock_);
        space_.wait(lock, [this] { return stopReader_ || count_ < kBufferBytes; });
        if (stopReader_) return;
        room = std::min(kReadPiece, kBufferBytes - count_);
      }
      if (chipWanted_.load() > 0) {
        std::this_thread::yield();
        continue;
      }
      int n;
      {
        std::lock_guard<std::mutex> chip(chipLock_);
        n = ftdi_read_data(context_, piece, room);
      }
      std::lock_guard<std::mutex> guard(bufferLock_);
      if (n < 0) {
        readFailed_ = true;
        arrived_.notify_all();
        return;
      }
      for (int k = 0; k < n; ++k) buffer_[(head_ + count_ + k) % kBufferBytes] = piece[k];
      count_ += n;
      if (n > 0) arrived_.notify_all();
    }
  }

  ftdi_context* context_;
  std::atomic<bool> open_{false};
  // The chip: every call on it but a write; the reader holds it for one read at a time.
  std::mutex chipLock_;
  std::atomic<int> chipWanted_{0};  // calls waiting for the chip lock
  int latency_ = 16;                // ms; guarded by chipLock_
  std::mutex writeLock_;            // taken after chipLock_ where both are held
  std::thread reader_;
  // The received bytes, a ring; guarded by bufferLock_.
  std::mutex bufferLock_;
  std::condition_variable arrived_, space_;
  uint8_t buffer_[kBufferBytes];
  int head_ = 0, count_ = 0;
  bool readFailed_ = false, stopReader_ = false;
};

}  // namespace

std::unique_ptr<CByteLink> FtdiLink_Create() { return std::make_unique<CFtdiLink>(); }

uint16_t FtdiLink_EepromChecksum(const uint8_t* image, int size) {
  uint16_t checksum = 0xAAAA;
  for (int word = 0; word < size / 2 - 1; ++word) {
    checksum ^= static_cast<uint16_t>(image[2 * word] | image[2 * word + 1] << 8);
    checksum = static_cast<uint16_t>(checksum << 1 | checksum >> 15);
  }
  return checksum;
}

int FtdiLink_UserAreaOffset(const uint8_t* image, int size) {
  // Bytes 0x0E..0x13: offset and length of the manufacturer, product and serial-number
  // descriptors; the offset counts within the chip's size (a 93C46 image sets bit 7 besides).
  int end = 0x14;
  for (int i = 0; i < 3; ++i) {
    const int offset = image[0x0E + 2 * i] & (size - 1);
    const int length = image[0x0F + 2 * i];
    if (length > 0) end = std::max(end, offset + length);
  }
  end = (end + 1) & ~1;
  return end + BYTE_LINK_USER_AREA <= size - 2 ? end : -1;
}
