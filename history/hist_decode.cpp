// The page decoder (see hist.h). Pages also come from other units, so every
// read is bounded by the 512 sample bytes.
#include "history/hist.h"
#include "history/hist_bytes.h"

namespace {

// Replays one history page slot by slot to find the value at a given time. Hist_decode_start sets
// a hist_decoder to the page's first value and time, and Hist_decode_until moves it forward one
// interval per stream item until it covers the time asked for. The state survives between calls,
// so rising times cost one pass over the page, while an earlier time starts again from the top.
// Hist_decode_start must run first, because it sets the page pointer, interval and data type.
bool Known_type(int dtype) {
  return (dtype >= HDT_U8 && dtype <= HDT_S32) || dtype == HDT_TENTHS32;
}

// The full value at pos by data type; false when it would cross byte 512.
bool Read_full(hist_decoder* st, int pos) {
  if (!Known_type(st->dtype)) return false;
  const int n = Hist_value_size(st->dtype);
  if (pos + n > HIST_PAGE_DATA) return false;
  const uint32_t u = Be_get(st->data + pos, n);
  // Unsigned 8 and 16 bit types stay zero-extended; other two-byte values are sign-extended, so
  // 0xFFFE gives -2.
  if (st->dtype == HDT_U8 || st->dtype == HDT_U16) st->value = static_cast<int32_t>(u);
  else if (n == 2) st->value = static_cast<int16_t>(u);
  else st->value = static_cast<int32_t>(u);
  st->pos = static_cast<uint16_t>(pos + n);
  return true;
}

// Moving pos to the end stops further reads, and the NONE value makes the next Hist_decode_until
// restart the page.
void Set_none(hist_decoder* st) {
  st->value = HIST_VAL_NONE;
  st->pending = 0;
  st->pos = HIST_PAGE_DATA;
}

}  // namespace

void Hist_decode_start(hist_decoder* st, const uint8_t* page, int rate, int dtype) {
  st->data = page;
  st->head = page + HIST_PAGE_DATA;
  hist_page_head h;
  Hist_head_load(&h, page);
  st->time = static_cast<uint32_t>(h.first_time);
  st->pending = 0;
  st->code_pos = 0;
  // 255 keeps the interval or type already in the state, which the restart in Hist_decode_until
  // relies on.
  if (rate != 255) st->interval = static_cast<uint32_t>(Hist_rate_secs(rate));
  if (dtype != 255) st->dtype = static_cast<uint8_t>(dtype);
  // The first value has no code before it unless its first byte would read as one; 0x80 then moves
  // it to byte 1.
  const uint8_t b = page[0];
  if (b >= 0x81 && b <= 0x83) {
    st->value = b == 0x81 ? HIST_VAL_FAULT : b == 0x82 ? HIST_VAL_UNAVAILABLE : HIST_VAL_CODE5;
    st->pos = 1;
  } else if (!Read_full(st, b == 0x80 ? 1 : 0)) {
    Set_none(st);
  }
}

int32_t Hist_decode_until(uint32_t t, hist_decoder* st) {
  hist_page_head h;
  Hist_head_load(&h, st->data);
  const uint32_t last = static_cast<uint32_t>(h.last_time);
  if (h.last_time == 0 || t < static_cast<uint32_t>(h.first_time) || st->interval == 0)
    return st->value = HIST_VAL_NONE;
  if (t < st->time || st->value == HIST_VAL_NONE) Hist_decode_start(st, st->data, 255, 255);
  const uint32_t iv = st->interval;
  for (;;) {
    // The 64-bit sum cannot wrap for times near the top of 32 bits.
    if (uint64_t{t} < uint64_t{st->time} + iv) break;
    if (st->pending > 0) {
      // Whole slots left up to t: time 1000, interval 60 and t 1190 give 130 / 60 + 1 = 3, so a
      // long run is skipped in one step.
      const uint32_t steps = (t - iv - st->time) / iv + 1;
      const uint32_t k = st->pending < steps ? st->pending : steps;
      st->time += k * iv;
      st->pending -= k;
      continue;
    }
    st->time += iv;
    // The slot after the page's last sample reads as a fault, not as the last value held on.
    if (last < t && last < st->time) return st->value = HIST_VAL_FAULT;
    if (st->pos >= HIST_PAGE_DATA) {
      Set_none(st);
      break;
    }
    const uint16_t at = st->pos;
    const uint8_t b = st->data[st->pos++];
    if (b >= 0x7D && b <= 0x7F) {
      const int n = b == 0x7D ? 1 : b == 0x7E ? 2 : 4;
      if (st->pos + n > HIST_PAGE_DATA) {
        Set_none(st);
        break;
      }
      const uint32_t count = Be_get(st->data + st->pos, n);
      st->pos = static_cast<uint16_t>(st->pos + n);
      st->code_pos = at;
      // 0x7D 5 covers this slot and leaves 4 pending; a count of 0 acts as 1.
      st->pending = count > 0 ? count - 1 : 0;  // the code itself covers one slot
    } else if (b == 0x80) {
      if (!Read_full(st, st->pos)) {
        Set_none(st);
        break;
      }
    } else if (b >= 0x81 && b <= 0x83) {
      st->value = b == 0x81 ? HIST_VAL_FAULT : b == 0x82 ? HIST_VAL_UNAVAILABLE : HIST_VAL_CODE5;
    } else {
      // The byte is a signed step: 0xFE lowers the value by 2, and 0x00 repeats it, markers
      // included. Unsigned addition wraps without undefined behaviour.
      st->value = static_cast<int32_t>(static_cast<uint32_t>(st->value) +
                                       static_cast<uint32_t>(static_cast<int8_t>(b)));
    }
  }
  return st->value;
}
