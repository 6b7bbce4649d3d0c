// The sample encoder: new pages, deltas, full values, in-place repeat runs,
// missed slots and the cut-back when the clock went back (see hist.h).
#include <cstring>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "history/hist.h"
#include "history/hist_bytes.h"
#include "history/hist_journal.h"

namespace {

// Bytes of a repeat count item: 0x00, 0x7D n, 0x7E hi lo.
int Run_item_size(uint32_t n) { return n == 1 ? 1 : n < 256 ? 2 : 3; }

// One point's page and working state while a sample is coded.
struct enc {
  int i;
  uint8_t* page;
  hist_info s;
  hist_page_head h;

  bool Fits(int n) const { return s.used + n <= HIST_PAGE_DATA; }
  void Byte(uint8_t b) { page[s.used++] = b; }
  void Value(int32_t v, int dtype) {
    const int n = Hist_value_size(dtype);
    Be_put(page + s.used, static_cast<uint32_t>(v), n);
    s.used = static_cast<uint16_t>(s.used + n);
  }
  void Marker(int32_t code) {
    Byte(code == HIST_VAL_CODE5 ? 0x83 : code == HIST_VAL_UNAVAILABLE ? 0x82 : 0x81);
  }
  // A run item of n slots (1..65535).
  void Run(uint32_t n) {
    if (n == 1) {
      Byte(0x00);
    } else if (n < 256) {
      Byte(0x7D);
      Byte(static_cast<uint8_t>(n));
    } else {
      Byte(0x7E);
      Be_put(page + s.used, n, 2);
      s.used = static_cast<uint16_t>(s.used + 2);
    }
  }
  // Size of v as a full value item: its marker, or 0x80 and the value.
  static int Full_size(int32_t v, int dtype) {
    return Hist_is_invalid(v) ? 1 : 1 + Hist_value_size(dtype);
  }
  void Full(int32_t v, int dtype) {
    if (Hist_is_invalid(v)) {
      Marker(v);
    } else {
      Byte(0x80);
      Value(v, dtype);
    }
  }
  // The stream got shorter: bytes past it are zero and the backup restarts
  // no later than its end.
  void Shortened(uint16_t old_used) {
    if (old_used > s.used) std::memset(page + s.used, 0, old_used - s.used);
    if (Hist_dirty_idx(i) > s.used) Hist_set_dirty_idx(i, s.used);
  }
  void Save() {
    Hist_info_store(Hist_info_of(i), s);
    h.last_time = s.last_time;
    Hist_head_store(page, h);
  }
};

// The clock went back: the stream ends at the slot before t again.
void Cut_back(enc& e, int32_t t, int32_t interval, int dtype) {
  const uint16_t old_used = e.s.used;
  const int32_t target = t - interval;
  e.s.last_time = target;
  e.h.last_time = target;
  Hist_head_store(e.page, e.h);
  hist_decoder d{};
  Hist_decode_start(&d, e.page, 255, dtype);
  d.interval = static_cast<uint32_t>(interval);
  e.s.last_value = Hist_decode_until(static_cast<uint32_t>(target), &d);
  if (d.pending > 0 && d.code_pos < HIST_PAGE_DATA) {
    const uint8_t code = e.page[d.code_pos];
    const int n = code == 0x7D ? 1 : code == 0x7E ? 2 : 4;
    const uint32_t count = Be_get(e.page + d.code_pos + 1, n);
    uint32_t k = count - d.pending;
    if (k < 1 || k > 65535) k = 1;
    e.s.used = d.code_pos;
    e.s.repeat = static_cast<uint16_t>(k);
    e.Run(k);
  } else {
    e.s.used = d.pos < HIST_PAGE_DATA ? d.pos : HIST_PAGE_DATA;
    e.s.repeat = 0;
  }
  e.Shortened(old_used);
}

// Missed slots since the last sample, then v as a full value. False when an
// item does not fit (the page is full).
bool Code_gap(enc& e, int64_t missed, int32_t interval, int32_t v, int dtype) {
  if (!e.Fits(1)) return false;
  e.Byte(0x81);
  e.s.last_value = HIST_VAL_FAULT;
  e.s.repeat = 0;
  e.s.last_time += interval;
  for (int64_t m = missed - 1; m > 0; m -= 65535) {
    const uint32_t n = static_cast<uint32_t>(m > 65535 ? 65535 : m);
    if (!e.Fits(Run_item_size(n))) return false;
    e.Run(n);
    e.s.last_time = static_cast<int32_t>(e.s.last_time + int64_t{n} * interval);
  }
  if (!e.Fits(enc::Full_size(v, dtype))) return false;
  e.Full(v, dtype);
  e.s.last_value = v;
  return true;
}

// One more slot of the current value: the run ending the stream grows in
// place. False when the longer item does not fit.
bool Code_repeat(enc& e) {
  uint16_t count = static_cast<uint16_t>(e.s.repeat + 1);
  if (count == 0) count = 1;  // a run of 65535 is full: a new one starts
  if (count == 1) {
    if (!e.Fits(1)) return false;
    e.Byte(0x00);
  } else {
    // Counts 2 and 256 change the item's form and need one byte more.
    if ((count == 2 || count == 256) && !e.Fits(1)) return false;
    const uint16_t old_used = e.s.used;
    e.s.used = static_cast<uint16_t>(e.s.used - (count <= 255 ? 1 : 2));
    e.Shortened(old_used);
    if (count == 2 || count == 256) {
      e.Run(count);
    } else {
      const int n = count < 256 ? 1 : 2;
      Be_put(e.page + e.s.used, count, n);
      e.s.used = static_cast<uint16_t>(e.s.used + n);
    }
  }
  e.s.repeat = count;
  return true;
}

}  // namespace

