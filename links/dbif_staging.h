// A staged download of a database into the unit: the PC asks (834, answered
// with 835), sends the stream in 528-byte blocks (836, the transaction the
// block number, the last block shorter) that the unit keeps in memory and,
// at the last block, writes to latest.lqx (through a temporary file; 837
// when done); then 838 restarts the unit, whose start-up loads the staged
// file. Errors answer 839 with a text. Only a level-0 connection stages, and
// only the connection whose staging completed may end it.
#pragma once

struct msg_buf;

// A load request (834): answered at once in its buffer.
bool Dbif_stage_request(msg_buf* msg);
// A staging block (836) from slot; true when the buffer was used (an
// error answer), else the caller frees it.
bool Dbif_stage_block(msg_buf* msg, int slot);
// An end (838) from slot that did not complete a staging: answered with 839
// in its buffer (true); false when the end may go on.
bool Dbif_stage_end_refused(msg_buf* msg, int slot);
// The end goes on: the image marked freshly staged and the PC told (839
// without text) before the restart.
void Dbif_stage_end(int slot);
