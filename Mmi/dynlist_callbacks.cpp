// Dynamic-list callbacks: the board points, sensors, relays and names a
// field can choose among at run time, and the circuit selection dialog.
// Each is called with DYNLIST_SETUP to build the list, DYNLIST_LINES to write
// the shown lines, or a key.
#include <cstdio>
#include <cstring>

#include "Database/bp_addr.h"
#include "Database/db.h"
#include "Database/dict.h"
#include "Database/dimkinds.h"
#include "Database/pnums.h"
#include "Mmi/cur_dim.h"
#include "Mmi/dynlist_callbacks.h"
#include "Mmi/edit_list.h"
#include "Mmi/fld_edit.h"
#include "Mmi/fld_value.h"
#include "Mmi/keys.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/mmi_task.h"
#include "Mmi/moi.h"
#include "Mmi/popup_list.h"
#include "Mmi/refresh.h"
#include "slib/phrase.h"

// Supplies the entries and texts of lists whose choices depend on the configuration. Setup fills
// dynlist_vals, dynlist_count and dynlist_width; the lines phase puts the selected value into
// edit_val_buf and has Write_lines make the texts. Setup has to come first, as the lines phase
// relies on the values and, for board points, on bp_list and bp_type. These are shared globals, so
// they describe one list at a time. Only the board point and lighting lists act on keys, through
// Clear_key.
char selpop_title[41];
char selpop_choice[41];

