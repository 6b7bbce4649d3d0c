// The status line's watch of one parameter (WatchOption 4): its name and the
// value of the watched element.
#pragma once
#include <cstdint>

// "name = value" of pnum at the indices dim[0..2], at most 40 characters; dst
// holds at least 41 bytes.
void Watch_text(char* dst, int32_t pnum, const int32_t* dim);
