// The device-specific section: numbered tags naming the parameters that play
// a role for the unit's own functions, and counts a modification may raise.
#include <cstring>

#include "Database/engine/dim_sizes.h"
#include "devices/device_load.h"
#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "devices/tagged_text.h"

namespace {

// A cursor over the section's text. Next hands p to Get_next_token and keeps what comes back, so p
// is null once a read fails and every later Next or Value fails too. The main loop and Read_list
// share one reader, which is how a list's values are consumed before the next tag is looked for.
struct tag_reader {
  const char* p;
  const char* end;
  bool Next(char* out, int max) {
    const char* q = p ? Get_next_token(out, p, end, max) : nullptr;
    p = q;
    return q != nullptr;
  }
  bool Value(int32_t* v) {
    char t[13];
    if (!Next(t, 12)) return false;
    *v = Field_number(t);
    return true;
  }
};

// Stores the low 16 bits of v as word number word of the byte area shared: word 4 covers bytes 8
// and 9. memcpy is used because the area is addressed by bytes and also holds single bytes and a
// list.
void Put_word(device_designations& d, int word, int32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  memcpy(d.shared + 2 * word, &w, 2);
}

// A list: count values follow; keep stores at most room of them. A limited
// list (count = number read) leaves the surplus for the next tag; any other
// list reads and drops the surplus with one view line.
template <class T>
int Read_list(tag_reader& r, int32_t count, T* dst, int room, bool limited, int tag) {
  // Counts what was really stored. It is lower than count when the text ends early or the room is
  // full, and 0 for a zero or negative count, since the loop then never runs.
  int stored = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (i >= room) {
      if (limited) break;
      int32_t v;
      // Printed at the first surplus value, so a long list gives one line and not one per value.
      if (i == room) Device_view_printf("Tag %d: %d values, %d kept\n", tag, count, room);
      if (!r.Value(&v)) break;
      continue;
    }
    int32_t v;
    if (!r.Value(&v)) break;
    dst[i] = static_cast<T>(v);
    stored++;
  }
  return stored;
}

// The count a list keeps: its readers walk that many entries, so never more
// than its storage holds.
uint8_t Kept_count(int32_t given, int room) {
  // With room 8, a given -1 becomes 0, 5 stays 5 and 20 becomes 8, so the cast to a byte sees the
  // limited number.
  return static_cast<uint8_t>(given < 0 ? 0 : given > room ? room : given);
}

}  // namespace

