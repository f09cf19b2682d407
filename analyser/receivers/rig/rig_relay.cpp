// The COM port duplicator: frames from the radio relayed to the client ports whose filters want
// them, client frames registered in their slot's filter and sent to the radio, or queued in the
// forwarding FIFO while the radio owes a reply.
#include <cstring>

#include "analyser/receivers/rig/civ_frames.h"

namespace {

bool Matches(const T_RigFilterEntry& e, const T_CivFilterRecord& r) {
  if (e.command == 0 && e.mask == 0) return false;  // empty
  const bool keys = (e.command < 0 || e.command == r.command) && (e.sub1 < 0 || e.sub1 == r.sub1) &&
                    (e.sub2 < 0 || e.sub2 == r.sub2) && (e.sub3 < 0 || e.sub3 == r.sub3);
  return keys || e.mask == r.mask || ((e.mask & 0x60) && (r.mask & 0x60));
}

int FifoUsed(const T_RigControl* rig) {
  return (rig->fifoHead - rig->fifoTail + RIG_FIFO_BYTES) % RIG_FIFO_BYTES;
}

void FifoPut(T_RigControl* rig, uint8_t b) {
  rig->fifo[rig->fifoHead] = b;
  rig->fifoHead = (rig->fifoHead + 1) % RIG_FIFO_BYTES;
}

uint8_t FifoGet(T_RigControl* rig) {
  const uint8_t b = rig->fifo[rig->fifoTail];
  rig->fifoTail = (rig->fifoTail + 1) % RIG_FIFO_BYTES;
  return b;
}

}  // namespace

void RigControl_ForwardToClients(T_RigControl* rig, const uint8_t* frame, int length,
                                 const T_CivFilterRecord& record, int category, bool unsolicited,
                                 const char* text) {
  for (int slot = 1; slot < RIG_PORT_SLOTS; ++slot) {
    const T_RigClientPort& port = rig->ports[slot];
    if (unsolicited && (port.options & RIG_CLIENT_REJECT_UNSOLICITED)) continue;
    for (const T_RigFilterEntry& e : port.filter) {
      if (Matches(e, record)) {
        RigControl_SendToPort(rig, slot, frame, length, 0, category, text);
        break;
      }
    }
  }
}

bool ClientFilter_Register(T_RigControl* rig, int slot, const T_CivFilterRecord& r) {
  T_RigFilterEntry* filter = rig->ports[slot].filter;
  for (int i = 0; i < RIG_FILTER_ENTRIES; ++i) {
    T_RigFilterEntry& e = filter[i];
    if (e.command == r.command && e.sub1 == r.sub1 && e.sub2 == r.sub2 && e.sub3 == r.sub3 &&
        !(e.command == 0 && e.mask == 0)) {
      e.mask |= r.mask;
      return true;
    }
  }
  for (int i = 0; i < RIG_FILTER_ENTRIES; ++i) {
    T_RigFilterEntry& e = filter[i];
    if (e.command <= 0 && e.mask <= 0) {
      e = {r.command, r.sub1, r.sub2, r.sub3, r.mask};
      return true;
    }
  }
  return false;
}

bool ClientFifo_Push(T_RigControl* rig, int slot, const uint8_t* frame, int length) {
  if (length <= 0 || RIG_FIFO_BYTES - 1 - FifoUsed(rig) < length + 3) return false;
  FifoPut(rig, static_cast<uint8_t>(length & 0xFF));
  FifoPut(rig, static_cast<uint8_t>(length >> 8));
  FifoPut(rig, static_cast<uint8_t>(slot));
  for (int i = 0; i < length; ++i) FifoPut(rig, frame[i]);
  return true;
}

bool ClientFifo_ForwardOldest(T_RigControl* rig) {
  if (FifoUsed(rig) < 3) return false;
  const int low = FifoGet(rig);
  const int length = low | (FifoGet(rig) << 8);
  const int slot = FifoGet(rig);
  uint8_t frame[RIG_FIFO_BYTES];
  for (int i = 0; i < length; ++i) frame[i] = FifoGet(rig);
  if (slot < 1 || slot >= RIG_PORT_SLOTS) return true;
  const T_CivFilterRecord record{length > 4 ? frame[4] : -1, -1, -1, -1, 0x60};
  ClientFilter_Register(rig, slot, record);
  rig->awaitedKey = CIV_ReplyKey(frame, length);
  rig->replyCountdown_ms = rig->replyTimeout_ms;
  RigControl_SendToPort(rig, 0, frame, length, 0, 31, "fwd from FIFO");
  return true;
}
