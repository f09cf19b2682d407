// A stand-in for libftdi1 1.5 with the functions the USB link calls, built as libftdi1.so.2. It
// emulates one FT245BM on the bus and keeps the library's rules where the link depends on them:
//
// - a read with nothing received returns 0 bytes only when the latency timer has run out;
// - the EEPROM is read as 128 words; a 93C46 answers word n & 63 (so the image repeats) and the
//   library guesses the size from the repeat: 128 bytes when the halves match, else 256;
// - ftdi_get_eeprom_buf refuses a buffer smaller than that size;
// - ftdi_write_eeprom_location refuses every word below 0x80 and any EEPROM but a 93x66 (read
//   from word 0x14 / 2 on this chip);
// - ftdi_write_eeprom writes size / 2 words from the library's image, only after
//   ftdi_eeprom_initdefaults (which clears that image), and first resets the chip and sets its
//   latency timer to 0x77, as the library does.
//
// The FIFO side is a loopback TCP connection to the port given at the plug.
#include "analyser/receivers/sdr/testplugins/fake_ftdi.h"

#include <ftdi.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

// The library keeps its EEPROM record private; this is the stand-in's.
constexpr int FTDI_MAX_EEPROM_SIZE = 256;

// The library's own copy of the EEPROM, apart from the chip's bytes: ftdi_read_eeprom fills it and
// ftdi_write_eeprom sends it back. Its size is 0 in a new context, -1 after
// ftdi_eeprom_initdefaults, and a guess once a read has run.
struct ftdi_eeprom {
  unsigned char buf[FTDI_MAX_EEPROM_SIZE];
  int size;
  int initialized_for_connected_device;
};

namespace {

// Shared by the test's calls and the library's calls, so its fields are used under lock.
// eepromBytes is 128 or 256; being a power of two, it lets addresses wrap with a mask.
struct Chip {
  std::mutex lock;
  bool present = false;
  int port = 0;
  uint8_t eeprom[256] = {};
  int eepromBytes = 128;
  int latency = 16;
  int wordsWritten = 0, wordsRefused = 0;
  int socket = -1;  // the FIFO side while open
};
Chip TheChip;

// A token for the one device on the bus.
libusb_device* const kDevice = reinterpret_cast<libusb_device*>(&TheChip);
libusb_device_handle* const kHandle = reinterpret_cast<libusb_device_handle*>(&TheChip.socket);

// Looks at the context alone, so it stays true after an unplug; Socket() then gives -1, which is
// how a transfer notices.
bool IsOpen(const ftdi_context* ftdi) { return ftdi != nullptr && ftdi->usb_dev != nullptr; }

// Keeps the pointer, not a copy, so text must be a string literal or live as long. Takes no lock
// and may be called with the chip's lock held.
int Fail(ftdi_context* ftdi, int code, const char* text) {
  if (ftdi != nullptr) ftdi->error_str = text;
  return code;
}

// Words lie low byte first: bytes 0x34 0x12 read as 0x1234. With 128 bytes the mask is 63, so
// address 64 gives word 0 again. The lock is not recursive, so callers must not hold it.
uint16_t ChipWord(int address) {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  const int words = TheChip.eepromBytes / 2;
  const int n = address & (words - 1);
  return static_cast<uint16_t>(TheChip.eeprom[2 * n] | TheChip.eeprom[2 * n + 1] << 8);
}

// Wraps and orders the bytes as ChipWord does. Each call counts, even when the word already held
// that value.
void WriteChipWord(int address, uint16_t value) {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  const int n = address & (TheChip.eepromBytes / 2 - 1);
  TheChip.eeprom[2 * n] = static_cast<uint8_t>(value);
  TheChip.eeprom[2 * n + 1] = static_cast<uint8_t>(value >> 8);
  ++TheChip.wordsWritten;
}

// Hands out the descriptor so that polling and transfers run without the lock, and a test can
// unplug the chip while a read waits.
int Socket() {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  return TheChip.present ? TheChip.socket : -1;
}

int Latency() {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  return TheChip.latency;
}

}  // namespace

