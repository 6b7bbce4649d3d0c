// The kernel's entry points into the database, installed by the database.
#include "slib/kernel_db.h"

#include "Database/db_ready.h"

const char* const kernel_parm_names[KP_COUNT] = {
    "info_pool_buffers",       "info_task_task_buffers",   "info_task_timer_buffers",
    "info_task_execute_time",  "erro_no_receiver",         "info_trashed_message",
    "info_buffer_free_error",  "rese_last_reset_cause",    "info_msg_trashed_by_router",
    "syst_bufstats_enable_pc", "syst_max_buff_fail_task",  "syst_max_buff_fail_timer",
    "syst_max_buff_fail_lon",  "syst_max_buff_fail_alarm", "erro_enable_interrupts",
    "syst_io_network_status",  "syst_QX_version_info",     "syst_num_of_connected_units",
    "syst_uconn_info",         "syst_auth_level",
};

namespace {
const kernel_db_access* db = nullptr;
}

void Kernel_db_install(const kernel_db_access* access) { db = access; }

bool Kernel_db_ready() { return ok_to_access_db && db && db->get && db->put; }

int32_t Kernel_db_get(kernel_parm kp, int i1, int i2) {
  return db && db->get ? db->get(kp, i1, i2) : 0;
}

void Kernel_db_put(kernel_parm kp, int i1, int i2, int32_t value) {
  if (db && db->put) db->put(kp, i1, i2, value);
}

void Kernel_db_gl_put(kernel_parm kp, int i1, int i2, int32_t value) {
  if (db && db->gl_put) {
    db->gl_put(kp, i1, i2, value);
  } else {
    Kernel_db_put(kp, i1, i2, value);
  }
}

void Kernel_db_add(kernel_parm kp, int i1, int i2, int32_t delta) {
  Kernel_db_put(kp, i1, i2, Kernel_db_get(kp, i1, i2) + delta);
}
