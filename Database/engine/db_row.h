// A row of a table kept as parallel parameters (one parameter per column, the
// row its first index), read or written with one call: the alarm log is one.
#pragma once
#include <cstdint>

struct db_row_col {
  int32_t pnum;
  int32_t value;   // what is written, or what was read
  bool every_sub;  // a column with a second index: each of its elements takes the value
  // A tenths column written with its value in tenths (as a float put of
  // value / 10 writes it); other columns take whole units.
  bool tenths = false;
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

// The columns of one device: each column takes as many of the indexes
// (i1, i2, i3) as it has dimensions, a unit-wide column none; a column of
// parameter 0 is none of the device's (it reads 0 and is not written). One
// trace line each, as the row calls above, naming as many of the indexes as
// the widest column takes.
int Db_get_device_row(db_row_col* cols, int n, int i1, int i2, int i3);
int Db_put_device_row(int op, const db_row_col* cols, int n, int i1, int i2, int i3);

// The next engine call, and only it (not the calls its hooks make), leaves
// its trace line to the caller that set this.
extern bool db_untraced_call;

// The one trace line of a row call (op a put or get code, result the call's):
// the row number, or the device's nidx indexes.
void Db_trace_row(int op, int result, const db_row_col* cols, int n, int32_t row);
void Db_trace_row_at(int op, int result, const db_row_col* cols, int n, const int32_t* idx,
                     int nidx);
