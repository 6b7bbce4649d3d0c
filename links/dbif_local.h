// The transfer of a list of local parameters to a remote window, unit side:
// a LOCAL_TO_JX request (831) names parameters and ranges (99 between two
// numbers), the transferable local and statistics parameters among them are
// saved as one stream, made into blocks (832) at once under the database
// lock and sent one at a time, each after the acknowledgement (833) of the
// one before. Errors travel as a block with transaction 254.
#pragma once
#include <cstdint>

struct msg_buf;

constexpr int PNUM_LIST_MAX = 3300;

// The selection of a request's body (at most length / 2 words; from another
// process they are in wire order): words and ranges, only transferable local
// or statistics parameters when filter is set. list gets the count, then the
// pnums ascending; returns the count.
int Build_pnum_list(const msg_buf* msg, bool filter, uint16_t* list);
// A LOCAL_TO_JX request from slot (0: none); true when its buffer was used.
bool Dbif_local_request(msg_buf* msg, int slot);
// An acknowledgement (833) from slot; the caller frees it.
void Dbif_local_ack(const msg_buf* msg, int slot);
