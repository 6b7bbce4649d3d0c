// Dynamic-list callbacks: the board points, sensors, relays and names a
// field can choose among at run time, and the circuit selection dialog.
// Each is called with DYNLIST_SETUP to build the list, DYNLIST_LINES to write
// the shown lines, or a key.
#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/edit/core_link.h"
#include "Mmi/edit/dynlist_callbacks.h"
#include "Mmi/edit/edit_bdpt.h"
#include "Mmi/edit/edit_list.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msg_show.h"
#include "Mmi/edit/popup_list.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "control/calc/cal_desc.h"
#include "devices/device_slot.h"
#include "slib/phrase.h"
#include "slib/point_types.h"
#include "slib/util.h"

namespace {

// PT_ANY is borrowed as a marker for the dewpoint choice list. Bp_line tests for it before it
// looks up a point name, so the marker does not reach Pt_row.
constexpr point_type TYPE_DEWPOINT = PT_ANY;
// Size of a formatted line with its terminator, so 40 characters of text. The line writers print
// with this limit, so a buffer handed to them must hold at least this much.
constexpr int LINE = 41;

// Writes each shown line from its item, and the selected one into the edit.
template <class F>
void Write_lines(F&& line_of) {
  // The popup holds list positions in item[], not values. The second bound keeps the loop inside
  // the shown lines when count is larger.
  for (int i = 0; i < edit_state.popup_list.count && i < POPUP_LINES; i++)
    line_of(edit_state.popup_list.item[i], edit_state.popup_list.text[i]);
  // The selection can lie outside the shown lines, so its text is formatted again here rather than
  // taken from the popup. The whole buffer is copied, so the edit text must hold LINE bytes.
  char sel[LINE];
  line_of(edit_state.dynlist_sel, sel);
  std::memcpy(edit_state.edit_val_buf.text, sel, sizeof sel);
}

// Turns a stored value into a list position. A value that is not in the list selects entry 0, and
// with duplicates the last match wins.
void Select_value(int32_t current) {
  edit_state.dynlist_sel = 0;
  for (int i = 0; i < edit_state.dynlist_count; i++)
    if (edit_state.dynlist_vals[i] == current) edit_state.dynlist_sel = i;
}

// '0' and Delete choose entry 0; with no edit running it is stored at once.
bool Clear_key(int key, int phrase) {
  // False tells the caller that the key was not one of the two clearing keys and nothing changed.
  if (key != '0' && key != KEY_DEL) return false;
  edit_state.dynlist_sel = 0;
  // During an edit only the selection moves, and the value follows when the lines are next
  // written. Outside an edit there is no such step, so value and text are set here and the key is
  // turned into Enter. dynlist_vals[0] must already hold the empty choice.
  if (!edit_state.edit_mode) {
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[0];
    std::snprintf(edit_state.edit_val_buf.text, sizeof edit_state.edit_val_buf.text, "%s",
                  Get_phrase(phrase));
    edit_state.key_pressed = KEY_ENTER;
  }
  return true;
}

// Limits the text to the field width, but never beyond what a LINE buffer can take, however wide
// the field is.
void Cut(char* dst, const char* src, int width) {
  Cut_text_cells(dst, src, width < LINE - 1 ? width : LINE - 1);
}

// The board points a field offers, by its bnum; their point type.
uint8_t bp_list[256];
// Shared between phases: Build_bp_list sets it together with bp_list, and Bp_line reads both.
// Setup must therefore run for the field before its lines are written.
point_type bp_type = PT_SI;

// Chooses the source of the list by the field's bnum. Element 0 holds the number of entries and
// the points follow from element 1. Fields without a case of their own get the PT_SI points.
void Build_bp_list(const v_fld* f) {
  bp_list[0] = 0;
  bp_type = PT_SI;
  // Collects the non-zero elements of a parameter without gaps: elements 3, 0, 7 give bp_list =
  // {2, 3, 7}.
  auto values = [](int32_t pnum, int n, auto read) {
    int k = 0;
    // The limit of 255 keeps the count within its byte and the last entry within the array.
    for (int i = 1; i <= n && k < 255; i++) {
      const int v = read(pnum, i);
      if (v) bp_list[++k] = static_cast<uint8_t>(v);
    }
    bp_list[0] = static_cast<uint8_t>(k);
  };
  switch (f->bnum) {
    case 6814:
      bp_type = PT_OI;
      Db_getbp(bp_list, PT_OI, "");
      break;
    case 3905:
      bp_type = PT_OI;
      values(hvac_mntr_phloss_real_point, Db_getval(hvac_num_phase_loss_monitors),
             [](int32_t p, int i) { return static_cast<int>(Db_getval(p, i)); });
      break;
    case 1339:
      bp_type = PT_OI;
      Db_getbp(bp_list, PT_OI, "MS");
      break;
    case 3251:
      // The type stays PT_SI from the top of the function, as these elements name analog inputs.
      values(rfsg_sctn_psi, 5, [](int32_t p, int i) { return static_cast<int>(Db_getval(p, i)); });
      break;
    case 9999: {
      // The point type comes from another parameter on the same row. With a value outside 1 to 5
      // the list stays empty and the field offers just "Not configured".
      const int t = Db_getval(mis_ucs_point_type, Core_fld_row());
      if (t >= 1 && t <= 4) {
        bp_type = t == 1 ? PT_OI : t == 2 ? PT_RO : t == 3 ? PT_SI : PT_VO;
        Db_getbp(bp_list, bp_type, "");
      } else if (t == 5) {
        bp_type = TYPE_DEWPOINT;
        // Two fixed choices instead of board points. Bp_line turns the numbers 1 and 2 into their
        // phrases.
        bp_list[0] = 2;
        bp_list[1] = 1;
        bp_list[2] = 2;
      }
      break;
    }
    default: Db_getbp(bp_list, PT_SI, ""); break;
  }
}

void Bp_line(const v_fld* f, int item, char* out) {
  // From 22 cells up the line has room for the point's address before its name; narrower fields
  // show the name alone.
  const bool wide = f->width >= 22;
  char t[96];
  if (item <= 0 || item > bp_list[0]) {
    // Seven blanks stand for the six-character address and its space, so the phrase lines up with
    // the names in the lines below.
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
    // The parameter that holds a point's name differs by point type, so it is taken from the
    // type's row in bptype_defs.
    Db_gets(name, bptype_defs[Pt_row(bp_type)].pnum[3], IDX_BPINDEX, bp);
    if (wide) {
      bp_addr a{};
      Db_bp_from_bpidx(&a, bp_type, bp);
      std::snprintf(t, sizeof t, "%-6.6s %s", Db_bp_text(&a), name);
    } else {
      std::snprintf(t, sizeof t, "%s", name);
    }
  }
  Cut(out, t, edit_state.dynlist_width);
}

// Reads a parameter with its indices taken from the current screen context, so the result follows
// the unit or circuit now selected.
int32_t Ctx(int32_t pnum) { return Db_getval(pnum, IDX_CTX, edit_state.cur_dim); }

// The name of the analog point a mapping parameter's element maps.
void Point_name(char* out, int32_t map, int32_t i1, int32_t i2 = 1) {
  // The mapping element holds a board point index, through which the name is found. Zero means
  // unmapped and leaves the line empty.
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
  // Reverses the packing done in Lite_list_callback: 19 gives zone 2, relay 3.
  const int z = value / 8, j = value % 8;
  char name[24] = "";
  const int type = Db_getval(lite_zone_name_type, z);
  // The zone name is either a standard phrase or, when the type selects the user-defined phrase,
  // the text stored for the zone.
  const bool edited = Get_list_phrase_id(LIS_LIGHTING_ZONE, type) == FPH_User_Def_;
  if (edited) Db_gets(name, lite_zone_edited_name, z);
  else std::snprintf(name, sizeof name, "%s", Get_list_phrase(LIS_LIGHTING_ZONE, type));
  char t[64];
  // A relay letter is needed only where the zone has several. Zone 2, relay 3 shows as the
  // standard name followed by "2c", or as a user-defined name followed by "c"; the zone number
  // tells apart zones that share a standard name.
  if (Db_getval(lite_num_of_relays, z) > 1) {
    if (edited) std::snprintf(t, sizeof t, "%s %c", name, 'a' + j - 1);
    else std::snprintf(t, sizeof t, "%s %d%c", name, z, 'a' + j - 1);
  } else {
    std::snprintf(t, sizeof t, "%s", name);
  }
  Cut_text_cells(out, t, 15);
}

// The sensors a control method can use: aggregate choices, then one entry
// per sensor of the field's family, named by its point.
struct sensor_family {
  int count;        // entries in all
  int aggregates;   // entries before the first sensor
  uint16_t agg[4];  // their phrases
  // A value of -1 marks a family without mapped sensors; Sensor_line then shows question marks for
  // its sensor entries.
  int32_t map;      // the sensors' mapping parameter, 0 for the leak names
  bool digital;     // the points are digital inputs
  int nidx;         // indices before the sensor's own: 0 none, 1 AH, 2 SG and CT
};

// These index the rows of agg_phrases, so both must keep the same order.
enum { AGG_TEMP, AGG_DEW, AGG_HUMI };
const uint16_t agg_phrases[3][3] = {{FPH_Min_Temp, FPH_Max_Temp, FPH_Average},
                                    {FPH_Min_dewpoint, FPH_Max_dewpoint, FPH_Average},
                                    {FPH_Min_humidity, FPH_Max_humidity, FPH_Average}};

// Describes the choices of a control method field from its parameter number and the sensor counts
// in the current context. The record starts zeroed, so an unknown parameter has a count of 0 and
// gives an empty list.
sensor_family Family(int32_t pnum) {
  sensor_family s{};
  // Fills in the common layout of three aggregates followed by n sensors. With n = 4 the count is
  // 7, and entries 3 to 6 are sensors 1 to 4.
  auto three = [&s](int n, const uint16_t* agg, int32_t map, int nidx) {
    s.count = n + 3;
    s.aggregates = 3;
    for (int i = 0; i < 3; i++) s.agg[i] = agg[i];
    s.map = map;
    s.nidx = nidx;
  };
  const int dept = Ctx(hvac_num_dept_sensors), humi = Ctx(hvac_num_humi_sensors);
  if (pnum == hvac_heat_cntl_method || pnum == hvac_cool_cntl_method ||
      pnum == hvac_calc_dept_use_temp_sens) {
    three(Ctx(hvac_num_zone_sensors), agg_phrases[AGG_TEMP], hvac_zone_temp, 1);
  } else if (pnum == hvac_retn_cntl_method) {
    three(Ctx(hvac_num_retn_sensors), agg_phrases[AGG_TEMP], hvac_return_air_snsr, 1);
  } else if (pnum == hvac_supp_cntl_method) {
    three(Ctx(hvac_num_supp_sensors), agg_phrases[AGG_TEMP], hvac_supply_air_snsr, 1);
  } else if (pnum == hvac_humi_cntl_method) {
    // Humidity control can work from dewpoint or humidity sensors, and the method set for the unit
    // decides which family and phrases are offered.
    if (Ctx(hvdh_cntl_mthd)) three(dept, agg_phrases[AGG_DEW], glob_dewpoint_sensor, 0);
    else three(humi, agg_phrases[AGG_HUMI], glob_inside_humidity, 0);
  } else if (pnum == rfct_dept_sensor_to_use) {
    three(dept, agg_phrases[AGG_DEW], glob_dewpoint_sensor, 0);
  } else if (pnum == hvac_calc_dept_use_humi_sens || pnum == rfct_humi_calc_method) {
    three(humi, agg_phrases[AGG_HUMI], glob_inside_humidity, 0);
  } else if (pnum == lite_control_sensor) {
    static const uint16_t photo[3] = {FPH_Min, FPH_Max, FPH_Average};
    three(Ctx(lite_num_photocells), photo, lite_shared_photo, 0);
  } else if (pnum == rfct_temp_cntl_method) {
    three(Ctx(rfct_num_of_sensors_per_circ), agg_phrases[AGG_TEMP], rfct_case_temp, 2);
  } else if (pnum == rfct_defr_term_method) {
    // Defrost termination has four aggregates instead of three, so its first sensor is entry 4 and
    // it cannot use the common layout.
    s.count = Ctx(rfct_num_of_sensors_per_circ) + 4;
    s.aggregates = 4;
    const uint16_t agg[4] = {FPH_All, FPH_Any, FPH_Average, FPH_One_to_one};
    for (int i = 0; i < 4; i++) s.agg[i] = agg[i];
    s.nidx = 2;
    // The termination type decides which inputs the same sensor numbers refer to, and whether
    // their names are looked up as digital or analog.
    switch (Ctx(rfct_defr_term_type)) {
      case 1: s.map = rfct_case_temp; break;  // discharge air: the case sensors
      case 2:
        s.map = rfct_digi_defr_term;
        s.digital = true;
        break;
      case 3: s.map = -1; break;  // no termination sensors
      default: s.map = rfct_anlg_defr_term; break;
    }
  } else if (pnum == rfct_leak_monitor) {
    // The map stays 0 here, which makes Sensor_line read the detector names directly instead of
    // going through a board point.
    s.count = Ctx(glob_leak_number_of_detectors) + 1;
    s.aggregates = 1;
    s.agg[0] = FPH_None;
  }
  // Entries past the list's capacity are dropped from the end, so the aggregates remain and the
  // highest-numbered sensors are lost.
  if (s.count > DYNLIST_MAX) s.count = DYNLIST_MAX;
  return s;
}

// Writes one entry of the family that Family describes. Entries below the aggregate count are
// phrases; after them the sensor number is entry - aggregates + 1, so with three aggregates entry
// 5 is sensor 3. A sensor with no point mapped gives an empty line, an entry outside the family
// question marks.
void Sensor_line(const sensor_family& s, int entry, char* out) {
  if (entry >= 0 && entry < s.aggregates) {
    std::snprintf(out, LINE, "%s", Get_phrase(s.agg[entry]));
    return;
  }
  // Sensor k - 2 of the family (one based), after its aggregate choices.
  const int k = entry - s.aggregates + 1;
  char name[LINE] = "";
  if (entry < s.count && s.map == 0) {
    Db_gets(name, glob_leak_name, k);
  } else if (entry < s.count && s.map > 0) {
    int bp = 0;
    // The number of indices must match the mapping parameter: unit and sensor, suction group,
    // circuit and sensor, or the sensor alone.
    if (s.nidx == 1) bp = Db_getval(s.map, edit_state.cur_dim[DK_AH], k);
    else if (s.nidx == 2)
      bp = Db_getval(s.map, edit_state.cur_dim[DK_SG], edit_state.cur_dim[DK_CT], k);
    else bp = Db_getval(s.map, k);
    if (bp) Db_gets(name, s.digital ? digi_name : anlg_name, IDX_BPINDEX, bp);
  } else {
    std::snprintf(name, sizeof name, "?????");
  }
  std::snprintf(out, LINE, "%s", name);
}

// The control a control-point field belongs to: its point type, its own
// board point and calculation object.
struct ctrl_rec {
  point_type type;
  // own_bp is 0 when the control has no board point. own_obj is a 0-based calculation object
  // index, the numbering Depends_on_own expects.
  int own_cls, own_bp, own_obj;
  // Set for a digital override field, whose empty choice reads "Not applicable" rather than "Not
  // configured".
  bool is_override;
};

ctrl_rec Control_of(int32_t pnum) {
  ctrl_rec c{};
  const bool relay = pnum == mis_ro_oi_control_point;
  // The control's 1-based number, from the relay or the analog output dimension depending on the
  // field.
  const int k = relay ? edit_state.cur_dim[DK_MISRO] : edit_state.cur_dim[DK_MISVO];
  // Two of the fields have a fixed point type. An override can take several, so its type is read
  // from the row number stored for the control.
  c.type = relay                             ? PT_OI
           : pnum == mis_vo_si_control_point ? PT_SI
                                             : Pt_of_row(Db_getval(mis_vo_digi_override_ntype, k));
  c.is_override = !relay && pnum != mis_vo_si_control_point;
  c.own_cls = relay ? PC_DIGITAL : PC_ANALOG;
  c.own_bp = Db_getval(relay ? mis_ro : mis_vo, k);
  // Relay and analog output controls occupy separate ranges of the object numbering; control 1 is
  // the first object of its range.
  c.own_obj = (relay ? CAL_RO_FIRST : CAL_VO_FIRST) + k - 1;
  return c;
}

// Whether calculation object obj (0-based) reads the control's own point,
// directly or through others: choosing its result would close a loop.
bool Depends_on_own(const ctrl_rec& c, int obj) {
  // Driver_of returns -1 for a point that nothing drives, which ends here as no dependence.
  if (obj < 0 || obj >= CAL_OBJECTS) return false;
  // The control itself is ruled out before the board point is looked at, so this holds even for a
  // control that has none.
  if (obj == c.own_obj) return true;
  if (!c.own_bp) return false;
  // The parameter keeps a bit set per board point, with one bit for each calculation object. The
  // class is raised by one because the element index starts at 1.
  const parm_def* pd = Db_parm_def(cal_depend_per_bpidx);
  const int32_t e = pd ? Db_elem_of(pd, c.own_cls + 1, c.own_bp, 1) : -1;
  return e >= 0 && Cal_bit_test(Db_elem_ptr(pd, e), obj);
}

// The object that drives a board point (0-based), -1 none.
int Driver_of(int cls, int bp) {
  const parm_def* pd = Db_parm_def(dbsy_point_info);
  const int32_t e = pd ? Db_elem_of(pd, cls + 1, bp) : -1;
  // Byte 7 of the point's record holds the driving object counted from 1, with 0 for none; the
  // return value shifts this to 0-based.
  const int drv = e >= 0 ? Db_elem_ptr(pd, e)[7] : 0;
  return drv > 0 ? drv - 1 : -1;
}

// The sign of the list value tells what it is: 0 is the empty choice, a negative value a
// calculated point, a positive one a board point index. A position outside the list is shown as
// the empty choice.
void Ctrl_pt_line(const ctrl_rec& c, int item, char* out) {
  const int32_t v =
      item >= 0 && item < edit_state.dynlist_count ? edit_state.dynlist_vals[item] : 0;
  char t[96];
  if (v == 0) {
    std::snprintf(t, sizeof t, "%-6.6s %s", "",
                  Get_phrase(c.is_override ? FPH_Not_applicable : FPH_Not_configured));
  } else if (v < 0) {
    Cal_formula_desc_text(t, -v, false);
  } else {
    bp_addr a{};
    Db_bp_from_bpidx(&a, c.type, v);
    char name[40] = "";
    Db_gets(name, bptype_defs[Pt_row(c.type)].pnum[3], IDX_BPINDEX, v);
    std::snprintf(t, sizeof t, "%-6.6s %s", Db_bp_text(&a), name);
  }
  Cut(out, t, edit_state.dynlist_width);
}

// The calculated point a list value stands for (itself or the one on its
// board point), 0 none.
int Calpt_of(const ctrl_rec& c, int32_t v) {
  // A calculated point in the list as -5 gives 5. A positive value counts only if its board point
  // address resolves to a calculated point.
  if (v < 0) return -v;
  bp_addr a{};
  return v > 0 && Db_bp_from_bpidx(&a, c.type, v) && a.kind == BPK_CAL ? a.point : 0;
}

// The link numbers connections from 0 and the database from 1. Without a link function, connection
// 1 is used.
int Dir_connection() { return mmi_link.uconn ? mmi_link.uconn() + 1 : 1; }

}  // namespace

