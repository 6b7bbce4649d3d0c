// Message buffers: the one buffer every message lives in, its codes, the pools
// buffers are taken from, and the buffer and task statistics.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"
#include "slib/task_ids.h"

// 16-byte header and 528-byte body. In memory every field is in host order;
// the link tasks convert bodies to wire order themselves.
struct msg_buf {
  uint16_t kind;   // MSG_*
  uint16_t word2;  // 0; for MSG_KEY the key code is in byte 2 (the low byte)
  union {
    func_code fc;    // function code (every kind but these two)
    uint16_t timer;  // MSG_TIMER: the id of the timer that ran out
    uint16_t alarm;  // MSG_ALARM: the code of the alarm event, the alarm's number
  };
  uint16_t sndr;    // node * 256 + task id
  uint16_t rcvr;    // node * 256 + task id
  uint8_t subaddr;  // sub-address of a field-node message, else 0
  uint8_t trans;    // transaction or block number
  uint8_t flags;    // bits 0-1 priority, bits 6-7 link selector
  uint8_t cmdret;   // CMD_* / RET_*
  uint16_t len;     // body bytes used, 0..MSG_BODY_SIZE
  uint8_t body[528];
};

constexpr int MSG_HEADER_SIZE = 16;
constexpr int MSG_BODY_SIZE = 528;
constexpr int MSG_BUF_SIZE = 544;
static_assert(sizeof(msg_buf) == MSG_BUF_SIZE, "msg_buf must be 544 bytes");

// Message kinds.
enum : uint16_t {
  MSG_DATA = 0,
  MSG_ALARM = 1,
  MSG_TIMER = 2,
  MSG_KEY = 3,
  MSG_DISCARD = 5,
  MSG_LON = 6,
  MSG_INIT = 7,
};
constexpr uint16_t MSG_KIND_MAX = 7;

// Request and answer codes (cmdret).
enum : uint8_t {
  CMD_WRITE = 0,
  CMD_READ = 1,
  CMD_WRITE_NOREPLY = 2,
  CMD_COMMAND = 3,  // a node command (wink, reset, details)
  RET_OK = 32,
  RET_NO_RECEIVER = 80,
};

// Link selector in flags bits 6-7.
enum : uint8_t { LINK_SERIAL = 0, LINK_ETHERNET = 1, LINK_ETHERNET2 = 2, LINK_MODEM = 3 };
inline uint8_t Msg_link(const msg_buf* m) { return static_cast<uint8_t>(m->flags >> 6); }
inline uint8_t Msg_priority(const msg_buf* m) { return static_cast<uint8_t>(m->flags & 3); }
inline uint8_t Msg_flags(int link, int priority) {
  return static_cast<uint8_t>(((link & 3) << 6) | (priority & 3));
}

// The header of a data message that asks for no reply, with an empty body
// (len 0, subaddr 0); sndr and rcvr are node * 256 + task id.
inline void Msg_data_header(msg_buf* m, func_code fc, uint16_t sndr, uint16_t rcvr, uint8_t trans,
                            uint8_t flags) {
  m->kind = MSG_DATA;
  m->word2 = 0;
  m->fc = fc;
  m->sndr = sndr;
  m->rcvr = rcvr;
  m->subaddr = 0;
  m->trans = trans;
  m->flags = flags;
  m->cmdret = CMD_WRITE_NOREPLY;
  m->len = 0;
}

// Pools.
enum : int { POOL_TASK = 0, POOL_TIMER = 1, POOL_KEY = 2, POOL_LON = 3, POOL_ALARM = 4 };
constexpr int NUM_POOLS = 5;
// Pool a buffer of a kind is given back to; -1 for an invalid kind.
int Pool_of_kind(uint16_t kind);

// Elements of a pool's statistics row (info_pool_buffers, zero-based here).
enum : int { POOLI_TAKEN = 0, POOLI_GIVEN = 1, POOLI_FAILS = 2, POOLI_REPORTS = 3 };
// Elements of a task's task-message row.
enum : int {
  TASKI_RECEIVED = 0,
  TASKI_FREED = 1,
  TASKI_OUTSTANDING = 2,
  TASKI_LAST_SNDR = 3,
  TASKI_LAST_FC = 4
};
// Elements of a task's timer-message row.
enum : int { TIMEI_RECEIVED = 0, TIMEI_FREED = 1, TIMEI_OUTSTANDING = 2 };
// Elements of a task's run row.
enum : int { EXECI_RUNS = 0, EXECI_LAST_RUN = 1 };
constexpr int STAT_TASKS = 63;  // rows for task ids 200..262

// Take and give back.
int Get_buffer(int pool, msg_buf** msg);      // 1 taken, 0 failed
int Free_buffer(msg_buf* msg, task_id task);  // 0, or -55 for null
// A task-pool buffer, waiting wait_ticks between attempts while none is free;
// null only when the program is quitting.
msg_buf* Take_buffer_waiting(int wait_ticks);

// Statistics.
void Count_task_message(const msg_buf* msg, task_id task);
void Count_timer_message(const msg_buf* msg, task_id task);
void Count_passed_message(task_id task);
void Note_task_run(task_id task);
void Init_buffer_stats();
void Save_buffer_stats();
// Whether statistics are kept now: always before the database is ready, after
// that while syst_bufstats_enable_pc is 1.
bool Buffer_stats_kept();

// Counters of every take and give-back, whatever the settings.
extern uint32_t dbg_buff_get_buffer_ok;
extern uint32_t dbg_buff_get_buffer_bad;
extern uint32_t dbg_buff_ajbfre_new_ok;
extern uint32_t dbg_buff_ajbfre_new_bad;

// The local tables used until the database is ready, of the same shapes as
// the parameters; a task's row is task id - 200.
struct local_buffer_stats {
  int32_t pool[NUM_POOLS][4];
  int32_t task[STAT_TASKS][5];
  int32_t timer[STAT_TASKS][3];
  int32_t exec[STAT_TASKS][2];
};
const local_buffer_stats* Local_buffer_stats();

// Memory.
int Alloc_message(int pool, msg_buf** msg);                // 0, or 8 no memory
int Free_message_memory(msg_buf* msg);                     // 0, or -55 for null
int Alloc_memory(uint32_t size, void** p, uint32_t* got);  // 0, or 8
int Free_memory(void* p);                                  // 0

// Buffers currently taken and not given back (leak checks).
int Msgbuf_live_count();
// Tests: make the next n message allocations fail as if memory ran out.
void Msgbuf_inject_alloc_failures(int n);