namespace {

// Lies outside the bptype_defs indexes 0 to 3 that Build_bp_list sets, so Bp_line must test for it
// before using bp_type as an index.
constexpr int TYPE_DEWPOINT = 255;
constexpr int LINE = 41;

// Writes each shown line from its item, and the selected one into the edit.
template <class F>
void Write_lines(F&& line_of) {
  // The item array maps a shown line to its list index, so the texts follow the list as it
  // scrolls.
  for (int i = 0; i < popup_list.count && i < POPUP_LINES; i++)
    line_of(popup_list.item[i], popup_list.text[i]);
  // The selected item need not be among the shown lines, so its text is made separately.
  char sel[LINE];
  line_of(dynlist_sel, sel);
  std::memcpy(edit_val_buf.text, sel, sizeof sel);
}

// A value no longer on offer selects entry 0; if it occurs twice the last one wins.
void Select_value(int32_t current) {
  dynlist_sel = 0;
  for (int i = 0; i < dynlist_count; i++)
    if (dynlist_vals[i] == current) dynlist_sel = i;
}

// '0' and Delete choose entry 0; with no edit running it is stored at once.
bool Clear_key(int key, int phrase) {
  if (key != '0' && key != KEY_DEL) return false;
  // During an edit only the selection moves; the value follows in the next lines phase, which
  // reads dynlist_sel.
  dynlist_sel = 0;
  if (!edit_mode) {
    edit_val_buf.value = dynlist_vals[0];
    std::snprintf(edit_val_buf.text, sizeof edit_val_buf.text, "%s", Get_phrase(phrase));
    // Turns the key into Enter once value and text are both in place, so whatever handles the key
    // next finds them complete.
    key_pressed = KEY_ENTER;
  }
  return true;
}

// Caps the width at 40 so that the text and its end fit the LINE-sized buffers.
void Cut(char* dst, const char* src, int width) {
  Cut_text_cells(dst, src, width < LINE - 1 ? width : LINE - 1);
}

// The board points a field offers, by its bnum; their point type.
uint8_t bp_list[256];
// An index into bptype_defs or TYPE_DEWPOINT; Bp_line needs the one that belongs to the current
// bp_list.
int bp_type = 2;

// Element 0 of bp_list is the count and the points follow from element 1. Fields without a case of
// their own are offered points of type 2.
void Build_bp_list(const v_fld* f) {
  bp_list[0] = 0;
  bp_type = 2;
  auto values = [](int32_t pnum, int n, auto read) {
    int k = 0;
    // Zero elements are left out and the rest close up: 5, 0, 7 become {2, 5, 7}. The limit of 255
    // keeps the count in its byte and k inside the array.
    for (int i = 1; i <= n && k < 255; i++) {
      const int v = read(pnum, i);
      if (v) bp_list[++k] = static_cast<uint8_t>(v);
    }
    bp_list[0] = static_cast<uint8_t>(k);
  };
  switch (f->bnum) {
    case 6814:
      bp_type = 0;
      Db_getbp(bp_list, 0, "");
      break;
    case 3905:
      bp_type = 0;
      values(hvac_mntr_phloss_real_point, Db_getval(hvac_num_phase_loss_monitors),
             [](int32_t p, int i) { return static_cast<int>(Db_getval(p, i)); });
      break;
    case 1339:
      bp_type = 0;
      Db_getbp(bp_list, 0, "MS");
      break;
    case 3251:
      values(rfsg_sctn_psi, 5, [](int32_t p, int i) { return static_cast<int>(Db_getval(p, i)); });
      break;
    case 9999: {
      // The row's point type decides the list: 1 to 4 become types 0 to 3, and 5 offers two
      // dewpoint sources that are not board points. Another value leaves the list empty, with only
      // "not configured" to choose.
      const int t = Db_getval(mis_ucs_point_type, Fld_row());
      if (t >= 1 && t <= 4) {
        bp_type = t == 1 ? 0 : t == 2 ? 1 : t == 3 ? 2 : 3;
        Db_getbp(bp_list, bp_type, "");
      } else if (t == 5) {
        bp_type = TYPE_DEWPOINT;
        bp_list[0] = 2;
        bp_list[1] = 1;
        bp_list[2] = 2;
      }
      break;
    }
    default: Db_getbp(bp_list, 2, ""); break;
  }
}

// The item is a position in bp_list, not a point number; 0 and positions past the count read as
// not configured.
void Bp_line(const v_fld* f, int item, char* out) {
  const bool wide = f->width >= 22;
  char t[96];
  if (item <= 0 || item > bp_list[0]) {
    // Seven blanks match the six-cell address and its space below, so this text lines up with the
    // names.
    if (wide) std::snprintf(t, sizeof t, "%*c%s", 7, ' ', Get_phrase(FPH_Not_configured));
    else std::snprintf(t, sizeof t, "%s", Get_phrase(FPH_Not_configured));
  } else if (bp_type == TYPE_DEWPOINT) {
    const int v = bp_list[item];
    std::snprintf(t, sizeof t, "%s",
                  Get_phrase(v == 1   ? FPH_Global_Dewpoint
                             : v == 2 ? FPH_Circuit_Dewpoint
                                      : FPH_Error_1210));
  } else {
    const int bp = bp_list[item];
    char name[40] = "";
    Db_gets(name, bptype_defs[bp_type].pnum[3], IDX_BPINDEX, bp);
    if (wide) {
      bp_addr a{};
      Db_bp_from_bpidx(&a, bp_type, bp);
      std::snprintf(t, sizeof t, "%-6.6s %s", Db_bp_text(&a), name);
    } else {
      std::snprintf(t, sizeof t, "%s", name);
    }
  }
  Cut(out, t, dynlist_width);
}

int32_t Ctx(int32_t pnum) { return Db_getval(pnum, IDX_CTX, cur_dim); }

// The name of the analog point a mapping parameter's element maps.
void Point_name(char* out, int32_t map, int32_t i1, int32_t i2 = 1) {
  // An element of 0 maps no point and gives an empty name.
  const int bp = Db_getval(map, i1, i2);
  char name[40] = "";
  if (bp) Db_gets(name, anlg_name, IDX_BPINDEX, bp);
  std::snprintf(out, LINE, "%s", name);
}

// Zone z, relay j of a lighting list entry (value z * 8 + j).
void Lite_line(int32_t value, char* out) {
  if (value == 0) {
    std::snprintf(out, LINE, "%s", Get_phrase(FPH_Not_configured));
    return;
  }
  // Value 19 is zone 2, relay 3, shown with the letter c. Relays must stay within 1 to 7, since an
  // 8 would count as the next zone.
  const int z = value / 8, j = value % 8;
  char name[24] = "";
  const int type = Db_getval(lite_zone_name_type, z);
  // A zone of the user-defined type shows its entered name, any other the phrase for its type.
  const bool edited = Get_list_phrase_id(LIS_LIGHTING_ZONE, type) == FPH_User_Def_;
  if (edited) Db_gets(name, lite_zone_edited_name, z);
  else std::snprintf(name, sizeof name, "%s", Get_list_phrase(LIS_LIGHTING_ZONE, type));
  char t[64];
  // A relay letter is added only where the zone has several relays; a standard name then also gets
  // the zone number, as in "2c".
  if (Db_getval(lite_num_of_relays, z) > 1) {
    if (edited) std::snprintf(t, sizeof t, "%s %c", name, 'a' + j - 1);
    else std::snprintf(t, sizeof t, "%s %d%c", name, z, 'a' + j - 1);
  } else {
    std::snprintf(t, sizeof t, "%s", name);
  }
  Cut_text_cells(out, t, 15);
}

// The link counts connections from 0 and the parameters from 1; without a link connection 1 is
// used.
int Dir_connection() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

}  // namespace