void Bdpt_list_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  if (phase == DYNLIST_SETUP) {
    Build_bp_list(f);
    edit_state.dynlist_width = f->width;
    // One more than the number of points, because position 0 is the "Not configured" choice. List
    // positions and bp_list indices therefore agree, which Bp_line relies on.
    edit_state.dynlist_count = bp_list[0] + 1;
    edit_state.dynlist_vals[0] = 0;
    for (int i = 1; i < edit_state.dynlist_count; i++) edit_state.dynlist_vals[i] = bp_list[i];
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    Write_lines([f](int item, char* out) { Bp_line(f, item, out); });
  } else {
    // Any other phase is a key; keys that Clear_key does not know are ignored.
    Clear_key(phase, FPH_Not_configured);
  }
}

void Despht_list_callback(int phase) {
  // The order is the meaning of the stored value: 0, 1 and 2 pick these mappings in turn, so
  // reordering them would change existing settings.
  static const int32_t maps[3] = {rfsg_despht_in, rfsg_despht_out, rfsg_current_sctn_temp};
  const v_fld* f = edit_state.global_v_fld;
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f ? f->width : 20;
    // The third source is offered only while its monitoring is enabled for the group. All three
    // values are still filled in, as the count alone limits the list.
    edit_state.dynlist_count = Ctx(rfsg_mntr_sctn_temp_enabl) ? 3 : 2;
    for (int i = 0; i < 3; i++) edit_state.dynlist_vals[i] = i;
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_sel;
    Write_lines([](int item, char* out) {
      if (item >= 0 && item < 3) Point_name(out, maps[item], edit_state.cur_dim[DK_SG]);
      else out[0] = '\0';
    });
  }
}

