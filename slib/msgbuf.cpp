// Message buffers from the heap, and the buffer and task statistics: in
// parameters once the database is ready, in local tables before.
#include "slib/msgbuf.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/log.h"
#include "platform/loop.h"
#include "slib/datetime.h"
#include "slib/kernel_db.h"
#include "slib/tasks.h"

uint32_t dbg_buff_get_buffer_ok = 0;
uint32_t dbg_buff_get_buffer_bad = 0;
uint32_t dbg_buff_ajbfre_new_ok = 0;
uint32_t dbg_buff_ajbfre_new_bad = 0;

namespace {

local_buffer_stats local;
bool local_dirty = false;  // the local tables hold counts not yet merged
bool merged_once = false;
int live_buffers = 0;
int inject_failures = 0;

enum stat_table { ST_POOL, ST_TASK, ST_TIMER, ST_EXEC };

constexpr kernel_parm table_parm[] = {KP_INFO_POOL_BUFFERS, KP_INFO_TASK_TASK_BUFFERS,
                                      KP_INFO_TASK_TIMER_BUFFERS, KP_INFO_TASK_EXECUTE_TIME};

int32_t* Local_cell(stat_table t, int row, int elem) {
  switch (t) {
    case ST_POOL: return &local.pool[row][elem];
    case ST_TASK: return &local.task[row][elem];
    case ST_TIMER: return &local.timer[row][elem];
    case ST_EXEC: return &local.exec[row][elem];
  }
  return nullptr;
}

// Rows and elements are zero-based here; the parameters are one-based.
int32_t Stat_get(stat_table t, int row, int elem) {
  if (Kernel_db_ready()) return Kernel_db_get(table_parm[t], row + 1, elem + 1);
  return *Local_cell(t, row, elem);
}

void Stat_set(stat_table t, int row, int elem, int32_t v) {
  if (Kernel_db_ready()) {
    Kernel_db_put(table_parm[t], row + 1, elem + 1, v);
  } else {
    *Local_cell(t, row, elem) = v;
    local_dirty = true;
  }
}

// Every send and free counts: one readiness check and the cell found once.
void Stat_add(stat_table t, int row, int elem, int32_t d) {
  if (Kernel_db_ready()) {
    const kernel_parm p = table_parm[t];
    Kernel_db_put(p, row + 1, elem + 1, Kernel_db_get(p, row + 1, elem + 1) + d);
    return;
  }
  *Local_cell(t, row, elem) += d;
  local_dirty = true;
}

void Stat_decrement_outstanding(stat_table t, int row, int elem) {
  int32_t v = Stat_get(t, row, elem);
  if (v > 0) Stat_set(t, row, elem, v - 1);
}

// The statistics row of a task that receives messages: its byte - 200.
bool Receives(task_id task) {
  return Task_byte(task) >= FIRST_TASK_ID && Task_byte(task) <= LAST_TASK_ID;
}
int Stat_row(task_id task) { return Task_byte(task) - FIRST_TASK_ID; }

kernel_parm Limit_parm(int pool) {
  switch (pool) {
    case POOL_TASK: return KP_SYST_MAX_BUFF_FAIL_TASK;
    case POOL_TIMER: return KP_SYST_MAX_BUFF_FAIL_TIMER;
    case POOL_LON: return KP_SYST_MAX_BUFF_FAIL_LON;
    default: return KP_SYST_MAX_BUFF_FAIL_ALARM;
  }
}

int Reset_cause(int pool) {
  switch (pool) {
    case POOL_TASK: return 6;
    case POOL_TIMER: return 7;
    case POOL_LON: return 8;
    default: return 0;
  }
}

// Freed buffers kept for the next sends (most messages live for one send):
// no heap call on the common path. Freeing a spare again is refused instead of handing the same
// buffer out twice. Under AddressSanitizer nothing is kept, so a use after free still shows.
#if defined(__SANITIZE_ADDRESS__)
constexpr int MAX_SPARES = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int MAX_SPARES = 0;
#else
constexpr int MAX_SPARES = 32;
#endif
#else
constexpr int MAX_SPARES = 32;
#endif
msg_buf* spares[MAX_SPARES > 0 ? MAX_SPARES : 1];
int spare_count = 0;

// The library's memset, not an inline string store: for a buffer of this
// size the compiler's inline form costs several times more.
#if defined(__clang__)
[[gnu::noinline]]
#else
[[gnu::noipa]]
#endif
void Zero_bytes(void* p, size_t n) {
  memset(p, 0, n);
}

void Clear_local() {
  memset(&local, 0, sizeof local);
  for (int r = 0; r < STAT_TASKS; ++r) {
    local.task[r][TASKI_LAST_SNDR] = -1;
    local.task[r][TASKI_LAST_FC] = -1;
    local.exec[r][EXECI_LAST_RUN] = -1;
  }
  local_dirty = false;
}

}  // namespace

