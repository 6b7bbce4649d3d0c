// Byte order of message bodies on the wire: multi-byte fields are big-endian
// there and in host order in the unit. The transports convert each body by its
// function code just before sending and just after receiving.
#pragma once

struct msg_buf;

enum : int { HOST_TO_WIRE = 0, WIRE_TO_HOST = 1 };

// Converts the body in place by function code (node point messages 254, 255,
// 848, 849 and 850 so far); other kinds than data and empty bodies are left
// alone. A node point body is walked entry by entry with the type's point
// table; an unknown point, or an entry that would run past the length, ends
// the walk with a log line and leaves the rest as it was. While the trace
// settings are on, each entry is traced (writes before, reads after the
// conversion).
void Swap_octl_body(msg_buf* msg, int direction);
