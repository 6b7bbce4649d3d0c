// Who may do what over the PC link. A connection's level is syst_auth_level
// of its entry (slot + 1), which only the unit sets: a PC connects logged out
// (7) and a remote window logs in by sending code and account in
// syst_auth_login_request at its own entry, which the unit checks. This
// unit's own tasks are not checked; a unit of the peer list counts as level
// 0 but may not touch the login state; any other sender needs a slot for all
// but the requests that open a connection or only read, and a login whose
// level may make the change for every change: a parameter's write levels
// come from the dictionary (Database/parms/access.def).
#pragma once
#include <cstddef>
#include <cstdint>

#include "Database/engine/db.h"

struct msg_buf;

struct dbif_sender {
  int node;
  int link;
  int slot;   // 1..3, 0 none
  int level;  // 0 (highest) .. 7 (logged out)
  bool own;   // this unit's own task
  bool peer;  // another unit of the peer list
  int conv;   // the conversation of the link that carried it, 0 none (this process)
  bool gone;  // it came over a conversation that has ended since
};

// The sender of a message as received.
dbif_sender Dbif_sender_of(const msg_buf* msg);
// The rules below name what is refused and why, or are null. A refusal
// for the sender's level also sets *levels (when given) to the levels that
// may (bit k = level k); any other leaves it 0.
// The rule that refuses a message to the database-interface task as a
// whole.
const char* Dbif_refusal(const msg_buf* msg, const dbif_sender& who, uint8_t* levels = nullptr);
// The rule that refuses a frame from outside for another task of the unit
// (setting the clock needs level 0 or 1).
const char* Dbif_task_refusal(const msg_buf* msg, const dbif_sender& who,
                              uint8_t* levels = nullptr);
// The rule that refuses a remote put of pnum at the indices (ix[0] the first
// index of the parameter, point type excluded) with value. value points to
// the put's value in the message's form. The rule names the parameter and
// the sender's level.
// A logout request: a PC's put of the logged-out level (7) into
// syst_auth_level at its own connection entry, which the unit takes at any
// level (no login is counted); every other put of the login state is the
// unit's alone.
bool Dbif_logout_request(const dbif_sender& who, int32_t pnum, const db_arg* ix, int nix, int form,
                         const void* value);
const char* Dbif_put_refusal(const dbif_sender& who, int32_t pnum, const db_arg* ix, int nix,
                             int form, const void* value, uint8_t* levels = nullptr);
// "needs level 0", "needs level 0 or 1", "needs level 0..3": what a
// refusal for level says (into out, size bytes).
void Dbif_needs_text(uint8_t levels, char* out, size_t size);
// Whether level (0..7) may change pnum over the link by its write levels.
bool Dbif_level_may_write(int level, int32_t pnum);
// Index arguments from outside: plain indices and the forms that carry only
// numbers (all, range, board point by number); false for the forms that
// carry addresses.
bool Dbif_outside_index_ok(int32_t ix);
// One line naming sender, function code and rule (never a value).
void Dbif_log_refusal(const msg_buf* msg, const char* rule);
// One line naming sender, function code and level of a change from the link
// that the unit's log keeps (clears, resets, staging, the clock).
void Dbif_log_accepted(const msg_buf* msg, const dbif_sender& who);
// The put origin of a remote put by who.
uint8_t Dbif_origin_kind(const dbif_sender& who);
