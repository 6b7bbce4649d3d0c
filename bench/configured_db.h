// A fully configured database for the benchmarks: every element of every
// parameter a value of its own within its range (the image's attribute
// arrays left as they are), heap parameters posted.
#pragma once
#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/db_heap.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"

// Every element a value of its own within the parameter's range.
inline void Configure_every_element() {
  static bool done = false;
  if (done) return;
  done = true;
  Db_fill_all_defaults();
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    // The image's own attribute arrays describe the layout: left as they are.
    if (std::strncmp(Db_parm_name(p), "parm_", 5) == 0) continue;
    const int32_t n = Db_elem_count(&d);
    for (int32_t e = 0; e < n; ++e) {
      uint8_t* q = Db_elem_ptr(&d, e);
      const uint32_t x = static_cast<uint32_t>(p * 131 + e * 7 + 1);
      if (d.dtype == DT_STRING) {
        std::snprintf(reinterpret_cast<char*>(q), d.esize, "Name %u", x % 100000);
      } else if (d.dtype == DT_STRUCT) {
        for (int i = 0; i < d.esize; ++i) q[i] = static_cast<uint8_t>(x + i * 13);
      } else {
        const int64_t span = static_cast<int64_t>(d.max) - d.min + 1;
        const int32_t v = static_cast<int32_t>(d.min + static_cast<int64_t>(x) % span);
        for (int i = 0; i < d.esize && i < 4; ++i) q[i] = static_cast<uint8_t>(v >> (8 * i));
      }
    }
    // Heap parameters keep their stored copy in the heap.
    if (d.flags_b & FB_HEAP) Db_heap_post(p);
  }
}
