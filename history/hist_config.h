// The history configuration commands: the history codes of the structural
// command record dbsy_global_command, the requests that write it, and the
// automatic configuration of every configured device.
#pragma once
#include <cstdint>

enum : int32_t {
  HCMD_AUTO_CONFIGURE = 1,  // rate index, create time
  HCMD_REINIT = 2,          // full (1) or soft (0)
  HCMD_CREATE_LDP = 3,      // parameter, node type, rate index, index 1..3, create time
  HCMD_DELETE_LDP = 4,      // point number
};

// Runs history code 1..4 with its seven arguments (the hook of the command
// record calls it); the command's result 0 or 1.
int Hist_command(int32_t code, const int32_t args[7]);

// Each writes the command record with a global put. The first two return 0
// when the put fails, else the command's result (1 success); the others the
// put's result code.
int Req_hist_auto_configure(int rate, int32_t time);
int Req_hist_reinit(int full);
int Req_hist_create_ldp(int32_t p, int nt, int rate, int i1, int i2, int i3, int32_t time);
int Req_hist_delete_ldp(int point);

// Full re-initialisation, then every node type in turn: 1, or 0 when the
// point table filled up or the rate index is not a logged one (then nothing
// changes).
int Hist_auto_configure(int rate, int32_t time);
// Logs the points of every configured device of node type nt.
int Hist_configure_kind(int nt, int rate, int32_t time);
