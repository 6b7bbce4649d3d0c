// The block writer's and reader's run-at-a-time loops against a plain
// element-by-element writer kept here: a whole save of a configured image
// must be the same bytes (peers and stored files read them), whatever the
// block length, and a load of them must give back every value.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Database/engine/structs.h"
#include "Database/image/db_files.h"
#include "Database/image/db_stream_int.h"
#include "image_fixture.h"
#include "stream_fixture.h"

namespace {

// One value, one element at a time, straight into a vector.
class Plain_writer {
 public:
  // Per parameter written: its pnum and every element as an object-mode load
  // hands it over (numbers as 1 or 4 bytes, texts up to their NUL).
  std::vector<std::pair<int32_t, bytes>> values;

  bytes Save_all() {
    out_.clear();
    values.clear();
    int32_t count = 0;
    for (int32_t p = 0; p < parm_count && p < STREAM_MAX_ROWS; ++p) count += !Image_row_empty(p);
    date_time now;
    Get_pc_clock(&now);
    const int32_t code = 300000 + DB_VERSION;
    for (int b : std::initializer_list<int>{
             static_cast<int>(Image_scheme()), SAVE_ALL, count >> 8, count & 255, code >> 24,
             (code >> 16) & 255, (code >> 8) & 255, code & 255, static_cast<int>(now.month),
             static_cast<int>(now.day), static_cast<int>(now.year), static_cast<int>(now.hour),
             static_cast<int>(now.minute)})
      Byte(b);
    for (int32_t p = 0; p < parm_count && p < STREAM_MAX_ROWS; ++p) {
      stream_src src;
      if (Image_row_empty(p) || !Image_source(p, p, &src)) continue;
      Parameter(p, src);
    }
    Byte(0);
    Byte(0);
    return out_;
  }

