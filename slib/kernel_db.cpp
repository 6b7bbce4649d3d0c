// The kernel's entry points into the database, installed by the database.
#include "slib/kernel_db.h"

#include "slib/db_ready.h"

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