int Hist_put_bytes(int i, int32_t value, int dtype) {
  uint8_t* page = Hist_page_of(i);
  if (!page) return -1;
  hist_info s;
  Hist_info_load(&s, Hist_info_of(i));
  const int n = Hist_value_size(dtype);
  if (s.used + n > HIST_PAGE_DATA) return -1;
  Be_put(page + s.used, static_cast<uint32_t>(value), n);
  const int first = page[s.used];
  s.used = static_cast<uint16_t>(s.used + n);
  Hist_info_store(Hist_info_of(i), s);
  return first;
}

void Hist_put_invalid(int i, int32_t code) {
  uint8_t* page = Hist_page_of(i);
  if (!page) return;
  hist_info s;
  Hist_info_load(&s, Hist_info_of(i));
  if (s.used >= HIST_PAGE_DATA) return;
  page[s.used++] = code == HIST_VAL_CODE5 ? 0x83 : code == HIST_VAL_UNAVAILABLE ? 0x82 : 0x81;
  Hist_info_store(Hist_info_of(i), s);
}

void Hist_new_page(int i, int32_t value, int dtype, int32_t t, uint16_t older) {
  uint8_t* page = Hist_page_of(i);
  if (!page) return;
  // The battery copy of a fresh page keeps the data type in the repeat field.
  hist_info s{value, static_cast<uint16_t>(dtype), 0, t, t};
  uint8_t rec[HIST_INFO_SIZE];
  Hist_info_store(rec, s);
  Hist_journal_set_point(i + 1, older, rec);
  s.repeat = 0;
  Hist_info_store(Hist_info_of(i), s);
  std::memset(page, 0, HIST_PAGE_SIZE);
  const hist_page_head h{Db_getval(hist_ldp_create_time, i + 1), t, t, static_cast<uint16_t>(i + 1),
                         older};
  Hist_head_store(page, h);
  Hist_set_dirty_idx(i, 0);
  if (Hist_is_invalid(value)) {
    Hist_put_invalid(i, value);
    return;
  }
  if (Hist_put_bytes(i, value, dtype) < 0) return;
  const int8_t first = static_cast<int8_t>(page[0]);
  if (first > 124 || first < -124) {
    // Would read as a code: escape it.
    std::memset(page, 0, 4);
    page[0] = 0x80;
    s.used = 1;
    Hist_info_store(Hist_info_of(i), s);
    Hist_put_bytes(i, value, dtype);
  }
}

void Hist_encode_sample(int i, int32_t t, int32_t v, int rate, int dtype, int32_t dead_band) {
  const int32_t interval = Hist_rate_secs(rate);
  uint8_t* page = Hist_page_of(i);
  if (!page || interval <= 0) return;
  enc e{i, page, {}, {}};
  Hist_info_load(&e.s, Hist_info_of(i));
  Hist_head_load(&e.h, page);
  if (e.h.point != i + 1 || t <= e.h.first_time) {
    Hist_new_page(i, v, dtype, t, static_cast<uint16_t>(Db_getval(hist_sram_previous_page, i + 1)));
    return;
  }
  if (t <= e.s.last_time) Cut_back(e, t, interval, dtype);
  const int64_t missed = (int64_t{t} - e.s.last_time) / interval - 1;
  bool fits;
  if (missed >= 1) {
    fits = Code_gap(e, missed, interval, v, dtype);
  } else {
    // 64 bits: the last value may be an invalid code far below any sample.
    const int64_t diff = int64_t{v} - e.s.last_value;
    const int64_t mag = diff < 0 ? -diff : diff;
    if (diff != 0 && (mag >= dead_band || Hist_is_invalid(v))) {
      const bool delta = mag <= 124 && !Hist_is_invalid(v);
      fits = e.Fits(delta ? 1 : enc::Full_size(v, dtype));
      if (fits) {
        if (delta) e.Byte(static_cast<uint8_t>(diff));
        else e.Full(v, dtype);
        e.s.last_value = v;
        e.s.repeat = 0;
      }
    } else {
      fits = Code_repeat(e);
    }
  }
  if (!fits) {
    // The page is full: the sample starts the next page. What a partly
    // coded gap wrote stays; the page's last time says where it ends.
    e.Save();
    Hist_archive_page(i, t, v, dtype);
    return;
  }
  e.s.last_time = t;
  e.Save();
}
