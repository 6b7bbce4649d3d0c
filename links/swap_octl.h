// Byte order of message bodies on the wire: multi-byte fields are big-endian
// there and in host order in the unit. The transports convert each body by its
// function code just before sending and just after receiving.
#pragma once

struct msg_buf;

enum : int { HOST_TO_WIRE = 0, WIRE_TO_HOST = 1 };

// Converts the body in place by function code; other kinds than data and
// empty bodies are left alone. Returns false when the body cannot be
// converted inside its length (a fixed field past the length, an entry
// that runs past it, an unknown node point): fixed fields are then left as
// they were; a walk (node points, global-put entries) stops at the bad entry
// with the rest as it was. Node point messages are traced while the trace
// settings are on (writes before, reads after the conversion). Sending an
// 831 request first routes an empty copy to this unit's own
// database-interface task.
bool Swap_octl_body(msg_buf* msg, int direction);