void Lite_list_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  if (phase == DYNLIST_SETUP) {
    const int32_t arg = Db_getval(list_arg2, 1);
    const int32_t pnum = arg == 7 ? lite_powerlink_zone : lite_cutler_zone;
    // The selection is taken from the parameter on the field's row rather than from the edit
    // buffer.
    const int32_t current = Db_getval(pnum, IDX_CTX_NTH, edit_state.cur_dim, Core_fld_row());
    // The argument decides which zone type may be assigned. Any other argument gives -1, which
    // stops the zone loop and leaves only the empty choice.
    const int want = arg == 7 ? 0 : arg == 14 ? 2 : -1;
    edit_state.dynlist_width = f->width;
    int n = 0;
    edit_state.dynlist_vals[n++] = 0;
    const int zones = Db_getval(lite_num_of_zones);
    for (int z = 1; z <= zones && want >= 0; z++) {
      if (Db_getval(lite_zone_type, z) != want) continue;
      const int relays = Db_getval(lite_num_of_relays, z);
      // A relay number must stay below 8 to fit the packing z * 8 + j, so at most seven relays of
      // a zone are offered. Zone 2, relay 3 becomes 19.
      for (int j = 1; j <= relays && j < 8 && n < DYNLIST_MAX; j++)
        edit_state.dynlist_vals[n++] = z * 8 + j;
    }
    edit_state.dynlist_count = n;
    Select_value(current);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    Write_lines([](int item, char* out) {
      Lite_line(item >= 0 && item < edit_state.dynlist_count ? edit_state.dynlist_vals[item] : 0,
                out);
    });
  } else {
    Clear_key(phase, FPH_Not_configured);
  }
}

