// Values of the energy meter screens: a meter's name, the meter list lines
// with the accumulated energy, and the summary of the meter history.
#include <cstdio>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "Mmi/core/scr_fn.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/shared/emon_hist_stat.h"
#include "slib/datetime.h"

namespace {

// Finds a meter through its board-point map and shows its name, energy or history. Generic devices
// and energy monitors use different maps and energy parameters, and Generic decides between them
// for each meter. The list getters work out the meter from page and field, while the single name
// uses the current dimension.
constexpr int32_t GENERIC = 5;
constexpr uint32_t SECS_PER_DAY = 86400;

int32_t O() { return edit_state.global_v_fld ? edit_state.global_v_fld->o : 0; }
int32_t List_meter() {
  // With 10 fields a page, field 3 of page 2 is meter 13. The mask keeps the number within 0 to
  // 255.
  return ((screen_state.page_num - 1) * screen_state.flds_per_page + O()) & 0xFF;
}
bool Generic(int32_t m) { return Db_getval(emon_is_an_emon, m) == GENERIC; }

// The node a meter's map names (its board-point index), 0 for none.
int32_t Meter_node(int32_t m) {
  bp_addr a{};
  if (Db_getbpaddr(&a, Generic(m) ? emgn_addr : emon_addr, m) != DB_AOK) return 0;
  return a.bpidx;
}

void Meter_name(char* out, int32_t m) {
  // Emptied first, so a meter without a node gives an empty name rather than an uninitialised
  // buffer.
  out[0] = 0;
  if (const int32_t node = Meter_node(m)) Db_gets(out, octl_name, IDX_BPINDEX, node);
}

// A meter read as a generic device reports its energy as its first value.
float Energy(int32_t m) {
  if (Generic(m)) {
    const int32_t node = Meter_node(m);
    // The device reports tenths, so 1234 becomes 123.4; without a node the energy is 0.
    return node ? static_cast<float>(Db_getval(octl_generic_value, node, 1)) / 10 : 0;
  }
  return Db_getfval(octl_emon_acc_kwh, emon_addr, m);
}

void Show_float(float v) {
  edit_state.fld_val_buf.kind = KIND_FLOAT;
  Set_fld_float(&edit_state.fld_val_buf, v);
}

// The product is 32 bits wide: day 49710 is the last that fits, and later days wrap round.
void Date_of_day(date_time* dt, uint32_t day) { Date_of_secs(dt, day * SECS_PER_DAY); }

void Show_date_time(const date_time* dt, int style) {
  char t[DATE_TEXT_SIZE];
  Format_date_time(t, dt, style, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  Set_fld_text(t);
}

}  // namespace

void Get_EMON_name(int) {
  char t[24];
  Meter_name(t, edit_state.cur_dim[DK_EM]);
  Set_fld_text(t);
}

void Get_EMON_name_list(int) {
  char t[24];
  Meter_name(t, List_meter());
  Set_fld_text(t);
}

void Get_EMON_name_and_status(int) {
  const int32_t m = List_meter();
  char name[24];
  Meter_name(name, m);
  const float e = Energy(m);
  Set_fld_float(&edit_state.fld_val_buf, e);
  Fld_printf("%-12s %10.1f", name, static_cast<double>(e));
}

void Get_Emon_stats(int) {
  const int n = O() & 0xFF;
  // Items 10 to 13 have no statistic of their own: they read item 8 and show one part of its date.
  const uint32_t item = Get_emon_hist_stat(n <= 9 ? n : 8);
  date_time dt{};
  switch (n) {
    case 0: edit_state.fld_val_buf.value = static_cast<int32_t>(item); break;
    case 3:
    case 4:
    case 7: Show_float(static_cast<float>(item) / 10); break;
    case 1:
    case 2:
    case 5:
    case 8:
    case 9:
      Date_of_day(&dt, item);
      Show_date_time(&dt, 81);
      break;
    case 6:
      // The item is minutes since midnight, so 605 becomes 10:05. The rest of dt stays zero.
      dt.hour = static_cast<uint8_t>(item / 60);
      dt.minute = static_cast<uint8_t>(item % 60);
      Show_date_time(&dt, 8);
      break;
    case 10:
    case 11:
    case 12:
    case 13: {
      Date_of_day(&dt, item);
      const int32_t v[] = {dt.month, dt.century * 100 + dt.year, dt.weekday, dt.day};
      // The list follows the item numbers, so n = 12 picks v[2], the weekday.
      edit_state.fld_val_buf.value = v[n - 10];
      break;
    }
    default: break;
  }
}
