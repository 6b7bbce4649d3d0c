// The kernel's way into the parameter database. The kernel sits below the
// database, so the database installs these entry points at start-up; until it
// does (or while ok_to_access_db is 0) the database counts as not ready and the
// kernel keeps its counters locally.
#pragma once
#include <cstdint>

// The parameters the kernel reads and writes. The database maps each one to
// its pnum by name (kernel_parm_names).
enum kernel_parm : int {
  KP_INFO_POOL_BUFFERS,           // s32 [POOL 5][POOLI 4]
  KP_INFO_TASK_TASK_BUFFERS,      // s32 [TASK 63][TASKI 5]
  KP_INFO_TASK_TIMER_BUFFERS,     // s32 [TASK 63][TIMEI 3]
  KP_INFO_TASK_EXECUTE_TIME,      // s32 [TASK 63][EXECI 2]
  KP_ERRO_NO_RECEIVER,            // s32 [TASK 63]
  KP_INFO_TRASHED_MESSAGE,        // u8 [128]
  KP_INFO_BUFFER_FREE_ERROR,      // s32
  KP_RESE_LAST_RESET_CAUSE,       // s32
  KP_INFO_MSG_TRASHED_BY_ROUTER,  // s32
  KP_SYST_BUFSTATS_ENABLE_PC,     // u8
  KP_SYST_MAX_BUFF_FAIL_TASK,     // s32
  KP_SYST_MAX_BUFF_FAIL_TIMER,    // s32
  KP_SYST_MAX_BUFF_FAIL_LON,      // s32
  KP_SYST_MAX_BUFF_FAIL_ALARM,    // s32
  KP_ERRO_ENABLE_INTERRUPTS,      // s32 [n]
  KP_SYST_IO_NETWORK_STATUS,      // u16
  KP_SYST_QX_VERSION_INFO,        // s32 [10 units][3]
  KP_SYST_NUM_OF_CONNECTED_UNITS,
  KP_SYST_UCONN_INFO,  // [4 connections]
  KP_SYST_AUTH_LEVEL,  // [4 connections]
  KP_COUNT
};
extern const char* const kernel_parm_names[KP_COUNT];

// Indices are one-based as in the dictionary; 0 for an unused index. get
// returns the element's value (0 when it cannot be read); put is a plain local
// put; gl_put a global put (broadcast to the other units).
struct kernel_db_access {
  int32_t (*get)(int kp, int i1, int i2);
  void (*put)(int kp, int i1, int i2, int32_t value);
  void (*gl_put)(int kp, int i1, int i2, int32_t value);
};

// Installed by the database; null uninstalls. The table must outlive its use.
void Kernel_db_install(const kernel_db_access* access);

// Whether the database is ready for the kernel's statistics.
bool Kernel_db_ready();
// Parameter access for values that exist whether or not the database has
// finished its start-up (network status, unit links): 0 / nothing without the
// database.
int32_t Kernel_db_get(kernel_parm kp, int i1 = 0, int i2 = 0);
void Kernel_db_put(kernel_parm kp, int i1, int i2, int32_t value);
void Kernel_db_gl_put(kernel_parm kp, int i1, int i2, int32_t value);
void Kernel_db_add(kernel_parm kp, int i1, int i2, int32_t delta);