extern "C" {

// The eeprom argument must hold the bytes copied: 256 when eepromBytes is 256, 128 for any other
// value.
void FakeFtdi_Plug(int receiverPort, const uint8_t* eeprom, int eepromBytes) {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  TheChip.present = true;
  TheChip.port = receiverPort;
  TheChip.eepromBytes = eepromBytes == 256 ? 256 : 128;
  std::memcpy(TheChip.eeprom, eeprom, static_cast<size_t>(TheChip.eepromBytes));
  TheChip.latency = 16;
  TheChip.wordsWritten = TheChip.wordsRefused = 0;
}

// The socket stays open until ftdi_usb_close; clearing present is enough for Socket() to hide it.
void FakeFtdi_Unplug() {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  TheChip.present = false;
}

void FakeFtdi_Eeprom(uint8_t* image) {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  std::memcpy(image, TheChip.eeprom, static_cast<size_t>(TheChip.eepromBytes));
}

int FakeFtdi_EepromWordsWritten() {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  return TheChip.wordsWritten;
}

int FakeFtdi_EepromWordsRefused() {
  std::lock_guard<std::mutex> guard(TheChip.lock);
  return TheChip.wordsRefused;
}

int FakeFtdi_Latency() { return Latency(); }

// ---- context and bus ----

ftdi_context* ftdi_new(void) {
  auto* ftdi = static_cast<ftdi_context*>(std::calloc(1, sizeof(ftdi_context)));
  if (ftdi == nullptr) return nullptr;
  ftdi->eeprom = static_cast<ftdi_eeprom*>(std::calloc(1, sizeof(ftdi_eeprom)));
  ftdi->usb_read_timeout = ftdi->usb_write_timeout = 5000;
  ftdi->type = TYPE_BM;
  return ftdi;
}

void ftdi_free(ftdi_context* ftdi) {
  if (ftdi == nullptr) return;
  // Closing first gives up the chip's socket; otherwise later opens would be refused as already
  // claimed.
  if (IsOpen(ftdi)) ftdi_usb_close(ftdi);
  std::free(ftdi->eeprom);
  std::free(ftdi);
}

// The vendor and product numbers are ignored. The list is empty when the chip is unplugged, and a
// chip that is already open is still listed. The caller frees the node with ftdi_list_free.
int ftdi_usb_find_all(ftdi_context*, ftdi_device_list** devlist, int, int) {
  *devlist = nullptr;
  std::lock_guard<std::mutex> guard(TheChip.lock);
  if (!TheChip.present) return 0;
  auto* node = static_cast<ftdi_device_list*>(std::calloc(1, sizeof(ftdi_device_list)));
  node->dev = kDevice;
  *devlist = node;
  return 1;
}

void ftdi_list_free(ftdi_device_list** devlist) {
  while (*devlist != nullptr) {
    ftdi_device_list* next = (*devlist)->next;
    std::free(*devlist);
    *devlist = next;
  }
}

int ftdi_usb_get_strings(ftdi_context* ftdi, libusb_device* dev, char* manufacturer, int mnf_len,
                         char* description, int desc_len, char* serial, int serial_len) {
  if (dev != kDevice) return Fail(ftdi, -4, "unable to open device");
  const auto copy = [](char* to, int size, const char* text) {
    if (to == nullptr || size <= 0) return;
    // strncpy leaves out the NUL when the text fills the space, hence the explicit one: a size of
    // 4 keeps three characters.
    std::strncpy(to, text, static_cast<size_t>(size - 1));
    to[size - 1] = '\0';
  };
  copy(manufacturer, mnf_len, "RFSPACE");
  copy(description, desc_len, "SDR-IQ");
  copy(serial, serial_len, "IQ000123");
  return 0;
}

int ftdi_usb_open_dev(ftdi_context* ftdi, libusb_device* dev) {
  if (dev != kDevice) return Fail(ftdi, -4, "unable to open device");
  std::lock_guard<std::mutex> guard(TheChip.lock);
  if (!TheChip.present || TheChip.socket >= 0) return Fail(ftdi, -5, "unable to claim device");
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(TheChip.port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(s);
    return Fail(ftdi, -4, "unable to open device");
  }
  // The socket marks the chip as claimed, usb_dev marks the context as open. Both are set only
  // after the connection succeeded, so a failed open leaves the chip free.
  TheChip.socket = s;
  ftdi->usb_dev = kHandle;
  ftdi->type = TYPE_BM;
  return 0;
}

int ftdi_usb_close(ftdi_context* ftdi) {
  if (!IsOpen(ftdi)) return 0;
  std::lock_guard<std::mutex> guard(TheChip.lock);
  // Uses the stored socket instead of Socket(), which would give -1 after an unplug and leave the
  // descriptor open.
  if (TheChip.socket >= 0) close(TheChip.socket);
  TheChip.socket = -1;
  ftdi->usb_dev = nullptr;
  return 0;
}

// ---- control requests ----

int ftdi_usb_reset(ftdi_context* ftdi) {
  return IsOpen(ftdi) ? 0 : Fail(ftdi, -2, "USB device unavailable");
}

int ftdi_tcioflush(ftdi_context* ftdi) {
  if (!IsOpen(ftdi)) return Fail(ftdi, -3, "USB device unavailable");
  const int s = Socket();
  uint8_t discard[4096];
  // Ends on an empty queue (-1) or a closed connection (0); MSG_DONTWAIT keeps an idle line from
  // blocking.
  while (s >= 0 && recv(s, discard, sizeof discard, MSG_DONTWAIT) > 0) {
  }
  return 0;
}

int ftdi_set_latency_timer(ftdi_context* ftdi, unsigned char latency) {
  if (latency < 1) return Fail(ftdi, -1, "latency out of range. Only valid for 1-255");
  if (!IsOpen(ftdi)) return Fail(ftdi, -3, "USB device unavailable");
  std::lock_guard<std::mutex> guard(TheChip.lock);
  TheChip.latency = latency;
  return 0;
}

int ftdi_read_data_set_chunksize(ftdi_context* ftdi, unsigned int chunksize) {
  ftdi->readbuffer_chunksize = chunksize;
  return 0;
}

int ftdi_write_data_set_chunksize(ftdi_context* ftdi, unsigned int chunksize) {
  ftdi->writebuffer_chunksize = chunksize;
  return 0;
}

// ---- the FIFO ----

int ftdi_read_data(ftdi_context* ftdi, unsigned char* buf, int size) {
  if (!IsOpen(ftdi)) return Fail(ftdi, -666, "USB device unavailable");
  const int s = Socket();
  if (s < 0) return Fail(ftdi, -1, "usb bulk read failed");
  pollfd p{s, POLLIN, 0};
  // With the latency at 16 this waits up to 16 ms. A failed poll is likewise reported as 0 bytes.
  if (poll(&p, 1, Latency()) <= 0) return 0;  // nothing came before the latency timer ran out
  const long n = recv(s, buf, static_cast<size_t>(size), MSG_DONTWAIT);
  // A receiver that closed the connection wakes poll and makes recv return 0. That has to become
  // an error, as 0 bytes would look like an idle line to the caller.
  if (n <= 0) return Fail(ftdi, -1, "usb bulk read failed");
  return static_cast<int>(n);
}

int ftdi_write_data(ftdi_context* ftdi, const unsigned char* buf, int size) {
  if (!IsOpen(ftdi)) return Fail(ftdi, -666, "USB device unavailable");
  const int s = Socket();
  if (s < 0) return Fail(ftdi, -1, "usb bulk write failed");
  int sent = 0;
  while (sent < size) {
    // send may take only a part, so the loop goes on with the rest; MSG_NOSIGNAL turns a closed
    // connection into an error instead of a SIGPIPE.
    const long n = send(s, buf + sent, static_cast<size_t>(size - sent), MSG_NOSIGNAL);
    if (n <= 0) return Fail(ftdi, -1, "usb bulk write failed");
    sent += static_cast<int>(n);
  }
  return size;
}

// ---- the EEPROM ----

int ftdi_eeprom_initdefaults(ftdi_context* ftdi, char*, char*, char*) {
  if (ftdi == nullptr) return -1;
  if (ftdi->eeprom == nullptr) return Fail(ftdi, -2, "No struct ftdi_eeprom");
  std::memset(ftdi->eeprom, 0, sizeof(ftdi_eeprom));
  ftdi->eeprom->initialized_for_connected_device = 1;
  // With -1 ftdi_write_eeprom writes no word, as -1 / 2 is 0. A caller therefore reads the EEPROM
  // after this call to get a size, then replaces the image, then writes.
  ftdi->eeprom->size = -1;
  return 0;
}

int ftdi_read_eeprom(ftdi_context* ftdi) {
  if (!IsOpen(ftdi)) return Fail(ftdi, -2, "USB device unavailable");
  unsigned char* buf = ftdi->eeprom->buf;
  // A 128-byte chip answers words 64 to 127 with words 0 to 63, so the halves match and the size
  // becomes 0x80. A 256-byte chip whose halves are equal is taken for 128 bytes too.
  for (int i = 0; i < FTDI_MAX_EEPROM_SIZE / 2; ++i) {
    const uint16_t word = ChipWord(i);
    buf[2 * i] = static_cast<unsigned char>(word);
    buf[2 * i + 1] = static_cast<unsigned char>(word >> 8);
  }
  // The library's guess of the size, blank chips aside.
  if (std::memcmp(buf, buf + 0x80, 0x80) == 0)
    ftdi->eeprom->size = 0x80;
  else if (std::memcmp(buf, buf + 0x40, 0x40) == 0)
    ftdi->eeprom->size = 0x40;
  else
    ftdi->eeprom->size = 0x100;
  return 0;
}

int ftdi_get_eeprom_value(ftdi_context* ftdi, enum ftdi_eeprom_value value_name, int* value) {
  if (ftdi == nullptr || ftdi->eeprom == nullptr) return -1;
  if (value_name != CHIP_SIZE) return Fail(ftdi, -1, "Request for unknown EEPROM value");
  *value = ftdi->eeprom->size;
  return 0;
}

int ftdi_get_eeprom_buf(ftdi_context* ftdi, unsigned char* buf, int size) {
  if (ftdi == nullptr || ftdi->eeprom == nullptr) return Fail(ftdi, -1, "No appropriate structure");
  if (buf == nullptr || size < ftdi->eeprom->size)
    return Fail(ftdi, -1, "Not enough room to store eeprom");
  if (size > FTDI_MAX_EEPROM_SIZE) size = FTDI_MAX_EEPROM_SIZE;
  // Copies the caller's size, not the guessed one: a 256-byte buffer gets all 256 bytes, the
  // repeat of a small chip included.
  std::memcpy(buf, ftdi->eeprom->buf, static_cast<size_t>(size));
  return 0;
}

int ftdi_set_eeprom_buf(ftdi_context* ftdi, const unsigned char* buf, int size) {
  if (ftdi == nullptr || ftdi->eeprom == nullptr || buf == nullptr)
    return Fail(ftdi, -1, "No appropriate structure");
  if (size > FTDI_MAX_EEPROM_SIZE) size = FTDI_MAX_EEPROM_SIZE;
  // Only the image changes; the size is left alone, so the number of words written later still
  // comes from the last read.
  std::memcpy(ftdi->eeprom->buf, buf, static_cast<size_t>(size));
  return 0;
}

int ftdi_write_eeprom(ftdi_context* ftdi) {
  if (!IsOpen(ftdi)) return Fail(ftdi, -1, "USB device unavailable");
  if (ftdi->eeprom->initialized_for_connected_device == 0)
    return Fail(ftdi, -2, "EEPROM not initialized for the connected device");
  ftdi_usb_reset(ftdi);
  // The timer stays at 0x77 (119 ms) afterwards, so idle reads wait that long until the caller
  // sets it again.
  ftdi_set_latency_timer(ftdi, 0x77);
  // A size of 0x80 gives 64 words, 0x100 gives 128. WriteChipWord locks for each word, so no lock
  // may be held here.
  for (int i = 0; i < ftdi->eeprom->size / 2; ++i) {
    const unsigned char* b = ftdi->eeprom->buf + 2 * i;
    WriteChipWord(i, static_cast<uint16_t>(b[0] | b[1] << 8));
  }
  return 0;
}

int ftdi_write_eeprom_location(ftdi_context* ftdi, int eeprom_addr, unsigned short eeprom_val) {
  if (!IsOpen(ftdi)) return Fail(ftdi, -2, "USB device unavailable");
  const auto refuse = [ftdi](int code, const char* text) {
    std::lock_guard<std::mutex> guard(TheChip.lock);
    ++TheChip.wordsRefused;
    return Fail(ftdi, code, text);
  };
  if (eeprom_addr < 0x80)
    return refuse(-2, "Invalid access to checksum protected area  below 0x80");
  // Word 10 holds byte 0x14 in its low half. The address is checked before it, so a low address
  // yields -2 on either chip.
  if ((ChipWord(0x14 >> 1) & 0xFF) != 0x66) return refuse(-6, "EEPROM is not of 0x66");
  WriteChipWord(eeprom_addr, eeprom_val);
  return 0;
}

}  // extern "C"