void Humidity_list_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  // Read in every phase, because the line writer needs the humidity count to find where the
  // dewpoint sensors begin.
  const int humi = Db_getval(hvac_num_humi_sensors), dept = Db_getval(hvac_num_dept_sensors);
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width;
    // Position 0 is "None", then come the humidity sensors, then the dewpoint sensors. With 2 and
    // 3 of them the count is 6, and position 4 is dewpoint sensor 2.
    if (f->pnum == 1) edit_state.dynlist_count = humi + dept + 1;
    else if (f->pnum == 2)
      edit_state.dynlist_count =
          (Ctx(hvdh_mntr_outside_dewpoint) ? 1 : 0) + (Ctx(hvdh_mntr_outside_humidity) ? 1 : 0) + 1;
    else edit_state.dynlist_count = 0;
    if (edit_state.dynlist_count > DYNLIST_MAX) edit_state.dynlist_count = DYNLIST_MAX;
    for (int i = 0; i < edit_state.dynlist_count; i++) edit_state.dynlist_vals[i] = i;
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_sel;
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
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  // Directory results are kept per connection, so both the count and the names are read with this
  // index.
  const int conn = Dir_connection();
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width;
    int n = Db_getval(octl_dir_result_num, conn);
    // Leaves one place for the "None" entry at position 0.
    if (n > DYNLIST_MAX - 1) n = DYNLIST_MAX - 1;
    edit_state.dynlist_count = n + 1;
    for (int i = 0; i < edit_state.dynlist_count; i++) edit_state.dynlist_vals[i] = i;
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_sel;
    Write_lines([conn](int item, char* out) {
      if (item <= 0) std::snprintf(out, LINE, "%s", Get_phrase(FPH_None));
      else Db_gets(out, octl_dir_result, item, conn);
    });
  }
}