int Pool_of_kind(uint16_t kind) {
  switch (kind) {
    case 0:
    case 4:
    case 5:
    case 7: return POOL_TASK;
    case 1: return POOL_ALARM;
    case 2: return POOL_TIMER;
    case 3: return POOL_KEY;
    case 6: return POOL_LON;
    default: return -1;
  }
}

bool Buffer_stats_kept() {
  return !Kernel_db_ready() || Kernel_db_get(KP_SYST_BUFSTATS_ENABLE_PC) == 1;
}

int Alloc_message(int, msg_buf** msg) {
  if (inject_failures > 0) {
    --inject_failures;
    return 8;
  }
  msg_buf* m = spare_count > 0
                   ? spares[--spare_count]
                   : static_cast<msg_buf*>(::operator new(sizeof(msg_buf), std::nothrow));
  if (!m) return 8;
  // Zeroed, so a field a sender forgets reads the same every time.
  Zero_bytes(m, sizeof *m);
  ++live_buffers;
  *msg = m;
  return 0;
}

int Free_message_memory(msg_buf* msg) {
  if (!msg) return -55;
  // Freed twice: it is a spare already, and must not be handed out twice.
  for (int i = 0; i < spare_count; ++i)
    if (spares[i] == msg) return -55;
  --live_buffers;
  if (spare_count < MAX_SPARES) {
    spares[spare_count++] = msg;
    return 0;
  }
  ::operator delete(msg);
  return 0;
}

int Alloc_memory(uint32_t size, void** p, uint32_t* got) {
  void* m = malloc(size ? size : 1);
  if (!m) {
    *got = 0;
    return 8;
  }
  *p = m;
  *got = size;
  return 0;
}

int Free_memory(void* p) {
  free(p);
  return 0;
}

int Msgbuf_live_count() { return live_buffers; }
void Msgbuf_inject_alloc_failures(int n) { inject_failures = n; }
const local_buffer_stats* Local_buffer_stats() { return &local; }

int Get_buffer(int pool, msg_buf** msg) {
  if (pool < 0 || pool >= NUM_POOLS) {
    ++dbg_buff_get_buffer_bad;
    return 0;
  }
  msg_buf* m = nullptr;
  bool ok = Alloc_message(pool, &m) == 0;
  ok ? ++dbg_buff_get_buffer_ok : ++dbg_buff_get_buffer_bad;
  if (ok) *msg = m;
  if (pool == POOL_KEY) return ok ? 1 : 0;
  bool kept = Buffer_stats_kept();
  if (ok) {
    if (kept) Stat_add(ST_POOL, pool, POOLI_TAKEN, 1);
    return 1;
  }
  if (kept) {
    Stat_add(ST_POOL, pool, POOLI_FAILS, 1);
    if (Kernel_db_ready()) {
      int32_t fails = Stat_get(ST_POOL, pool, POOLI_FAILS);
      if (fails > Kernel_db_get(Limit_parm(pool))) {
        Pc_printf("ERROR: %d Get_buffer(%d) failures!\n", fails, pool);
        Stat_set(ST_POOL, pool, POOLI_FAILS, 0);
        Stat_add(ST_POOL, pool, POOLI_REPORTS, 1);
        if (int cause = Reset_cause(pool)) Kernel_db_put(KP_RESE_LAST_RESET_CAUSE, 0, 0, cause);
      }
    }
  }
  return 0;
}

