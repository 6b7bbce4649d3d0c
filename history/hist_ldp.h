// Logged points of the history: the start-up of the history and the calls
// that re-create and delete logged points. The history logging is not built
// yet: these succeed and change nothing.
#pragma once
#include <cstdint>

// History start-up (imports an old archive file when there is one).
void Hist_startup();
// Re-creates logged point ldp (1..600) for a parameter with its node type,
// sample rate (0: the point's own) and three argument bytes; nonzero on
// success.
int Hist_create_ldp(int32_t pnum, int node_type, int rate, const uint8_t args[3], int ldp);
// Deletes logged point ldp (1..600).
void Hist_delete_ldp(int ldp);