void Bdpt_list_callback(int phase) {
  const v_fld* f = global_v_fld;
  if (!f) return;
  if (phase == DYNLIST_SETUP) {
    Build_bp_list(f);
    dynlist_width = f->width;
    // One more than the points found, for entry 0, "not configured".
    dynlist_count = bp_list[0] + 1;
    dynlist_vals[0] = 0;
    for (int i = 1; i < dynlist_count; i++) dynlist_vals[i] = bp_list[i];
    Select_value(edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_vals[dynlist_sel];
    Write_lines([f](int item, char* out) { Bp_line(f, item, out); });
  } else {
    Clear_key(phase, FPH_Not_configured);
  }
}

void Despht_list_callback(int phase) {
  static const int32_t maps[3] = {rfsg_despht_in, rfsg_despht_out, rfsg_current_sctn_temp};
  const v_fld* f = global_v_fld;
  if (phase == DYNLIST_SETUP) {
    dynlist_width = f ? f->width : 20;
    // The third sensor is offered only where its monitoring is enabled. All three values are
    // filled in regardless, but Select_value looks no further than the count, so a stored 2 then
    // selects entry 0.
    dynlist_count = Ctx(rfsg_mntr_sctn_temp_enabl) ? 3 : 2;
    for (int i = 0; i < 3; i++) dynlist_vals[i] = i;
    Select_value(edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_sel;
    Write_lines([](int item, char* out) {
      if (item >= 0 && item < 3) Point_name(out, maps[item], cur_dim[DK_SG]);
      else out[0] = '\0';
    });
  }
}

void Lite_list_callback(int phase) {
  const v_fld* f = global_v_fld;
  if (!f) return;
  if (phase == DYNLIST_SETUP) {
    const int32_t arg = Db_getval(list_arg2, 1);
    const int32_t pnum = arg == 7 ? lite_powerlink_zone : lite_cutler_zone;
    // The current choice comes from the database here, not from the edit buffer as in the other
    // lists.
    const int32_t current = Db_getval(pnum, IDX_CTX_NTH, cur_dim, Fld_row());
    // Argument 7 lists zones of type 0 and 14 those of type 2. Any other argument gives -1, which
    // keeps the loop from running and leaves entry 0 alone.
    const int want = arg == 7 ? 0 : arg == 14 ? 2 : -1;
    dynlist_width = f->width;
    int n = 0;
    dynlist_vals[n++] = 0;
    const int zones = Db_getval(lite_num_of_zones);
    for (int z = 1; z <= zones && want >= 0; z++) {
      if (Db_getval(lite_zone_type, z) != want) continue;
      const int relays = Db_getval(lite_num_of_relays, z);
      // Stops at relay 7 because the value z * 8 + j has room for no more.
      for (int j = 1; j <= relays && j < 8 && n < DYNLIST_MAX; j++) dynlist_vals[n++] = z * 8 + j;
    }
    dynlist_count = n;
    Select_value(current);
  } else if (phase == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_vals[dynlist_sel];
    Write_lines([](int item, char* out) {
      Lite_line(item >= 0 && item < dynlist_count ? dynlist_vals[item] : 0, out);
    });
  } else {
    Clear_key(phase, FPH_Not_configured);
  }
}

void Humidity_list_callback(int phase) {
  const v_fld* f = global_v_fld;
  if (!f) return;
  // Read in every phase, since the lines phase needs the humidity count to tell where the dewpoint
  // sensors begin.
  const int humi = Db_getval(hvac_num_humi_sensors), dept = Db_getval(hvac_num_dept_sensors);
  if (phase == DYNLIST_SETUP) {
    dynlist_width = f->width;
    // The field's pnum serves as the list's kind: 1 for inside sensors, 2 for outside ones.
    if (f->pnum == 1) dynlist_count = humi + dept + 1;
    else if (f->pnum == 2)
      dynlist_count =
          (Ctx(hvdh_mntr_outside_dewpoint) ? 1 : 0) + (Ctx(hvdh_mntr_outside_humidity) ? 1 : 0) + 1;
    else dynlist_count = 0;
    if (dynlist_count > DYNLIST_MAX) dynlist_count = DYNLIST_MAX;
    for (int i = 0; i < dynlist_count; i++) dynlist_vals[i] = i;
    Select_value(edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_sel;
    const int pnum = f->pnum;
    Write_lines([=](int item, char* out) {
      if (item <= 0) std::snprintf(out, LINE, "%s", Get_phrase(FPH_None));
      else if (pnum == 1 && item <= humi) Point_name(out, glob_inside_humidity, item);
      else if (pnum == 1) Point_name(out, glob_dewpoint_sensor, item - humi);
      else Point_name(out, item == 1 ? hvdh_outside_dewpoint : hvdh_outside_humidity, 1);
    });
  }
}

void Dir_result_callback(int phase) {
  const v_fld* f = global_v_fld;
  if (!f) return;
  const int conn = Dir_connection();
  if (phase == DYNLIST_SETUP) {
    dynlist_width = f->width;
    int n = Db_getval(octl_dir_result_num, conn);
    // Leaves room for entry 0, "none", in front of the results.
    if (n > DYNLIST_MAX - 1) n = DYNLIST_MAX - 1;
    dynlist_count = n + 1;
    for (int i = 0; i < dynlist_count; i++) dynlist_vals[i] = i;
    Select_value(edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_sel;
    Write_lines([conn](int item, char* out) {
      if (item <= 0) std::snprintf(out, LINE, "%s", Get_phrase(FPH_None));
      else Db_gets(out, octl_dir_result, item, conn);
    });
  }
}

// Entry i stands for circuit i + 1. The dialog phase also sets the title and selects the current
// circuit; setup leaves the selection as it is.
void Select_circuit_item(int phase) {
  const int n = Db_getval(rfct_num_of_circuits, IDX_CTX, cur_dim);
  auto name = [](int ct, char* out) {
    char t[24] = "";
    Db_gets(t, rfct_name, cur_dim[DK_SG], ct);
    std::snprintf(out, LINE, "%s", t);
  };
  if (phase == DYNLIST_DIALOG) {
    std::snprintf(selpop_title, sizeof selpop_title, "%s", Get_phrase(FPH_Circuit));
    Set_selpop_widths(15);
    // At least one entry stays even without circuits, so index 0 remains valid.
    dynlist_count = n > 0 ? n : 1;
    for (int i = 0; i < dynlist_count && i < DYNLIST_MAX; i++) dynlist_vals[i] = i + 1;
    dynlist_sel = cur_dim[DK_CT] >= 1 && cur_dim[DK_CT] <= n ? cur_dim[DK_CT] - 1 : 0;
    name(dynlist_sel + 1, selpop_choice);
  } else if (phase == DYNLIST_SETUP) {
    dynlist_count = n > 0 ? n : 1;
    dynlist_width = 15;
    for (int i = 0; i < dynlist_count && i < DYNLIST_MAX; i++) dynlist_vals[i] = i + 1;
  } else if (phase == DYNLIST_LINES) {
    edit_val_buf.value = dynlist_vals[dynlist_sel];
    Write_lines([&](int item, char* out) { name(item + 1, out); });
    // Keeps the dialog's choice text in step with the selection as it moves.
    std::snprintf(selpop_choice, sizeof selpop_choice, "%s", edit_val_buf.text);
  }
}