void Sensor_list_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  // Worked out anew in each phase, so no family data has to survive between setup and the writing
  // of lines.
  const sensor_family s = Family(f->pnum);
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width;
    edit_state.dynlist_count = s.count;
    for (int i = 0; i < edit_state.dynlist_count; i++) edit_state.dynlist_vals[i] = i;
    // The stored value is itself the list position. One that no longer fits, for example after the
    // sensor count was reduced, selects entry 0.
    const int32_t v = Ctx(f->pnum);
    edit_state.dynlist_sel = v >= 0 && v < edit_state.dynlist_count ? v : 0;
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_sel;
    Write_lines([&s](int item, char* out) { Sensor_line(s, item, out); });
  }
}

// Installs the callback for the field; the argument is not used.
void Dynlist_sensor(int) { edit_state.dynlist_func = Sensor_list_callback; }

void Mis_ctrl_pt_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const ctrl_rec c = Control_of(f->pnum);
  // A digital override can name a type beyond PT_VO. Such a type has no list here, so all phases
  // are ignored.
  if (c.type > PT_VO) return;
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width + 1;
    int n = 0;
    edit_state.dynlist_vals[n++] = 0;
    uint8_t list[256];
    Db_getbp(list, c.type, "");
    // Relies on the order of the point types, with the digital ones up to PT_RO. The class must be
    // right for Driver_of to find the point's record.
    const int cls = c.type <= PT_RO ? PC_DIGITAL : PC_ANALOG;
    // Points driven by an object that depends on this control are left out, so the operator cannot
    // select a loop.
    for (int i = 1; i <= list[0] && n < DYNLIST_MAX; i++)
      if (!Depends_on_own(c, Driver_of(cls, list[i]))) edit_state.dynlist_vals[n++] = list[i];
    // A calculated point as minus its number: the reference the controls
    // read (the complement of its 0-based index).
    for (int p = 1; p <= CAL_POINTS && n < DYNLIST_MAX; p++)
      if (Pt_of_row(Db_getval(dbsy_cal_node_type, p)) == c.type && !Depends_on_own(c, p - 1))
        edit_state.dynlist_vals[n++] = -p;
    edit_state.dynlist_count = n;
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    for (int i = 0; i < edit_state.popup_list.count && i < POPUP_LINES; i++) {
      const int calpt = Calpt_of(c, edit_state.dynlist_vals[edit_state.popup_list.item[i]]);
      // A line that stands for a calculated point gets a marker and a jump to that point's screen.
      // Marker and function are also reset for other lines, since a popup line shows different
      // items as the list scrolls.
      edit_state.popup_list.marker[i] = calpt ? '>' : 0;
      edit_state.popup_line_func[i] = calpt ? Goto_calpt_screen : nullptr;
      edit_state.popup_line_arg[i] = calpt;
    }
    Write_lines([&c](int item, char* out) { Ctrl_pt_line(c, item, out); });
  } else {
    Clear_key(phase, c.is_override ? FPH_Not_applicable : FPH_Not_configured);
  }
}

