// CSDR14Ctrl::ParseASCPmsg: what each message from the receiver does. Runs in the FIFO worker.
#include <algorithm>
#include <cstring>

#include "analyser/common/error_history.h"
#include "analyser/receivers/sdr/sdr14_ctrl.h"

namespace {

// Applies one reassembled ASCP message at a time to the receiver's state: the type bits choose the
// branch, and for type 0 the item code then chooses the case. Sample data goes to the ring and is
// acknowledged, while replies update fields that the sending side and the handshake read. A false
// result has one meaning, a type 0 message whose item is not known. Each of these raises
// recentParserErrors_, which RecoverFromParserErrors compares with 20 once the waiting bytes are
// parsed.
int Read16(const uint8_t* p) { return p[0] | p[1] << 8; }
int32_t Read32(const uint8_t* p) {
  // The top byte is widened to unsigned first, because shifting a byte of 0x80 or more into an
  // int's sign bit would overflow.
  return static_cast<int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// Items the receiver may report back that change nothing here.
bool AcceptedWithoutEffect(int item) {
  static constexpr int kItems[] = {0x0028, 0x0030, 0x0038, 0x0040, 0x0050, 0x0058,
                                   0x0060, 0x0068, 0x0070, 0x0078, 0x0080, 0x0088,
                                   0x0090, 0x0098, 0x00A0, 0x00A8, 0x00B8};
  return std::find(std::begin(kItems), std::end(kItems), item) != std::end(kItems);
}

}  // namespace

void CSDR14Ctrl::SetTargetText(char* field, const uint8_t* text, int length) {
  std::lock_guard<std::mutex> guard(hostLock_);
  // A message too short to hold text gives a negative length, which becomes an empty string. The
  // cap of 77 plus the closing zero means that a field needs 78 bytes.
  const int n = std::clamp(length, 0, 77);
  int k = 0;
  while (k < n && text[k] != 0) {
    field[k] = static_cast<char>(text[k]);
    ++k;
  }
  field[k] = '\0';
}

bool CSDR14Ctrl::ParseASCPmsg(const uint8_t* m) {
  const int length = Ascp_Length(m[0], m[1]);
  const int type = Ascp_Type(m[1]);
  // With fewer than 4 bytes there is no item code to read; -1 matches no case, so a type 0 message
  // that short counts as a parser error.
  const int item = length >= 4 ? Read16(m + 2) : -1;
  if (type == 4) {
    // Each data item with the header 00 80 pays back one recent error, so unknown replies
    // scattered through a good stream do not add up to a recovery.
    if (m[0] == 0x00 && m[1] == 0x80 && recentParserErrors_.load() > 0) --recentParserErrors_;
    if (!ringValid_.load()) {
      ++lostFrames_;
      LogBudget(10, ERROR_LEVEL_INFO, "SDR : Unexpected 'DATA' item received .");
      return true;
    }
    // A short item gives the whole pairs it holds; nothing past its end is read.
    AppendSamples(m + 2, (length - 2) / 4);
    Acknowledge();
    return true;
  }
  if (type == 1) {
    if (item == ASCP_RECEIVER_STATE) {
      // An unsolicited state can only clear running_; setting it is left to the type 0 reply
      // below.
      if (length < 6 || m[5] != 2) running_ = false;
    } else if (item != ASCP_STATUS) {
      LogBudget(10, ERROR_LEVEL_INFO, "SDR : Unknown unsolicited item, CITEM=%04X .", item);
    }
    return true;
  }
  if (type != 0) return true;  // range replies, acknowledges and data items 1..3
  switch (item) {
    case ASCP_TARGET_NAME:
      SetTargetText(targetName_, m + 4, length - 4);
      if (!tcpMode_.load()) {
        CheckEepromClock();
        SendClockItem();
      }
      replySeen_ = true;
      return true;
    case ASCP_SERIAL_NUMBER:
      SetTargetText(serialNumber_, m + 4, length - 4);
      replySeen_ = true;
      return true;
    case ASCP_INTERFACE_VERSION:
      if (length >= 6) interfaceVersion_ = Read16(m + 4);
      deviceInfoReceived_ = true;
      replySeen_ = true;
      // The exchange lets one reopened link resume once, however many of these replies follow.
      if (resumePending_.exchange(false) && acquisitionRequested_.load()) ResumeAcquisition();
      return true;
    case ASCP_VERSIONS:
      if (length >= 6) {
        if (m[4] == 1) {
          firmwareVersion_ = m[5];
          if (budget_.load() < 10)
            ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0,
                                    "SDR reports firmware version %d.%02d .", m[5] / 100,
                                    m[5] % 100);
        } else {
          bootVersion_ = m[5];
        }
      }
      replySeen_ = true;
      return true;
    case ASCP_RECEIVER_STATE:
      if (length >= 6 && m[5] == 2) {
        if (!running_.load()) LogBudget(10, ERROR_LEVEL_INFO, "SDR : Radio reports it's RUNNING .");
        running_ = true;
      } else {
        running_ = false;
      }
      return true;
    case ASCP_NCO_FREQUENCY:
      if (length == 10)
        ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "SDR reports f_NCO=%ld Hz (integer).",
                                static_cast<long>(Read32(m + 5)));
      return true;
    case ASCP_ADC_CLOCK: {
      if (length != 9) return true;
      const int32_t f = Read32(m + 5);
      // The first plausible value settles the clock, and later reports are ignored while
      // clockConfirmed_ is set.
      if (f < 60000000 || f > 100000000 || clockConfirmed_.load()) return true;
      const auto expected = static_cast<int32_t>(clock_.load() + 0.5);
      // A difference of 1 Hz is taken as rounding: with 66666667 expected, 66666668 leaves clock_
      // alone, but 66666700 replaces it.
      if (f - expected > 1 || expected - f > 1) {
        ErrorHistory_AddMessage(ERROR_LEVEL_WARNING, 0, -1.0,
                                "SDR reports fclk=%ld, expected %ld !?", static_cast<long>(f),
                                static_cast<long>(expected));
        clock_ = f;
      } else {
        ErrorHistory_AddMessage(ERROR_LEVEL_INFO, 0, -1.0, "SDR reports fclk=%ld Hz (integer), ok.",
                                static_cast<long>(f));
      }
      clockConfirmed_ = true;
      return true;
    }
    default:
      if (AcceptedWithoutEffect(item)) return true;
      LogBudget(10, ERROR_LEVEL_INFO, "SDR : ParseASCPmsg failed, RESP_CITEM=%04X .", item);
      ++parserErrors_;
      ++recentParserErrors_;
      SetFirstError(SDR14_ERROR_PARSER, __LINE__);
      return false;
  }
}
