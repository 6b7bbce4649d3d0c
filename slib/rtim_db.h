// Parameter access of the clock task and the supervisor. A parameter is read
// or written with exactly the indices its dictionary row has: one whose row
// has another shape (or no row) reads as 0 and is not written, so rules that
// depend on it stay inactive rather than act on the wrong element.
#pragma once
#include <cstdint>

namespace rtim_db {

// Number of a parameter by name, 0 when the dictionary has none.
int32_t Pnum(const char* name);
// Whether the parameter exists with n indices.
bool Has(int32_t pnum, int n);
int32_t Get(int32_t pnum);
int32_t Get(int32_t pnum, int i1);
int32_t Get(int32_t pnum, int i1, int i2);
void Put(int32_t pnum, int32_t value);
void Put(int32_t pnum, int32_t value, int i1);
void Put(int32_t pnum, int32_t value, int i1, int i2);
// Global put (broadcast to the other units) of one element.
void Gl_put(int32_t pnum, int32_t value, int i1);
// Adds delta to one element.
void Add(int32_t pnum, int32_t delta, int i1, int i2 = 0);
// Every element of the parameter to 0 (no hooks, no broadcast).
void Clear_all(int32_t pnum);

}  // namespace rtim_db
