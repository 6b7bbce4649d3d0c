// The CT unit controllers of the simulated field network. A CT node has no
// point table: its simulation file keeps the thirteen setting messages it was
// last written (initialisation, the daily schedules), message k of the
// sequence in the 48 bytes of slots 2k and 2k + 1, as carried on the wire
// (code first, big-endian). A read request of one of them is answered with
// that message; a message the node was never written answers with the values
// the request carries (the unit's own), as a new node starts in step with its
// unit.
#pragma once

struct msg_buf;

// Serves request m to a CT node (function code 870). Returns true when m
// itself went back as the answer; otherwise the caller still owns m (and
// frees it: nothing is answered).
bool Ioid_ct_service(msg_buf* m);
