// The database lock "DB". One thread runs everything; the lock only orders
// multi-step work on the image against nested task runs, so it counts nesting
// and touches the kernel resource only at the outermost level.
#include "Database/engine/dict.h"

#include "slib/smon.h"
#include "slib/tasks.h"

namespace {
int lock_depth = 0;
}

bool Db_lock() {
  if (lock_depth++ == 0 && db_semaphore != 0) Resource_reserve(db_semaphore);
  return true;
}

void Db_unlock() {
  if (lock_depth <= 0) return;  // unbalanced unlock: nothing to give back
  if (--lock_depth == 0 && db_semaphore != 0) Resource_release(db_semaphore);
}

bool Db_lock_all() {
  Db_lock();
  Enter_critical();
  return true;
}

void Db_unlock_all() {
  Leave_critical();
  Db_unlock();
}

int Db_lock_depth() { return lock_depth; }