void Dynlist_mis_ctrl_pt(int) { edit_state.dynlist_func = Mis_ctrl_pt_callback; }

void Select_circuit_item(int phase) {
  // The number of circuits in the current suction group, read in each phase so that a change of
  // group is followed.
  const int n = Db_getval(rfct_num_of_circuits, IDX_CTX, edit_state.cur_dim);
  auto name = [](int ct, char* out) {
    char t[24] = "";
    Db_gets(t, rfct_name, edit_state.cur_dim[DK_SG], ct);
    std::snprintf(out, LINE, "%s", t);
  };
  if (phase == DYNLIST_DIALOG) {
    std::snprintf(edit_state.selpop_title, sizeof edit_state.selpop_title, "%s",
                  Get_phrase(FPH_Circuit));
    Set_selpop_widths(15);
    // Without circuits the list still has one entry, so the selection has something to point at.
    edit_state.dynlist_count = n > 0 ? n : 1;
    for (int i = 0; i < edit_state.dynlist_count && i < DYNLIST_MAX; i++)
      edit_state.dynlist_vals[i] = i + 1;
    // Circuits count from 1 and positions from 0. A current circuit outside the group selects the
    // first entry.
    edit_state.dynlist_sel = edit_state.cur_dim[DK_CT] >= 1 && edit_state.cur_dim[DK_CT] <= n
                                 ? edit_state.cur_dim[DK_CT] - 1
                                 : 0;
    name(edit_state.dynlist_sel + 1, edit_state.selpop_choice);
  } else if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_count = n > 0 ? n : 1;
    edit_state.dynlist_width = 15;
    for (int i = 0; i < edit_state.dynlist_count && i < DYNLIST_MAX; i++)
      edit_state.dynlist_vals[i] = i + 1;
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    Write_lines([&](int item, char* out) { name(item + 1, out); });
    // The edit text was just set by Write_lines; the dialog's choice line repeats it, so this copy
    // has to come after.
    Str_copy_cut(edit_state.selpop_choice, sizeof edit_state.selpop_choice,
                 edit_state.edit_val_buf.text);
  }
}

// ---- generic devices ------------------------------------------------------

