// The remote window's side of the two block flows from its unit: the
// database upload after a connect (822, acknowledged with 823) and the
// transfer of a parameter list (832, acknowledged with 833). The upload's
// block 1 gives the unit's identity, its file name, its CPU type, the
// window's connection entry and the unit's clock; the window loads the
// cached copy of the unit's database it finds and tells the unit its
// release level, so only what changed since follows. The last block
// completes the window's start (Delete_quick_upload_files).
#pragma once
#include <cstdint>

struct msg_buf;

// An upload block (822) from the unit; the caller frees the message unless
// this returns false (the message was kept or routed).
bool Dbif_upload_block(msg_buf* msg);
// Saves the received database as its cache file and completes the window's
// start (the name is historical).
void Delete_quick_upload_files();
// A parameter-list block (832) from the unit; the caller frees the message.
void Dbif_local_block(msg_buf* msg);
// A new flow begins: nothing loaded, the final block not known.
void Dbif_receive_reset();
// Role JX: whether the unit's database has come (the window's start
// completed); until then the window's own values are defaults, not the
// unit's. Always true in the unit role.
bool Dbif_window_has_data();