 private:
  void Byte(int b) { out_.push_back(static_cast<uint8_t>(b)); }
  void Value(uint32_t x, int w) {
    uint8_t buf[8];
    const int32_t n = Put_value_at(buf, 0, &width_, x, w);
    out_.insert(out_.end(), buf, buf + n);
  }
  void Count(int once, int one, int two, uint32_t n) {
    if (n == 1) {
      Byte(once);
    } else if (n <= 255) {
      Byte(one);
      Byte(static_cast<int>(n));
    } else if (n <= 65535) {
      if ((n >> 8) == static_cast<uint32_t>(two) && (n & 255) == 0 && total_ > 65535) {
        Count(once, one, two, n - 1);
        Byte(once);
        return;
      }
      Byte(two);
      Byte(static_cast<int>(n >> 8));
      Byte(static_cast<int>(n & 255));
    } else {
      Byte(two);
      Byte(two);
      for (int i = 3; i >= 0; --i) Byte(static_cast<int>((n >> (8 * i)) & 255));
    }
  }
  void Flush() {
    if (run_) Count(TAG_ONCE, TAG_RUN1, TAG_RUN2, run_);
    run_ = 0;
  }
  void Raw(uint32_t v) {
    if (v == static_cast<uint32_t>(prev_)) {
      ++run_;
      return;
    }
    Flush();
    prev_ = static_cast<int32_t>(v);
    Value(v, Raw_width(v));
  }
  void Delta(int32_t v) {
    if (v == prev_) {
      ++run_;
      return;
    }
    Flush();
    const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(v) - static_cast<uint32_t>(prev_));
    prev_ = v;
    Value(static_cast<uint32_t>(d), Delta_width(d));
  }
  int Dimension_code(const int32_t b[3], int ndims) {
    uint16_t t[3] = {0, 0, 0};
    for (int i = 0; i < ndims; ++i) t[i] = static_cast<uint16_t>(b[i]);
    const int cmp = ndims < 3 ? ndims + 1 : 3;
    int k = 0;
    while (k < cache_n_ && std::memcmp(cache_[k], t, cmp * sizeof(uint16_t)) != 0) ++k;
    const bool hit = k < cache_n_;
    if (!hit) {
      k = cache_n_ < STREAM_CACHE_SIZE ? cache_n_++ : STREAM_CACHE_SIZE - 1;
      std::memcpy(cache_[k], t, sizeof t);
    }
    uint16_t e[3];
    std::memcpy(e, cache_[k], sizeof e);
    std::memmove(cache_[1], cache_[0], k * sizeof cache_[0]);
    std::memcpy(cache_[0], e, sizeof e);
    return hit ? 4 + k : ndims;
  }
  void Parameter(int32_t p, const stream_src& src) {
    const parm_def& d = parm_defs[p];
    uint8_t dflt[STREAM_MAX_ELEM + 1];
    Stream_default_element(p, dflt);
    int32_t b[3] = {1, 1, 1};
    int ndims = 0;
    const bool plain = !src.empty && (src.value || src.row_table);
    if (plain) {
      ndims = src.ndims;
      for (int i = 0; i < 3; ++i) b[i] = src.bounds[i];
    }
    total_ = b[0] * b[1] * b[2];
    const int es = src.esize, dt = src.dtype;
    auto element = [&](int32_t e) -> const uint8_t* {
      if (!plain) return dflt;
      if (!src.row_table) return src.value + static_cast<size_t>(e) * es;
      const uint32_t loc = static_cast<uint32_t>(Le_get(src.row_table + 4 * (e / b[1]), 4, false));
      const uint8_t* row = loc ? Image_at(loc, static_cast<uint32_t>(b[1] * es)) : nullptr;
      return row ? row + static_cast<size_t>(e % b[1]) * es : dflt;
    };
    const int32_t diff = d.pnum - prev_pnum_;
    const int coding = diff == 1 ? 1 : diff == 2 ? 2 : diff >= 3 && diff <= 255 ? 0 : 3;
    const int cls = dt == DT_U8                          ? 0
                    : dt == DT_TENTHS                    ? 2
                    : dt == DT_STRING || dt == DT_STRUCT ? 3
                                                         : 1;
    const int dim = ndims == 0 ? 0 : Dimension_code(b, ndims);
    Byte(coding << 6 | cls << 4 | dim);
    values.emplace_back(d.pnum, bytes{});
    bytes& seen = values.back().second;
    if (coding == 0) Byte(diff);
    if (coding == 3) {
      Byte(d.pnum >> 8);
      Byte(d.pnum & 255);
    }
    prev_pnum_ = d.pnum;
    width_ = 1;
    if (dim < 4)
      for (int i = ndims - 1; i >= 0; --i) Raw(static_cast<uint32_t>(b[i]));
    if (dt == DT_STRING) {
      Raw(static_cast<uint32_t>(es));
    } else if (dt == DT_STRUCT) {
      Raw(0);
      Raw(static_cast<uint32_t>(es));
    }
    width_ = 1;
    Flush();
    prev_ = 0;
    if (dt != DT_STRING && dt != DT_STRUCT) {
      for (int32_t e = 0; e < total_; ++e) {
        const uint8_t* q = element(e);
        const int32_t v = dt == DT_U8    ? *q
                          : dt == DT_U16 ? Le_get(q, 2, false)
                          : dt == DT_S16 ? Le_get(q, 2, true)
                                         : Le_get(q, es < 4 ? es : 4, true);
        if (dt == DT_U8) Raw(static_cast<uint32_t>(v));
        else Delta(v);
        for (int i = 0; i < (dt == DT_U8 ? 1 : 4); ++i)
          seen.push_back(static_cast<uint8_t>(v >> (8 * i)));
      }
      Flush();
      return;
    }
    uint32_t elem_run = 0;
    for (int32_t e = 0; e < total_; ++e) {
      uint8_t now[64] = {};
      int len = es;
      if (dt == DT_STRING) {
        len = static_cast<int>(strnlen(reinterpret_cast<const char*>(element(e)), es - 1));
        std::memcpy(now, element(e), static_cast<size_t>(len));
        seen.insert(seen.end(), now, now + es);
      } else {
        std::memcpy(now, element(e), static_cast<size_t>(es));
        seen.insert(seen.end(), now, now + es);
        Db_swap_struct(now, Db_struct_of(d.pnum), es);
      }
      // The previous element is kept across parameters and compared over
      // this element's own bytes only (a text up to and with its NUL): a
      // record repeating the head of a longer one of the parameter before
      // is a repeat.
      const size_t cmp = dt == DT_STRING ? static_cast<size_t>(len) + 1 : static_cast<size_t>(es);
      if (std::memcmp(now, prev_elem_, cmp) == 0) {
        ++elem_run;
        continue;
      }
      if (elem_run) Count(TAG_EONCE, TAG_EREP1, TAG_EREP2, elem_run);
      elem_run = 0;
      std::memcpy(prev_elem_, now, cmp);
      for (int k = 0; k < len; ++k) Raw(now[k]);
      Flush();
      if (dt == DT_STRING && len < es - 1) Byte(0);
    }
    if (elem_run) Count(TAG_EONCE, TAG_EREP1, TAG_EREP2, elem_run);
  }

  bytes out_;
  int32_t prev_ = 0, width_ = 1, prev_pnum_ = 999, total_ = 1;
  uint32_t run_ = 0;
  uint16_t cache_[STREAM_CACHE_SIZE][3] = {};
  int cache_n_ = 0;
  uint8_t prev_elem_[64] = {};
};

// Every parameter of a stream as an object-mode load hands it over; empty
// when the load fails.
std::vector<std::pair<int32_t, bytes>> Decode(const bytes& data, int32_t length) {
  static db_stream s;
  static std::vector<uint8_t> buf(8u << 20);
  std::vector<std::pair<int32_t, bytes>> out;
  stream_object o{};
  o.values = buf.data();
  o.capacity = static_cast<uint32_t>(buf.size());
  if (Db_prepare_to_load(&s, length, LOAD_ALL, &o) != DB_AOK) return out;
  size_t off = 0;
  int32_t n = 0;
  bool need = true, header = true;
  for (;;) {
    if (need) {
      n = static_cast<int32_t>(std::min<size_t>(static_cast<size_t>(length), data.size() - off));
      std::memcpy(Db_stream_block(&s), data.data() + off, static_cast<size_t>(n));
      off += static_cast<size_t>(n);
    }
    const int r = Db_load(&s, n);
    need = r == STREAM_BLOCK;
    if (r == STREAM_OBJECT) {
      if (header) {
        header = false;
        continue;
      }
      int32_t total = 1;
      for (int i = 0; i < o.ndims; ++i) total *= o.bounds[i];
      const size_t size = static_cast<size_t>(total) * (o.dtype == ST_BYTE ? 1 : o.esize);
      out.emplace_back(o.pnum, bytes(buf.begin(), buf.begin() + static_cast<long>(size)));
      continue;
    }
    if (r == STREAM_END) return out;
    if (r != STREAM_BLOCK) return {};
  }
}