// Walks the section as tag, value, tag, value and stores each value in the slot as it goes.
// Nothing is rolled back: when a count is refused near the end, the tags before it have already
// taken effect. Text that stops in the middle of a tag ends the loop and still returns 0.
int Parse_device_specific(int slot, const char* rs, const char* re, int mode) {
  if (!rs || !re) return PARSE_FAIL;
  // Outside the base parse this marker means the section changes nothing, so the designations stay
  // as they are.
  if (mode != PARSE_BASE && Find_tag_end(rs, re, "<NO_DEVICE_SPECIFIC_MOD>")) return 0;
  // When device_text_end is set it replaces re as the limit for finding both section tags.
  const char* text_end = device_text_end ? device_text_end : re;
  const char* b = Tag_after(rs, text_end, "<DEVICE_SPECIFIC_START>");
  const char* be = Tag_after(rs, text_end, "<DEVICE_SPECIFIC_END>");
  if (!b || !be) return PARSE_FAIL;
  // Moves back from behind the end tag to its first character, so the tag itself is not read as
  // data. Should it come before the start tag, the loop does not run.
  be -= strlen("<DEVICE_SPECIFIC_END>");
  device_desc_slot& s = device_slots[slot];
  device_designations& d = s.designations;
  tag_reader r{b, be};
  char tok[41];
  while (r.p && r.p < be) {
    if (!r.Next(tok, 40)) break;
    // Zeroed so that the copied digits stay terminated. The token's first character is skipped and
    // at most four are taken after it.
    char num[5] = {};
    if (tok[0]) memcpy(num, tok + 1, strnlen(tok + 1, 4));
    const int tag = Field_number(num);
    int32_t v;
    // One value is read for every tag before the tag is examined. An unknown tag thus reaches the
    // default case with its value already consumed, and reading goes on with the next tag.
    if (!r.Value(&v)) break;
    // Narrowed copies for plain fields. List counts and the limit checks below use the full v.
    const auto u16 = static_cast<uint16_t>(v);
    const auto u8 = static_cast<uint8_t>(v);
    if (tag >= 105 && tag <= 120) {
      uint16_t* four[] = {d.case_temp_parm, d.case_status_parm, d.case_cutin_parm,
                          d.case_cutout_parm};
      // The quotient picks the array and the remainder its entry: tag 110 gives 5 / 4 = 1 and 5 %
      // 4 = 1, which is case_status_parm[1].
      four[(tag - 105) / 4][(tag - 105) % 4] = u16;
    } else if (tag >= 125 && tag <= 136) {
      dev_u16_list30* lists[] = {d.case_alarm_list, d.temp_alarm_hi_list, d.temp_alarm_lo_list};
      // Same split over three groups of four lists: tag 130 is temp_alarm_hi_list[1]. Here v is
      // the number of values that follow.
      dev_u16_list30& l = lists[(tag - 125) / 4][(tag - 125) % 4];
      l.count = Kept_count(v, DEV_QUILL_LIST);
      Read_list(r, v, l.v, DEV_QUILL_LIST, false, tag);
    } else if (tag >= 144 && tag <= 148) {
      uint16_t* st[] = {&d.status_nsb_parm, &d.status_fan_parm, &d.status_ash_parm,
                        &d.status_light_parm, &d.status_door_parm};
      *st[tag - 144] = u16;
    } else if (tag >= 149 && tag <= 164) {
      uint16_t* four[] = {d.max_defrost_parm, d.case_setpoint_parm, d.case_diff_parm,
                          d.reg_status_parm};
      // Tag 157 gives 8 / 4 = 2 and 8 % 4 = 0, which is case_diff_parm[0].
      four[(tag - 149) / 4][(tag - 149) % 4] = u16;
    } else if (tag >= 300 && tag <= 310) {
      // The words do not follow the tag order: tags 304 to 309 go to words 5 to 10, and tag 310
      // fills word 4.
      static const int word[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 4};
      Put_word(d, word[tag - 300], v);
    } else if (tag >= 400 && tag <= 405) {
      // The same area under other tags, again with word 4 last: 404 goes to word 5 and 405 to word
      // 4.
      static const int word[] = {0, 1, 2, 3, 5, 4};
      Put_word(d, word[tag - 400], v);
    } else if (tag >= 406 && tag <= 409) {
      // Bytes 12 to 15 are also words 6 and 7, which tags 305 and 306 write. If a file has both,
      // the later one stands.
      d.shared[12 + tag - 406] = u8;
    } else {
      switch (tag) {
        case 0: s.main_switch_parm = u16; break;
        case 1: Read_list(r, v, s.poll_index, 50, false, tag); break;
        case 2:
          s.quill_alarm_list.count = Kept_count(v, DEV_QUILL_LIST);
          Read_list(r, v, s.quill_alarm_list.v, DEV_QUILL_LIST, false, tag);
          break;
        case 3:
          // For the limited lists of tags 3 to 8 the count kept is the number stored, so entries
          // the text did not supply are not counted.
          s.summary_set_count = static_cast<uint8_t>(Read_list(r, v, s.summary_set, 48, true, tag));
          break;
        case 4:
          s.summary_msr_count = static_cast<uint8_t>(Read_list(r, v, s.summary_msr, 48, true, tag));
          break;
        case 5:
          s.oi_bdpt.count = static_cast<uint8_t>(Read_list(r, v, s.oi_bdpt.v, 8, true, tag));
          break;
        case 6:
          s.si_bdpt.count = static_cast<uint8_t>(Read_list(r, v, s.si_bdpt.v, 8, true, tag));
          break;
        case 7:
          s.ro_bdpt.count = static_cast<uint8_t>(Read_list(r, v, s.ro_bdpt.v, 8, true, tag));
          break;
        case 8:
          s.vo_bdpt_count = static_cast<uint8_t>(Read_list(r, v, s.vo_bdpt, 4, true, tag));
          break;
        case 9: Read_list(r, v, s.poll_period, 50, false, tag); break;
        case 10: Read_list(r, v, s.poll_priority, 52, false, tag); break;
        case 11: s.service_pin_value = u8; break;
        case 12: s.heartbeat_parm = u16; break;
        case 101: Put_word(d, 0, v > 4 ? 4 : v); break;
        case 102: Put_word(d, 1, v); break;
        case 103:
          // The limited count goes to word 2, bytes 4 and 5, and the items start at byte 6 right
          // behind it. They use the same bytes as word 3 and up.
          Put_word(d, 2, Kept_count(v, DEV_LIST_ITEMS));
          Read_list(r, v, d.shared + 6, DEV_LIST_ITEMS, false, tag);
          break;
        case 104: d.status_char_list = u8; break;
        case 121: d.defrost_off_parm = u16; break;
        case 122: d.dewpoint_parm = u16; break;
        case 137: d.defrost_parm = u16; break;
        case 138: d.nightsb_parm = u16; break;
        case 139: d.inject_on_parm = u16; break;
        case 140: d.light_parm = u16; break;
        case 141: d.defrost_relays_parm = u16; break;
        case 142: d.defrost_start_parm = u16; break;
        case 143: d.defrost_hold_parm = u16; break;
        case 165: d.clean_ctrl_parm = u16; break;
        case 166: d.clean_mode_parm = u16; break;
        case 167: d.reg_state_list = u8; break;
        case 168: d.mlc_target_type = u8; break;
        case 169: {
          d.eev_type[0] = u16;
          // This tag has two values. The first was read as v; without a second one, eev_type[1]
          // keeps its former content.
          int32_t w;
          if (r.Value(&w)) d.eev_type[1] = static_cast<uint16_t>(w);
          break;
        }
        case 170: d.demand_defrost_parm = u16; break;
        case 171: d.wr_target_type = u8; break;
        case 172: d.alarm_set_type = u8; break;
        // Bytes 22 and 23 lie just behind word 10, which ends at byte 21.
        case 311: d.shared[22] = u8; break;
        case 312: d.shared[23] = u8; break;
        case 1000:
          // Checked on the full value before it is narrowed: 65537 would otherwise be stored as 1.
          // The same holds for the two counts below.
          if (v < 0 || v > DEV_PARMS)
            return Section_limit_fail("new parameter count", v, DEV_PARMS);
          s.param_count = u16;
          break;
        case 1001:
          if (v < 0 || v > DEV_ALARMS) return Section_limit_fail("new alarm count", v, DEV_ALARMS);
          s.alarm_count = u16;
          break;
        case 1002:
          if (v < 0 || v > DIM_GROUP) return Section_limit_fail("new group count", v, DIM_GROUP);
          s.group_count = u16;
          break;
        default: break;
      }
    }
  }
  return 0;
}
