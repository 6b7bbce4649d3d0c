// Parameter access of the clock task (see rtim_db.h).
#include "slib/rtim_db.h"

namespace rtim_db {

namespace {

const access* db = nullptr;
const rtim::parms unbound{};

// A pnum of 0 is a number not bound yet, so it gives 0 without a call into the database. The same
// test on db covers the time before Install and after Install(nullptr).
int32_t Get_n(int32_t pnum, int n, int i1, int i2) {
  return db && pnum > 0 ? db->get(pnum, n, i1, i2) : 0;
}

void Put_n(bool global, int32_t pnum, int32_t value, int n, int i1, int i2) {
  if (db && pnum > 0) db->put(pnum, value, n, i1, i2, global);
}

}  // namespace

void Install(const access* a) { db = a; }

// Never fails: without an installed table the caller gets the all-zero one, whose numbers the pnum
// > 0 tests then turn away.
const rtim::parms& Parms() { return db && db->parms ? *db->parms : unbound; }

bool Has(int32_t pnum, int n) { return db && pnum > 0 && db->has(pnum, n); }

int32_t Get(int32_t pnum) { return Get_n(pnum, 0, 0, 0); }
int32_t Get(int32_t pnum, int i1) { return Get_n(pnum, 1, i1, 0); }
int32_t Get(int32_t pnum, int i1, int i2) { return Get_n(pnum, 2, i1, i2); }
void Put(int32_t pnum, int32_t value) { Put_n(false, pnum, value, 0, 0, 0); }
void Put(int32_t pnum, int32_t value, int i1) { Put_n(false, pnum, value, 1, i1, 0); }
void Put(int32_t pnum, int32_t value, int i1, int i2) { Put_n(false, pnum, value, 2, i1, i2); }
void Gl_put(int32_t pnum, int32_t value, int i1) { Put_n(true, pnum, value, 1, i1, 0); }

void Add(int32_t pnum, int32_t delta, int i1, int i2) {
  // Indices are one-based, so i2 == 0 means that the parameter has one index, not that element 0
  // is meant.
  const int n = i2 ? 2 : 1;
  Put_n(false, pnum, Get_n(pnum, n, i1, i2) + delta, n, i1, i2);
}

void Clear_all(int32_t pnum) {
  if (db && pnum > 0) db->clear_all(pnum);
}

}  // namespace rtim_db