msg_buf* Take_buffer_waiting(int wait_ticks) {
  msg_buf* msg = nullptr;
  while (!Get_buffer(POOL_TASK, &msg)) {
    if (Quit_requested()) return nullptr;
    Wait_ticks(wait_ticks);
  }
  return msg;
}

int Free_buffer(msg_buf* msg, task_id task) {
  bool ready = Kernel_db_ready();
  if (Buffer_stats_kept()) {
    if (!msg) {
      ++dbg_buff_ajbfre_new_bad;
      if (ready) {
        Kernel_db_add(KP_INFO_TRASHED_MESSAGE, 3, 0, 1);
        Kernel_db_put(KP_INFO_TRASHED_MESSAGE, 4, 0, Task_byte(task));
      }
      return -55;
    }
    if (msg->kind > MSG_KIND_MAX) {
      if (ready) {
        Kernel_db_add(KP_INFO_TRASHED_MESSAGE, 5, 0, 1);
        Kernel_db_put(KP_INFO_TRASHED_MESSAGE, 6, 0, Task_byte(task));
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(msg);
        for (int i = 0; i < 28; ++i) Kernel_db_put(KP_INFO_TRASHED_MESSAGE, 101 + i, 0, bytes[i]);
      }
    } else if (msg->kind != MSG_KEY) {
      int pool = Pool_of_kind(msg->kind);
      if (Receives(task)) {
        int row = Stat_row(task);
        if (pool == POOL_TASK) {
          Stat_decrement_outstanding(ST_TASK, row, TASKI_OUTSTANDING);
          Stat_add(ST_TASK, row, TASKI_FREED, 1);
        } else if (pool == POOL_TIMER) {
          Stat_decrement_outstanding(ST_TIMER, row, TIMEI_OUTSTANDING);
          Stat_add(ST_TIMER, row, TIMEI_FREED, 1);
        }
      }
      Stat_add(ST_POOL, pool, POOLI_GIVEN, 1);
    }
  }
  int r = Free_message_memory(msg);
  r == 0 ? ++dbg_buff_ajbfre_new_ok : ++dbg_buff_ajbfre_new_bad;
  if (r != 0 && ready && Buffer_stats_kept()) Kernel_db_add(KP_INFO_BUFFER_FREE_ERROR, 0, 0, 1);
  return r;
}

void Count_task_message(const msg_buf* msg, task_id task) {
  if (!msg || !Receives(task) || !Buffer_stats_kept()) return;
  int row = Stat_row(task);
  switch (msg->kind) {
    case 0:
    case 4:
    case 5:
    case 7:
      Stat_add(ST_TASK, row, TASKI_OUTSTANDING, 1);
      Stat_add(ST_TASK, row, TASKI_RECEIVED, 1);
      Stat_set(ST_TASK, row, TASKI_LAST_SNDR, msg->sndr);
      Stat_set(ST_TASK, row, TASKI_LAST_FC, Fc_wire(msg->fc));
      if (Kernel_db_ready() && msg->cmdret == RET_NO_RECEIVER) {
        int32_t prev = Kernel_db_get(KP_ERRO_NO_RECEIVER, row + 1);
        Kernel_db_put(KP_ERRO_NO_RECEIVER, row + 1, 0, msg->sndr * 1000 + (prev + 1) % 1000);
      }
      break;
    default:
      Stat_set(ST_TASK, row, TASKI_LAST_SNDR, 0);
      Stat_set(ST_TASK, row, TASKI_LAST_FC, 0);
      break;
  }
}