class StreamSameBytes : public ImageTest {
 protected:
  void SetUp() override {
    ImageTest::SetUp();
    date_time dt{0, 35, 14, 13, 12, 9, 7, 20};
    Set_pc_clock(&dt);
  }
  void TearDown() override {
    Clock_set_offset_secs(0);
    ImageTest::TearDown();
  }
  // Every value a whole load restores, by parameter name; texts up to their NUL.
  static std::vector<std::string> Homes() {
    std::vector<std::string> out;
    for (int p = 0; p < parm_count; ++p) {
      const parm_def& d = parm_defs[p];
      if (d.pnum == parm_addr || (d.pnum > parm_number && d.pnum <= parm_dbfcache)) continue;
      const char* v = reinterpret_cast<const char*>(Db_elem_ptr(&d, 0));
      const int32_t n = Db_elem_count(&d);
      if (d.dtype != DT_STRING) {
        out.push_back(std::string(Db_parm_name(p)) + ":" +
                      std::string(v, static_cast<size_t>(n) * d.esize));
        continue;
      }
      std::string t = std::string(Db_parm_name(p)) + ":";
      for (int32_t e = 0; e < n; ++e, v += d.esize)
        (t += std::string_view(v, strnlen(v, d.esize))) += '|';
      out.push_back(t);
    }
    return out;
  }
};

int32_t Steps(int32_t p, int32_t e) { return p * 131 + e * 7 + 1; }
// Stretches of one value of lengths 1..300 by parameter, values stepping
// across widths and through the tag range.
int32_t Stretches(int32_t p, int32_t e) {
  static const int32_t kValues[] = {0, 121, 127, 255, 256, 65535, 65536, -1, -129, 126, 70000, 3};
  const int32_t len = 1 + (p * 37) % 300;
  return kValues[(e / len + p) % 12];
}

TEST_F(StreamSameBytes, SaveAndLoadOfAConfiguredImage) {
  std::vector<uint8_t> cleared(Db_snapshot_size());
  Db_snapshot_take(cleared.data());
  for (auto pick : {Steps, Stretches}) {
    Db_snapshot_restore(cleared.data());
    Fill_every_element(pick);
    const std::vector<std::string> want = Homes();
    Plain_writer writer;
    const bytes plain = writer.Save_all();
    ASSERT_GT(plain.size(), 50000u);
    for (int32_t length : {STREAM_MIN_BLOCK, 333, 1000, STREAM_MAX_BLOCK}) {
      const bytes saved = Save_stream(SAVE_ALL, nullptr, length);
      ASSERT_EQ(saved.size(), plain.size()) << length;
      size_t first = 0;
      while (first < saved.size() && saved[first] == plain[first]) ++first;
      ASSERT_EQ(first, saved.size())
          << "block length " << length << ": bytes differ from " << first;
    }
    // Read back, every parameter gives the values written (a load hands
    // over all but the image's own attribute arrays).
    std::vector<std::pair<int32_t, bytes>> written;
    for (const auto& [pnum, v] : writer.values)
      if (pnum != parm_addr && !(pnum > parm_number && pnum <= parm_dbfcache))
        written.emplace_back(pnum, v);
    for (int32_t length : {STREAM_MIN_BLOCK, 1000}) {
      EXPECT_EQ(Check_stream(plain, length), STREAM_END) << length;
      const auto got = Decode(plain, length);
      ASSERT_EQ(got.size(), written.size()) << length;
      for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].first, written[i].first) << length;
        ASSERT_EQ(got[i].second, written[i].second) << length << " " << got[i].first;
      }
    }
    // A whole load stores the same, whatever the block length (a load
    // rebuilds its runtime tables and corrects some rows after it, so the
    // result is the first load's).
    std::vector<std::string> first;
    for (int32_t length : {1000, STREAM_MIN_BLOCK, 4000}) {
      Db_snapshot_restore(cleared.data());
      ASSERT_EQ(Load_stream(plain, LOAD_ALL, length), STREAM_END) << length;
      if (first.empty()) first = Homes();
      else ASSERT_EQ(Homes(), first) << length;
    }
    size_t kept = 0;
    for (size_t i = 0; i < first.size(); ++i) kept += first[i] == want[i];
    EXPECT_GT(kept, first.size() * 9 / 10);
  }
}

}  // namespace