namespace {

// Together with a six-character address and a space, this name length makes a line of 20
// characters.
constexpr int GN_POINT_NAME = 13;

// Returns 0 without a field, which Row_list rejects as a row.
int32_t Gn_row() { return edit_state.global_v_fld ? Core_fld_row() : 0; }

// Selects between the two sets of texts a description slot holds: the work texts when enabled,
// otherwise the plain ones.
bool Gn_user() { return Db_getval(octl_gn_user_enable) != 0; }

// The bounds check for slots in one place: callers test for null instead of checking the number
// themselves.
const device_desc_slot* Gn_slot(int s) {
  return s >= 0 && s < DEV_SLOTS ? &device_slots[s] : nullptr;
}

// The slot (0..9) of generic node n, -1 none.
int Gn_slot_of(int n) {
  if (n < 1 || n > DIM_OCTL) return -1;
  // The stored number counts from 1 and 0 means no description, so a stored 3 is slot 2.
  const int f = Db_getval(octl_generic_file_idx, n);
  return f >= 1 && f <= DEV_SLOTS ? f - 1 : -1;
}

// Takes a 0-based parameter number. A missing slot or a number out of range gives an empty text,
// so callers can print the result unchecked.
const char* Gn_parm_name(int s, int p) {
  const device_desc_slot* d = Gn_slot(s);
  if (!d || p < 0 || p >= DEV_PARMS) return "";
  return Gn_user() ? d->work_param_name[p] : d->param_name[p];
}

const char* Gn_item_text(int s, int l, int i) {
  const device_desc_slot* d = Gn_slot(s);
  // The plain list's count limits the index for both sets of texts, so a work text past that count
  // is not shown.
  if (!d || l < 0 || l >= DEV_LISTS || i < 0 || i >= d->text_list[l].count || i >= DEV_LIST_ITEMS)
    return "";
  return Gn_user() ? d->work_text_list[l].text[i] : d->text_list[l].text[i];
}

// The device-list row (1-based) of choice c of the description list, 0 none.
int Devlist_row_of_choice(int c) {
  // Choice 0 is "None", and when the list type is set choice 1 is the monitoring entry, so the
  // devices start at 1 or 2. Gn_device_callback counts with the same base and must stay in step.
  const int base = Db_getval(octl_generic_list_type, 1) ? 2 : 1;
  const int pos = c - base + 1;
  if (pos < 1 || pos > Db_getval(octl_generic_list_num, 1)) return 0;
  // The index list holds 0-based rows. With base 2, choice 4 is position 3, and if that position
  // holds 6 the result is row 7.
  const int e = Db_getval(octl_generic_list_idx, pos) + 1;
  return e >= 1 && e <= Db_getval(octl_generic_devlist_num) && e <= DIM_DLIST ? e : 0;
}

void Gn_device_line(int item, char* out) {
  // Emptied first, because a choice without a valid row writes nothing below.
  out[0] = '\0';
  const bool monitoring = Db_getval(octl_generic_list_type, 1) != 0;
  if (item <= 0) {
    std::snprintf(out, LINE, "%s", Get_phrase(FPH_None));
  } else if (monitoring && item == 1) {
    std::snprintf(out, LINE, "%s", Get_phrase(FPH_Monitoring_2107));
  } else if (const int e = Devlist_row_of_choice(item)) {
    char t[24] = "";
    Db_gets(t, octl_generic_devlist_name, e);
    std::snprintf(out, LINE, "%.17s", t);
  }
}

// Help texts of the shown lines: the device list's information texts.
void Gn_device_help() {
  popup_list_rec& p = edit_state.popup_list;
  const v_fld* f = edit_state.global_v_fld;
  if (!p.kind || !f || f->row > 21) return;
  bool any = false;
  for (int i = 0; i < p.count && i < POPUP_LINES; i++) {
    // Cleared before the lookup, so a line that now shows "None" does not keep the help of the
    // device shown there earlier.
    p.help_text[i][0] = '\0';
    if (const int e = Devlist_row_of_choice(p.item[i])) {
      char t[48] = "";
      Db_gets(t, octl_generic_devlist_info, e);
      std::snprintf(p.help_text[i], sizeof p.help_text[i], "%.40s", t);
      any = true;
    }
  }
  // Help is switched off when none of the shown lines is a device.
  p.help = any;
}

// The value list of the row's parameter: its description slot and list.
bool Row_list(int* s, int* l) {
  // Both outputs are 0-based and usable only when the result is true, except where the reader
  // checks its indices itself, as Gn_item_text does.
  const int32_t r = Gn_row();
  if (r < 1 || r > DIM_OCTL) return false;
  *s = Db_getval(octl_generic_drop_list_file, r) - 1;
  *l = Db_getval(octl_generic_drop_list_idx, r) - 1;
  const device_desc_slot* d = Gn_slot(*s);
  return d && *l >= 0 && *l < DEV_LISTS;
}

// The description points a generic node's allocation can name: its
// analog or digital input parameters.
const dev_u16_list8* Gn_points(int s, bool digital) {
  // Null means the node has no description; Gn_point_list then offers just the empty choice.
  const device_desc_slot* d = Gn_slot(s);
  if (!d) return nullptr;
  return digital ? &d->oi_bdpt : &d->si_bdpt;
}

void Gn_point_list(int phase, bool monitor) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  const int n = static_cast<int>(edit_state.cur_dim[DK_OCTL]);
  const int s = Gn_slot_of(n);
  const bool overview = f->pnum == octl_status_overview_val;
  // The digital inputs are offered on this one screen; the monitoring variant uses the analog ones
  // everywhere.
  const bool digital = !monitor && Screen_number(edit_state.current_screen) == SCR_11_0803;
  const dev_u16_list8* pts = Gn_points(s, digital);
  int count = pts ? pts->count : 0;
  if (count > 8) count = 8;
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width;
    edit_state.dynlist_count = count + 1;
    edit_state.dynlist_vals[0] = 0;
    // The values are parameter numbers counted from 1, so the names are read with p - 1 and 0
    // stays free for the empty choice.
    for (int i = 1; i <= count; i++) edit_state.dynlist_vals[i] = pts->v[i - 1];
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    const int32_t r = Core_fld_row();
    bp_addr a{};
    Db_bp_from_bpidx(&a, PT_GN, n);
    bp_addr x{};
    // The row decides the address: rows 1 to 8 use board 10 and later rows board 11, so row 11 is
    // board 11, point 3. The address belongs to the row being edited, so it is the same in all
    // lines and only the parameter name differs.
    Db_bp_from_parts(&x, PT_SI, a.node, r <= 8 ? 10 : 11, r <= 8 ? r : r - 8);
    x.kind = BPK_CTL;
    Write_lines([&](int item, char* out) {
      if (item <= 0) {
        std::snprintf(out, LINE, "%s", Get_phrase(overview ? FPH_Default : FPH_Not_configured));
        return;
      }
      const int p = edit_state.dynlist_vals[item];
      if (overview) std::snprintf(out, LINE, "%s", Gn_parm_name(s, p - 1));
      else
        std::snprintf(out, LINE, "%-6.6s %.*s", Db_bp_text(&x), GN_POINT_NAME,
                      Gn_parm_name(s, p - 1));
    });
  }
}

}  // namespace

