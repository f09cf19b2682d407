#include "analyser/receivers/sdr/ftdi_link.h"

#include <ftdi.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int kEepromBytes = 128;
constexpr int kPollMs = 2;  // pause between two polls of the chip while waiting

class CFtdiLink final : public CByteLink {
 public:
  CFtdiLink() : context_(ftdi_new()) {}
  ~CFtdiLink() override {
    Close();
    if (context_ != nullptr) ftdi_free(context_);
  }

  int Open(const char* description) override {
    std::lock_guard<std::mutex> guard(lock_);
    if (context_ == nullptr) return FTDI_LINK_DEVICE_NOT_OPENED;
    if (open_) return 0;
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
    open_ = status == 0;
    pending_ = 0;
    return status;
  }

  void Close() override {
    std::lock_guard<std::mutex> guard(lock_);
    if (open_) ftdi_usb_close(context_);
    open_ = false;
  }

  int Reset() override {
    return Call([&] { return ftdi_usb_reset(context_); });
  }
  int Purge() override {
    return Call([&] {
      pending_ = 0;
      return ftdi_tcioflush(context_);
    });
  }
  int SetTimeouts(int readMs, int writeMs) override {
    return Call([&] {
      context_->usb_read_timeout = readMs;
      context_->usb_write_timeout = writeMs;
      return 0;
    });
  }
  int SetLatencyTimer(int ms) override {
    return Call([&] { return ftdi_set_latency_timer(context_, static_cast<unsigned char>(ms)); });
  }
  int SetTransferSizes(int in, int out) override {
    return Call([&] {
      const int a = ftdi_read_data_set_chunksize(context_, static_cast<unsigned>(in));
      return a < 0 ? a : ftdi_write_data_set_chunksize(context_, static_cast<unsigned>(out));
    });
  }

  int QueueStatus(int* bytes) override {
    const int status = Call([&] { return Poll(); });
    std::lock_guard<std::mutex> guard(lock_);
    *bytes = pending_;
    return status;
  }

  bool WaitForData(int timeoutMs) override {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (!open_) return false;
        if (pending_ == 0 && Poll() < 0) return false;
        if (pending_ > 0) return true;
      }
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
  }

  int Read(uint8_t* buffer, int count, int* got) override {
    *got = 0;
    return Call([&] {
      if (pending_ == 0 && Poll() < 0) return -1;
      const int n = std::min(count, pending_);
      std::memcpy(buffer, buffer_, static_cast<size_t>(n));
      std::memmove(buffer_, buffer_ + n, static_cast<size_t>(pending_ - n));
      pending_ -= n;
      *got = n;
      return 0;
    });
  }

  int Write(const uint8_t* data, int count, int* written) override {
    *written = 0;
    return Call([&] {
      const int n = ftdi_write_data(context_, data, count);
      if (n >= 0) *written = n;
      return n < 0 ? n : 0;
    });
  }

  int ReadUserArea(uint8_t* area) override {
    uint8_t image[kEepromBytes];
    const int status = ReadImage(image);
    if (status != 0) return status;
    const int offset = FtdiLink_UserAreaOffset(image);
    if (offset < 0) return FTDI_LINK_EEPROM_FAILED;
    std::memcpy(area, image + offset, BYTE_LINK_USER_AREA);
    return 0;
  }

  int WriteUserArea(const uint8_t* area) override {
    uint8_t image[kEepromBytes];
    int status = ReadImage(image);
    if (status != 0) return status;
    const int offset = FtdiLink_UserAreaOffset(image);
    if (offset < 0) return FTDI_LINK_EEPROM_FAILED;
    std::memcpy(image + offset, area, BYTE_LINK_USER_AREA);
    const uint16_t checksum = FtdiLink_EepromChecksum(image);
    image[126] = static_cast<uint8_t>(checksum);
    image[127] = static_cast<uint8_t>(checksum >> 8);
    std::lock_guard<std::mutex> guard(lock_);
    if (!open_) return FTDI_LINK_DEVICE_NOT_OPENED;
    for (int word = offset / 2; word < kEepromBytes / 2; ++word) {
      if (word >= (offset + BYTE_LINK_USER_AREA) / 2 && word != 63) continue;
      const auto value = static_cast<unsigned short>(image[2 * word] | image[2 * word + 1] << 8);
      if (ftdi_write_eeprom_location(context_, word, value) != 0) return FTDI_LINK_EEPROM_FAILED;
    }
    return 0;
  }

 private:
  template <typename F>
  int Call(F f) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!open_) return FTDI_LINK_DEVICE_NOT_OPENED;
    return f() < 0 ? FTDI_LINK_IO_ERROR : 0;
  }

  // Moves what the chip holds into the buffer; the lock is held.
  int Poll() {
    if (pending_ >= static_cast<int>(sizeof buffer_)) return 0;
    const int n =
        ftdi_read_data(context_, buffer_ + pending_, static_cast<int>(sizeof buffer_) - pending_);
    if (n > 0) pending_ += n;
    return n;
  }

  int ReadImage(uint8_t* image) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!open_) return FTDI_LINK_DEVICE_NOT_OPENED;
    if (ftdi_read_eeprom(context_) != 0 || ftdi_get_eeprom_buf(context_, image, kEepromBytes) != 0)
      return FTDI_LINK_EEPROM_FAILED;
    return 0;
  }

  std::mutex lock_;
  ftdi_context* context_;
  bool open_ = false;
  uint8_t buffer_[4096];
  int pending_ = 0;
};

}  // namespace

std::unique_ptr<CByteLink> FtdiLink_Create() { return std::make_unique<CFtdiLink>(); }

uint16_t FtdiLink_EepromChecksum(const uint8_t* image) {
  uint16_t checksum = 0xAAAA;
  for (int word = 0; word < 63; ++word) {
    checksum ^= static_cast<uint16_t>(image[2 * word] | image[2 * word + 1] << 8);
    checksum = static_cast<uint16_t>(checksum << 1 | checksum >> 15);
  }
  return checksum;
}

int FtdiLink_UserAreaOffset(const uint8_t* image) {
  // Bytes 0x0E..0x13: offset (with bit 7 set) and length of the manufacturer, product and
  // serial-number descriptors.
  int end = 0x14;
  for (int i = 0; i < 3; ++i) {
    const int offset = image[0x0E + 2 * i] & 0x7F;
    const int length = image[0x0F + 2 * i];
    if (length > 0) end = std::max(end, offset + length);
  }
  end = (end + 1) & ~1;
  return end + BYTE_LINK_USER_AREA <= kEepromBytes - 2 ? end : -1;
}
