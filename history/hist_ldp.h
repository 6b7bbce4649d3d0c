// Logged points: creation, refresh and deletion, the rate lists, the full
// and soft re-initialisation, and the history start-up.
#pragma once
#include <cstdint>

// History start-up (imports an old archive file when there is one).
void Hist_startup();
// Creates a logged point (existing 0) or refreshes point `existing` (1..600):
// parameter p logged for node type nt at rate index r (1..7) with three
// indices. 1 on success; 0 when refused or when the table is full.
int Hist_create_ldp(int32_t p, int nt, int r, int i1, int i2, int i3, int32_t time, int existing);
// The database's revalidation form: refreshes point ldp from its stored
// parameter, node type and argument bytes; nonzero on success.
int Hist_create_ldp(int32_t pnum, int node_type, int rate, const uint8_t args[3], int ldp);
// Deletes logged point ldp (1..600); a free slot is left alone.
void Hist_delete_ldp(int ldp);
// Full (true) or soft re-initialisation of the history; 1.
int Hist_reinit(bool full);
// Marks the rate lists for a rebuild at the next slot.
void Hist_invalidate_rate_lists();
// Value kind and data type a point of node type nt logs for parameter p at
// the stored indices; false when nt refuses the point.
bool Hist_point_kind(int nt, int32_t p, int i1, int i2, int i3, uint8_t* kind, uint8_t* dtype);