void Gn_device_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width;
    const int base = Db_getval(octl_generic_list_type, 1) ? 2 : 1;
    // The base already counts "None" and the monitoring entry, so with base 2 and five devices the
    // list has seven entries.
    int n = base + Db_getval(octl_generic_list_num, 1);
    if (n > DYNLIST_MAX) n = DYNLIST_MAX;
    edit_state.dynlist_count = n;
    for (int i = 0; i < n; i++) edit_state.dynlist_vals[i] = i;
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_sel;
    Write_lines(Gn_device_line);
    // Repeated each time the lines are written, because scrolling changes which devices the lines
    // show.
    Gn_device_help();
  }
}

void Gn_plist_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  int s = -1, l = -1;
  // Setup gives an empty list when this fails. The line writer can still take the indices, as
  // Gn_item_text returns an empty text for invalid ones.
  const bool ok = Row_list(&s, &l);
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width;
    int n = ok ? Gn_slot(s)->text_list[l].count : 0;
    if (n > DEV_LIST_ITEMS) n = DEV_LIST_ITEMS;
    edit_state.dynlist_count = n;
    for (int i = 0; i < n; i++) edit_state.dynlist_vals[i] = i;
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_sel;
    Write_lines([s, l](int item, char* out) {
      std::snprintf(out, LINE, "%.17s", Gn_item_text(s, l, item));
    });
  }
}

// With the flag false, the current screen decides between analog and digital inputs.
void Gn_bdpt_callback(int phase) { Gn_point_list(phase, false); }
void Gn_monitor_bdpt_callback(int phase) { Gn_point_list(phase, true); }

namespace {

// Whether node is a described evaporator or pack device.
bool Is_evap_device(int node) {
  // A node without a description slot is never one of these devices; otherwise either of the two
  // low category bits is enough. The category is stored under the 1-based slot number.
  const int s = Gn_slot_of(node);
  return s >= 0 && (Db_getval(octl_generic_category, s + 1, 1) & 3);
}

// The node of the evaporator or pack device at position i of the overview
// list (the described nodes in node order), 0 none.
int Evap_device_at(int i) {
  // The position counts down only at matching nodes, since && skips the decrement for the others.
  // With matches at nodes 3, 8 and 12, position 1 returns 8. The order and the test must match the
  // loop in Evaps_list_callback.
  for (int node = 1; node <= DIM_OCTL; node++)
    if (Is_evap_device(node) && i-- == 0) return node;
  return 0;
}

}  // namespace

// A generic device by its address and name ("None" for node 0).
void Cfg_device_line(int node, char* out, int size) {
  if (node < 1 || node > DIM_OCTL) {
    std::snprintf(out, static_cast<size_t>(size), "%s", Get_phrase(FPH_None));
    return;
  }
  bp_addr a{};
  Db_bp_from_bpidx(&a, PT_GN, node);
  char name[24] = "";
  // The description is preferred, and the node's name stands in when it is empty.
  Db_gets(name, octl_description, node, 1);
  if (!name[0]) Db_gets(name, octl_name, IDX_BPINDEX, node);
  std::snprintf(out, static_cast<size_t>(size), "%s - %s", Db_bp_text(&a), name);
}

// The generic devices with a description (a slot), in node order, after
// "None"; the value of an entry is its node.
void Cfg_device_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width;
    int n = 0;
    edit_state.dynlist_vals[n++] = 0;
    for (int node = 1; node <= DIM_OCTL && n < DYNLIST_MAX; node++) {
      bp_addr a{};
      // A node needs both a description and a valid address, since the line shows the address
      // before the name.
      if (Gn_slot_of(node) >= 0 && Db_bp_from_bpidx(&a, PT_GN, node))
        edit_state.dynlist_vals[n++] = node;
    }
    edit_state.dynlist_count = n;
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    Write_lines([](int item, char* out) {
      Cfg_device_line(
          item >= 0 && item < edit_state.dynlist_count ? edit_state.dynlist_vals[item] : 0, out,
          LINE);
    });
  }
}

void Evaps_list_callback(int phase) {
  const v_fld* f = edit_state.global_v_fld;
  if (!f) return;
  if (phase == DYNLIST_SETUP) {
    edit_state.dynlist_width = f->width;
    // The value of an entry is its position in the list, as the device
    // line shows it and the overview choice takes it.
    int n = 0;
    for (int node = 1; node <= DIM_OCTL && n < DYNLIST_MAX; node++)
      if (Is_evap_device(node)) {
        // Position and value are the same here, so the node is not stored; Evap_device_at finds it
        // again when the line is written.
        edit_state.dynlist_vals[n] = n;
        n++;
      }
    edit_state.dynlist_count = n;
    Select_value(edit_state.edit_val_buf.value);
  } else if (phase == DYNLIST_LINES) {
    // This list has no "None" entry and can be empty. The edit value is then left as it was,
    // because dynlist_vals holds nothing for this field.
    if (edit_state.dynlist_count > 0)
      edit_state.edit_val_buf.value = edit_state.dynlist_vals[edit_state.dynlist_sel];
    Write_lines([](int item, char* out) {
      out[0] = '\0';
      // With an empty list the selected line is still requested, and this leaves it blank.
      if (item < 0 || item >= edit_state.dynlist_count) return;
      const int node = Evap_device_at(item);
      bp_addr a{};
      Db_bp_from_bpidx(&a, PT_GN, node);
      char name[24] = "";
      Db_gets(name, octl_description, node, 1);
      if (!name[0]) Db_gets(name, octl_name, IDX_BPINDEX, node);
      std::snprintf(out, LINE, "%s - %s", Db_bp_text(&a), name);
    });
  }
}
