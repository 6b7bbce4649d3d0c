// Who makes the current put: the program itself (the default), a user on one
// of the unit's connections, or a peer unit. A writer that acts for someone
// marks its puts with a Put_origin_scope; hooks that run commands check it.
#pragma once
#include <cstdint>

enum : uint8_t { ORIGIN_PROGRAM = 0, ORIGIN_USER = 1, ORIGIN_PEER = 2 };

struct put_origin {
  uint8_t kind = ORIGIN_PROGRAM;
  uint8_t uconn = 0;  // the user's connection 1..4 (ORIGIN_USER)
};
extern put_origin db_put_origin;

// Marks the puts made while it lives; the previous origin comes back after.
class Put_origin_scope {
 public:
  Put_origin_scope(uint8_t kind, uint8_t uconn) : saved_(db_put_origin) {
    db_put_origin.kind = kind;
    db_put_origin.uconn = uconn;
  }
  ~Put_origin_scope() { db_put_origin = saved_; }
  Put_origin_scope(const Put_origin_scope&) = delete;
  Put_origin_scope& operator=(const Put_origin_scope&) = delete;

 private:
  put_origin saved_;
};
