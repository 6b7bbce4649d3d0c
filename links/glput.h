// The broadcast buffer of global puts: the put engine hands every change that
// the other units must see to Queue_glput, which appends one compact entry to
// gp_buf; Send_glput flushes the buffer to the own database-interface task as
// one message (function code 829), which forwards it to the peers.
#pragma once
#include <cstdint>

#include "slib/pc_link_msgs.h"

constexpr int GP_BUF_SIZE = 528;

extern uint8_t gp_buf[GP_BUF_SIZE];
extern uint16_t gp_len;

// One entry {u16 pnum, u8 type << 4 | count, u16 index[count], value}: val
// points to the 32-bit value of a number, or to the bytes of a text or record.
// The type is the access form the receiver puts the value with: a whole
// number in the narrowest of byte (0), signed word (3), word (1) or int (4);
// a text (5) or raw bytes (6: records, and tenths as their stored count)
// after a length byte.
// Nothing is queued in the unit role while fewer than two units are connected.
void Queue_glput(const void* val, int32_t pidx, int count, int32_t i1, int32_t i2, int32_t i3,
                 int32_t i4);
// Sends the pending global puts, if any (function code 829).
void Send_glput();

// Installs Queue_glput for the put engine and Send_glput for the router.
void Glput_install_links();

// Entries appended and messages sent since start (diagnostics and tests).
extern uint32_t glput_entries_queued;
extern uint32_t glput_messages_sent;
