// Logged points, least form (see hist_ldp.h): nothing is logged yet, so there
// is nothing to start, re-create or delete.
#include "history/hist_ldp.h"

void Hist_startup() {}

int Hist_create_ldp(int32_t, int, int, const uint8_t*, int ldp) { return ldp >= 1 && ldp <= 600; }

void Hist_delete_ldp(int) {}