void Count_timer_message(const msg_buf*, task_id task) {
  if (!Receives(task) || !Buffer_stats_kept()) return;
  int row = Stat_row(task);
  Stat_add(ST_TIMER, row, TIMEI_OUTSTANDING, 1);
  Stat_add(ST_TIMER, row, TIMEI_RECEIVED, 1);
}

void Count_passed_message(task_id task) {
  ++dbg_buff_get_buffer_ok;
  ++dbg_buff_ajbfre_new_ok;
  if (!Buffer_stats_kept()) return;
  Stat_add(ST_POOL, POOL_TASK, POOLI_TAKEN, 1);
  Stat_add(ST_POOL, POOL_TASK, POOLI_GIVEN, 1);
  if (Receives(task)) {
    int row = Stat_row(task);
    Stat_decrement_outstanding(ST_TASK, row, TASKI_OUTSTANDING);
    Stat_add(ST_TASK, row, TASKI_FREED, 1);
  }
}

void Note_task_run(task_id task) {
  if (!Receives(task) || !Buffer_stats_kept()) return;
  int row = Stat_row(task);
  date_time dt;
  Get_pc_clock(&dt);
  Stat_add(ST_EXEC, row, EXECI_RUNS, 1);
  Stat_set(ST_EXEC, row, EXECI_LAST_RUN,
           dt.day * 1000000 + dt.hour * 10000 + dt.minute * 100 + dt.second);
}

void Init_buffer_stats() {
  Clear_local();
  merged_once = false;
}

void Save_buffer_stats() {
  // Merged once: a later call (the database-interface task calls it again)
  // adds only what was counted locally since, never the same counts twice.
  if (!Kernel_db_ready() || !Buffer_stats_kept() || !local_dirty) return;
  // The first merge takes the outstanding counts as they are; later ones add
  // what was held on top during a new spell without the database.
  void (*outstanding)(kernel_parm, int, int, int32_t) = merged_once ? Kernel_db_add : Kernel_db_put;
  for (int r = 0; r < STAT_TASKS; ++r) {
    outstanding(KP_INFO_TASK_TASK_BUFFERS, r + 1, TASKI_OUTSTANDING + 1,
                local.task[r][TASKI_OUTSTANDING]);
    outstanding(KP_INFO_TASK_TIMER_BUFFERS, r + 1, TIMEI_OUTSTANDING + 1,
                local.timer[r][TIMEI_OUTSTANDING]);
  }
  for (int p = 0; p < NUM_POOLS; ++p)
    for (int e = 0; e < 4; ++e) Kernel_db_add(KP_INFO_POOL_BUFFERS, p + 1, e + 1, local.pool[p][e]);
  for (int r = 0; r < STAT_TASKS; ++r) {
    for (int e : {TASKI_RECEIVED, TASKI_FREED})
      Kernel_db_add(KP_INFO_TASK_TASK_BUFFERS, r + 1, e + 1, local.task[r][e]);
    for (int e : {TIMEI_RECEIVED, TIMEI_FREED})
      Kernel_db_add(KP_INFO_TASK_TIMER_BUFFERS, r + 1, e + 1, local.timer[r][e]);
    for (int e : {TASKI_LAST_SNDR, TASKI_LAST_FC})
      if (local.task[r][e] != -1)
        Kernel_db_put(KP_INFO_TASK_TASK_BUFFERS, r + 1, e + 1, local.task[r][e]);
    if (local.exec[r][EXECI_LAST_RUN] != -1)
      Kernel_db_put(KP_INFO_TASK_EXECUTE_TIME, r + 1, EXECI_LAST_RUN + 1,
                    local.exec[r][EXECI_LAST_RUN]);
    Kernel_db_add(KP_INFO_TASK_EXECUTE_TIME, r + 1, EXECI_RUNS + 1, local.exec[r][EXECI_RUNS]);
  }
  merged_once = true;
  Clear_local();
}
