// The broadcast buffer of global puts: the put engine hands every change that
// the other units must see to Queue_glput, which appends one compact entry to
// gp_buf; Send_glput flushes the buffer to the own database-interface task as
// one message (function code 829), which forwards it to the peers.
#pragma once
#include <cstdint>

#include "slib/pc_link_msgs.h"

struct msg_buf;

constexpr int GP_BUF_SIZE = 528;

// The global puts' record: the message being filled and the counts since
// start (diagnostics and tests). Glput_state_reset puts it back.
struct glput_state_rec {
  uint8_t gp_buf[GP_BUF_SIZE] = {};
  uint16_t gp_len = 0;
  uint32_t glput_entries_queued = 0;  // entries appended
  uint32_t glput_messages_sent = 0;
};
extern glput_state_rec glput_state;
void Glput_state_reset();

// Value types of an entry (high nibble of its type/count byte).
enum : int {
  GLPUT_BYTE = 0,       // u8
  GLPUT_WORD = 1,       // u16, 32768..65535
  GLPUT_TENTHS16 = 2,   // s16 count of tenths (a tenths parameter of 2-byte elements)
  GLPUT_SWORD = 3,      // s16
  GLPUT_INT = 4,        // s32
  GLPUT_TEXT = 5,       // u8 n, n characters (no NUL)
  GLPUT_RECORD = 6,     // u8 n = element size, n bytes
  GLPUT_TENTHS32 = 15,  // s32 count of tenths (4-byte elements)
};
constexpr int GLPUT_MAX_INDICES = 4;

// One entry {u16 pnum, u8 type << 4 | count, u16 index[count], value}: val
// points to the 32-bit value of a number, or to the bytes of a text or record.
// A whole number goes in the narrowest of byte, signed word, word or int;
// tenths as their count in the element's own width.
// Nothing is queued in the unit role while fewer than two units are connected.
void Queue_glput(const void* val, int32_t pidx, int count, int32_t i1, int32_t i2, int32_t i3,
                 int32_t i4);
// Sends the pending global puts, if any (function code 829).
void Send_glput();

// Applies the entries of a received GLPUT body with local puts (nothing is
// broadcast again). In the unit role each entry passes the access checks of
// its sender first; a refused entry is skipped with one line. An entry that
// does not fit the body, has more than four indices, a text as long as its
// element or a record of another size stops the walk with one line (the
// entries before it stay). Returns the number of entries put.
int Apply_glput(const msg_buf* msg);
// Unit role: the own global puts (829) go to every connected PC as GLPUT,
// without the entries of secrets (those never leave the unit); takes the
// message.
void Dbif_forward_own_glputs(msg_buf* msg);
// Unit role: a GLPUT from the PC of slot (0: none, ignored) is applied and
// the entries taken, secrets left out, are passed on to the other connected
// PCs; takes the message.
void Dbif_glput_from_pc(msg_buf* msg, int slot);
// Remote-window role: the own global puts go to the unit; takes the message.
void Dbif_forward_glputs_to_unit(msg_buf* msg);

// Installs Queue_glput for the put engine and Send_glput for the router.
void Glput_install_links();

// Setting MonGlPut: log every GLPUT received and its bad entries.
extern int MonGlPut;
