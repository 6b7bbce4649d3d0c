// The connect request of a PC (function code 821) and the database upload
// that follows it: block 1 (the unit's identity, its file name, the
// connection entry given to the PC and the clock), then the stream of the
// changes since the PC's cached copy in 528-byte blocks, all made at once
// under the database lock when block 1 is acknowledged and sent one at a
// time, each after the acknowledgement (823) of the one before.
#pragma once

struct msg_buf;

constexpr int UPLOAD_BLOCK1_SIZE = 39;

// A connect request; true when the request's buffer was used (as the busy
// notice of an accepted connect), false when the caller frees it.
bool Dbif_connect(msg_buf* msg);
// An acknowledgement of an upload block from slot (0: none); the caller
// frees the message.
void Dbif_upload_ack(const msg_buf* msg, int slot);
// Turns m into the busy notice to this unit's screen task.
void Dbif_busy_notice(msg_buf* m);
// The parameter value read (function code 828) answered in m.
void Read_param_reply(msg_buf* m);
