// The logged points of the history, which lies above the database: the
// post-start fix-ups start the history and re-create or delete its logged
// points through these calls. The history installs them at start-up; while
// they are null the logged points are left as they are.
#pragma once
#include <cstdint>

struct msg_buf;

struct hist_links {
  void (*startup)();
  // Re-creates logged point ldp (1..600) for a parameter; nonzero on success.
  int (*create_ldp)(int32_t pnum, int node_type, int rate, const uint8_t args[3], int ldp);
  void (*delete_ldp)(int ldp);
  // History command code 1..4 of dbsy_global_command with its seven
  // arguments; the result 0 or 1.
  int (*command)(int32_t code, const int32_t args[7]);
  // Answer a history page (900) or statistics (901) read in place; the
  // database-interface task sends the answer back.
  void (*serve_page)(msg_buf* msg, int max_samples);
  void (*serve_stats)(msg_buf* msg);
  // The RAM history page p (1..600, 528 bytes), or null.
  uint8_t* (*ram_page)(int page);
  // Decodes a page (528 bytes: data, then head) logged at rate index rate
  // with data type dtype at the n slot times first + j * step (ascending)
  // into out; invalid values come as their codes.
  void (*decode_page)(const uint8_t* page, int rate, int dtype, int32_t first, int32_t step, int n,
                      int32_t* out);
};
extern hist_links hist_link;
