// The kernel's entry points into the database, installed by the database.
#include "slib/kernel_db.h"

#include "slib/db_ready.h"

// Forwards the kernel's parameter reads and writes through the installed table; while it is null,
// reads give 0 and puts do nothing.
const kernel_db_access* kernel_db = nullptr;

void Kernel_db_install(const kernel_db_access* access) { kernel_db = access; }

int32_t Kernel_db_get(kernel_parm kp, int i1, int i2) {
  return kernel_db && kernel_db->get ? kernel_db->get(kp, i1, i2) : 0;
}

void Kernel_db_put(kernel_parm kp, int i1, int i2, int32_t value) {
  if (kernel_db && kernel_db->put) kernel_db->put(kp, i1, i2, value);
}

void Kernel_db_gl_put(kernel_parm kp, int i1, int i2, int32_t value) {
  if (kernel_db && kernel_db->gl_put) {
    kernel_db->gl_put(kp, i1, i2, value);
  } else {
    // Without a global put the value is still stored locally.
    Kernel_db_put(kp, i1, i2, value);
  }
}

void Kernel_db_add(kernel_parm kp, int i1, int i2, int32_t delta) {
  // A read followed by a separate put, not one step.
  Kernel_db_put(kp, i1, i2, Kernel_db_get(kp, i1, i2) + delta);
}
