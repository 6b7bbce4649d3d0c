// Block-stream tests: whole streams saved into and loaded from byte vectors,
// objects built by hand for the codec, and the clock of the worked examples.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db_heap.h"
#include "Database/engine/index_codes.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_stream.h"
#include "engine_fixture.h"
#include "platform/clock.h"
#include "slib/datetime.h"

using bytes = std::vector<uint8_t>;

// A whole stream of a save; *rc gets the first result that is neither 0 nor
// 99 (1 when the stream completed).
inline bytes Save_stream(int mode, const void* arg, int32_t length = 1000, int* rc = nullptr,
                         bool redact = false) {
  static db_stream s;
  bytes out;
  int r = Db_prepare_to_save(&s, length, mode, arg);
  if (r != DB_AOK) {
    if (rc) *rc = r;
    return out;
  }
  if (redact) Db_save_redact_secrets(&s);
  for (;;) {
    r = Db_save(&s);
    if (r == STREAM_BLOCK) {
      out.insert(out.end(), Db_stream_block(&s), Db_stream_block(&s) + length);
    } else if (r == STREAM_END) {
      out.insert(out.end(), Db_stream_block(&s), Db_stream_block(&s) + s.end_position);
      break;
    } else {
      break;
    }
  }
  if (rc) *rc = r;
  return out;
}

// Feeds a stream to a prepared load in blocks of the context's length; the
// final result (1 complete, 16 malformed, ...).
inline int Feed_stream(db_stream* s, const bytes& data) {
  size_t off = 0;
  for (;;) {
    const int32_t n =
        static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(s->length), data.size() - off));
    if (n > 0) std::memcpy(Db_stream_block(s), data.data() + off, static_cast<size_t>(n));
    off += static_cast<size_t>(n);
    const int r = Db_load(s, n);
    if (r != STREAM_BLOCK) return r;
    if (n < s->length && off >= data.size())
      return r;  // cannot happen: a short block ends the load
  }
}

inline int Load_stream(const bytes& data, int mode, int32_t length = 1000, void* arg = nullptr) {
  static db_stream s;
  const int r = Db_prepare_to_load(&s, length, mode, arg);
  if (r != DB_AOK) return r;
  return Feed_stream(&s, data);
}

inline int Check_stream(const bytes& data, int32_t length = 1000) {
  static db_stream s;
  const int r = Db_prepare_to_check(&s, length);
  if (r != DB_AOK) return r;
  return Feed_stream(&s, data);
}

// One parameter record as an object-mode save writes it.
struct obj_parm {
  uint16_t pnum;
  uint8_t dtype;  // ST_*
  uint8_t esize;
  std::vector<uint16_t> bounds;    // first index first
  std::vector<int32_t> numbers;    // ST_BYTE, ST_TENTHS, ST_INT
  std::vector<std::string> texts;  // ST_STRING, ST_RECORD (esize bytes each, padded)
};

// The stream of a header and the given records (object mode). The header
// carries the records' count and 13 December 2009 14:35.
inline bytes Object_stream(const std::vector<obj_parm>& parms, int32_t length = 1000) {
  static db_stream s;
  static std::vector<uint8_t> values(8u << 20);
  stream_object o{};
  o.values = values.data();
  o.capacity = static_cast<uint32_t>(values.size());
  const uint8_t header[13] = {0,
                              5,
                              static_cast<uint8_t>(parms.size() >> 8),
                              static_cast<uint8_t>(parms.size()),
                              0,
                              4,
                              0x9C,
                              0x15,
                              12,
                              13,
                              9,
                              14,
                              35};
  std::memcpy(values.data(), header, sizeof header);
  bytes out;
  if (Db_prepare_to_save(&s, length, SAVE_OBJECT, &o) != DB_AOK) return out;
  size_t next = 0;
  for (;;) {
    const int r = Db_save(&s);
    if (r == STREAM_BLOCK) {
      out.insert(out.end(), Db_stream_block(&s), Db_stream_block(&s) + length);
      continue;
    }
    if (r == STREAM_END) {
      out.insert(out.end(), Db_stream_block(&s), Db_stream_block(&s) + s.end_position);
      return out;
    }
    if (r != STREAM_OBJECT) return bytes{};
    if (next == parms.size()) {
      s.remaining = 0;
      continue;
    }
    const obj_parm& p = parms[next++];
    o.pnum = p.pnum;
    o.dtype = p.dtype;
    o.esize = p.esize;
    o.ndims = static_cast<uint8_t>(p.bounds.size());
    for (int i = 0; i < 3; ++i) o.bounds[i] = i < o.ndims ? p.bounds[static_cast<size_t>(i)] : 0;
    uint8_t* v = values.data();
    if (p.dtype == ST_STRING || p.dtype == ST_RECORD) {
      for (const std::string& t : p.texts) {
        std::memset(v, 0, p.esize);
        std::memcpy(v, t.data(), std::min<size_t>(t.size(), p.esize));
        v += p.esize;
      }
    } else {
      const int w = p.dtype == ST_BYTE ? 1 : p.esize;
      for (int32_t n : p.numbers) {
        for (int i = 0; i < w; ++i)
          v[i] = static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i));
        v += w;
      }
    }
  }
}

inline bytes Hex(std::initializer_list<int> b) {
  bytes out;
  for (int x : b) out.push_back(static_cast<uint8_t>(x));
  return out;
}

inline std::string Hex_text(const bytes& b) {
  std::string t;
  char buf[4];
  for (uint8_t x : b) {
    snprintf(buf, sizeof buf, "%02X ", x);
    t += buf;
  }
  return t;
}

// Every element of every parameter but the image's attribute arrays from
// pick (stretches, tag-range values, width changes), heap rows posted.
inline void Fill_every_element(int32_t (*pick)(int32_t p, int32_t e)) {
  for (int p = 0; p < parm_count; ++p) {
    const parm_def& d = parm_defs[p];
    if (std::strncmp(Db_parm_name(p), "parm_", 5) == 0) continue;
    const int32_t n = Db_elem_count(&d);
    for (int32_t e = 0; e < n; ++e) {
      uint8_t* q = Db_elem_ptr(&d, e);
      const uint32_t x = static_cast<uint32_t>(pick(p, e));
      if (d.dtype == DT_STRING) {
        // Characters of the tag range and runs of one character.
        std::snprintf(reinterpret_cast<char*>(q), d.esize, "%c%cN%u%c", 121 + x % 7, 'a', x % 1000,
                      x % 3 ? 'z' : 127);
      } else if (d.dtype == DT_STRUCT) {
        for (int i = 0; i < d.esize; ++i) q[i] = static_cast<uint8_t>(x % 5 ? x + i * 13 : 124);
      } else {
        const int64_t span = static_cast<int64_t>(d.max) - d.min + 1;
        const int32_t v = static_cast<int32_t>(d.min + static_cast<int64_t>(x) % span);
        for (int i = 0; i < d.esize && i < 4; ++i) q[i] = static_cast<uint8_t>(v >> (8 * i));
      }
    }
    if (d.flags_b & FB_HEAP) Db_heap_post(p);
  }
}

class StreamTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Db_fill_all_defaults();
    date_time dt{0, 35, 14, 13, 12, 9, 7, 20};
    Set_pc_clock(&dt);
  }
  void TearDown() override {
    Clock_set_offset_secs(0);
    EngineTest::TearDown();
  }
};
