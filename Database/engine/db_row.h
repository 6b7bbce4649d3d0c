// A row of a table kept as parallel parameters (one parameter per column, the
// row its first index), read or written with one call: the alarm log is one.
#pragma once
#include <cstdint>

struct db_row_col {
  int32_t pnum;
  int32_t value;   // what is written, or what was read
  bool every_sub;  // a column with a second index: each of its elements takes the value
};

// Writes every column of one row with op (OP_PUTVAL local, OP_GL_PUTVAL
// global): each element's hook, broadcast and the column's change count as
// that put does, but one trace line for the row instead of one per column.
// Every column is written even when one fails; returns DB_AOK or the first
// failure.
int Db_put_row(int op, const db_row_col* cols, int n, int32_t row);
int Gl_put_row(const db_row_col* cols, int n, int32_t row);

// Reads every column of one row (a second-indexed column: its element 1);
// one trace line. Returns DB_AOK or the first failure (that column reads 0).
int Db_get_row(db_row_col* cols, int n, int32_t row);

// The next engine call, and only it (not the calls its hooks make), leaves
// its trace line to the caller that set this.
extern bool db_untraced_call;

// The one trace line of a row call (op a put or get code, result the call's).
void Db_trace_row(int op, int result, const db_row_col* cols, int n, int32_t row);
