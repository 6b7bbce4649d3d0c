// The kernel's way into the parameter database. The kernel sits below the
// database, so the database installs these entry points at start-up; until it
// does (or while ok_to_access_db is 0) the database counts as not ready and the
// kernel keeps its counters locally.
#pragma once
#include <cstdint>

#include "slib/db_ready.h"

// The parameters the kernel reads and writes, each by its dictionary name. The
// database binds every slot to its generated constant (a name the dictionary
// lacks breaks the build) and checks the shapes when it installs its access.
#define QX_KERNEL_PARMS(X)                                                       \
  X(KP_INFO_POOL_BUFFERS, info_pool_buffers)             /* s32 [5][4] */        \
  X(KP_INFO_TASK_TASK_BUFFERS, info_task_task_buffers)   /* s32 [63][5] */       \
  X(KP_INFO_TASK_TIMER_BUFFERS, info_task_timer_buffers) /* s32 [63][3] */       \
  X(KP_INFO_TASK_EXECUTE_TIME, info_task_execute_time)   /* s32 [63][2] */       \
  X(KP_ERRO_NO_RECEIVER, erro_no_receiver)               /* s32 [63] */          \
  X(KP_INFO_TRASHED_MESSAGE, info_trashed_message)       /* u8 [128] */          \
  X(KP_INFO_BUFFER_FREE_ERROR, info_buffer_free_error)                           \
  X(KP_RESE_LAST_RESET_CAUSE, rese_last_reset_cause)                             \
  X(KP_INFO_MSG_TRASHED_BY_ROUTER, info_msg_trashed_by_router)                   \
  X(KP_SYST_BUFSTATS_ENABLE_PC, syst_bufstats_enable_pc)                         \
  X(KP_SYST_MAX_BUFF_FAIL_TASK, syst_max_buff_fail_task)                         \
  X(KP_SYST_MAX_BUFF_FAIL_TIMER, syst_max_buff_fail_timer)                       \
  X(KP_SYST_MAX_BUFF_FAIL_LON, syst_max_buff_fail_lon)                           \
  X(KP_SYST_MAX_BUFF_FAIL_ALARM, syst_max_buff_fail_alarm)                       \
  X(KP_ERRO_ENABLE_INTERRUPTS, erro_enable_interrupts) /* s32 [n] */             \
  X(KP_SYST_IO_NETWORK_STATUS, syst_io_network_status) /* u16 */                 \
  X(KP_SYST_QX_VERSION_INFO, syst_QX_version_info)     /* s32 [10 units][3] */   \
  X(KP_SYST_NUM_OF_CONNECTED_UNITS, syst_num_of_connected_units)                 \
  X(KP_SYST_UCONN_INFO, syst_uconn_info)                   /* [4 connections] */ \
  X(KP_SYST_AUTH_LEVEL, syst_auth_level)                   /* [4 connections] */ \
  X(KP_SYST_PENDING_DIALOG_SNUM, syst_pending_dialog_snum) /* s32 */

enum kernel_parm : int {
#define QX_KERNEL_PARM_ID(id, name) id,
  QX_KERNEL_PARMS(QX_KERNEL_PARM_ID)
#undef QX_KERNEL_PARM_ID
      KP_COUNT
};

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

// Whether the database is ready for the kernel's statistics. Inline: every
// buffer taken and freed asks it.
extern const kernel_db_access* kernel_db;
inline bool Kernel_db_ready() {
  return ok_to_access_db && kernel_db && kernel_db->get && kernel_db->put;
}
// Parameter access for values that exist whether or not the database has
// finished its start-up (network status, unit links): 0 / nothing without the
// database.
int32_t Kernel_db_get(kernel_parm kp, int i1 = 0, int i2 = 0);
void Kernel_db_put(kernel_parm kp, int i1, int i2, int32_t value);
void Kernel_db_gl_put(kernel_parm kp, int i1, int i2, int32_t value);
void Kernel_db_add(kernel_parm kp, int i1, int i2, int32_t delta);
