// The equipment over the request server: the equipment tree page by page
// (20), the summary of racks and suction groups (27), racks, groups and
// compressors (13), and the status rows of cases (28, 37), lighting zones
// (29, 36) and HVAC units (30, 35). Every row is built in a buffer of its own
// and copied only when it fits.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "links/quill_io.h"
#include "links/quill_server.h"
#include "slib/router.h"

namespace {

// A panel or cutler holds 42 channels, and the tree numbers channels in one run over all of them.
// Two panels make 84 entries, which is 7 pages of 12.
constexpr int PER_PAGE = 12, CHANNELS = 42, SCHEDULES = 12;
constexpr int ROW = 400;
constexpr int TEXT = 64;

// The existing racks in order (at most refr_num_of_racks); returns how many.
int Racks(int* out) {
  // The result holds rack numbers, not positions: with two racks configured and racks 1 and 3
  // existing, out becomes 1, 3. The caller's array needs room for DIM_RK entries.
  const int most = Db_getval(refr_num_of_racks);
  int n = 0;
  for (int r = 1; r <= DIM_RK && n < most; ++r)
    if (Db_getval(refr_rack_exists, r)) out[n++] = r;
  return n;
}

// The suction groups of rack r; returns how many.
int Rack_groups(int r, int* out) {
  int n = 0;
  const int count = Db_getval(refr_num_of_sctn_grps_per_rack, r);
  for (int i = 1; i <= count && i <= DIM_SG; ++i) {
    const int g = Db_getval(refr_sctn_grp_index, r, i);
    // An index outside 1..DIM_SG is skipped, so the groups handed out can index group parameters
    // directly. The result can therefore be smaller than the configured count.
    if (g >= 1 && g <= DIM_SG) out[n++] = g;
  }
  return n;
}

// The count is held within 0..DIM_CT. The page arithmetic and the walk that writes the circuit
// records both use it, so they agree on how many circuits there are.
int Circuits_of(int g) {
  const int n = Db_getval(rfct_num_of_circuits, g);
  return n < 0 ? 0 : n > DIM_CT ? DIM_CT : n;
}

// Rounds up to whole pages: 12 entries give 11 / 12 + 1 = 1 page, 13 give 2. Zero or a negative
// count gives no page, which makes the tree skip that kind.
int Pages(int entries) { return entries > 0 ? (entries - 1) / PER_PAGE + 1 : 0; }

// An analog input's value through the board point of a map element.
template <class... A>
float Analog_of(int32_t map, A... ix) {
  bp_addr a{};
  // A failed lookup and an element with no point both read as 0.0, so callers can't tell a missing
  // sensor from a true zero.
  if (Db_getbpaddr(&a, map, ix...) != DB_AOK || !a.bpidx) return 0.0f;
  return Db_getfval(anlg_current_value, IDX_BPINDEX, a.bpidx);
}
template <class... A>
int Analog_tenths(int32_t map, A... ix) {
  // The cast cuts toward zero: 12.37 becomes 123 tenths, and -0.05 becomes 0.
  return static_cast<int>(Analog_of(map, ix...) * 10.0f);
}

// The text goes through a local buffer that starts empty, so there is a terminated string to copy
// even if the read stores nothing. The target must have at least TEXT bytes, because that size is
// assumed and not passed in.
void Str(char* out, int32_t pnum, int i) {
  char t[TEXT] = "";
  Db_gets(t, pnum, i);
  snprintf(out, TEXT, "%s", t);
}

// One record into the answer: false once the text is full.
template <class... A>
bool Record(quill_out& out, const char* fmt, A... a) {
  char row[ROW];
  const int n = snprintf(row, sizeof row, fmt, a...);
  // The record is measured before anything reaches the answer, so a reader never gets half a
  // record. A length equal to the row size is refused too, since snprintf has then cut the text.
  // The >= against cap keeps one byte free for the terminator that the callers put at out.pos.
  if (n < 0 || n >= static_cast<int>(sizeof row) || out.pos + n >= out.cap) {
    out.full = true;
    return false;
  }
  return out.Text(row);
}

// Sub-code 20's records of kind 4: circuits from the first entry.
void Circuit_records(quill_out& out, int first) {
  // The ordinal runs over the circuits of all racks and groups in tree order, so a page is a
  // window on that run. For first = 12 the circuits with ordinals 0..11 are passed over, 12..23
  // are written, and 24 ends the walk.
  int racks[DIM_RK], groups[DIM_SG], ordinal = 0;
  const int nr = Racks(racks);
  for (int i = 0; i < nr; ++i) {
    const int ng = Rack_groups(racks[i], groups);
    for (int j = 0; j < ng; ++j)
      for (int c = 1; c <= Circuits_of(groups[j]); ++c, ++ordinal) {
        if (ordinal < first) continue;
        if (ordinal >= first + PER_PAGE) return;
        char name[TEXT];
        Quill_point_name(name, sizeof name, racks[i], groups[j], c);
        if (!Record(out, "RK%02dSG%02dCT%02d$Circuit$%s$", racks[i], groups[j], c, name)) return;
      }
  }
}

void Channel_records(quill_out& out, int first, bool panel) {
  const int panels = Db_getval(panel ? lite_num_of_panels : lite_num_of_cutlers);
  for (int o = first < 0 ? 0 : first; o < first + PER_PAGE && o < panels * CHANNELS; ++o) {
    // The running number splits into a one-based panel and channel: 43 gives 43 / 42 + 1 = 2 and
    // 43 % 42 + 1 = 2, the second channel of the second panel.
    const int q = o / CHANNELS + 1, c = o % CHANNELS + 1;
    const int v = Db_getval(panel ? lite_powerlink_zone : lite_cutler_zone, q, c);
    const char* tag = panel ? "LP" : "CH";
    // The zone sits above the lowest three bits of the stored value: 26 / 8 gives zone 3, and the
    // remainder 2 is not used here. Values below 8 mean zone 0, so the channel is listed as LZXX
    // with the name "none", as is a zone beyond DIM_LZ.
    const int z = v / 8;
    if (v < 8 || z > DIM_LZ) {
      if (!Record(out, "LZXX%s%02dCB%02d$Lighting$%s$", tag, q, c, "none")) return;
    } else {
      char name[TEXT];
      Quill_zone_name(name, sizeof name, z);
      if (!Record(out, "LZ%02d%s%02dCB%02d$Lighting$%s$", z, tag, q, c, name)) return;
    }
  }
}

// The case row's state letter of an own circuit.
char Own_letter(int g, int c, int s) {
  switch (Db_getval(rfct_algo_status, g, c)) {
    case 0: return 'I';
    case 1: return 'O';
    case 2: return 'T';
    case 5:
    case 6: return 'M';
    case 7: return 'S';
    case 3:
    case 4:
      // Here the letter depends on the single case: 'R' needs the per-case setting on and the term
      // flag of sensor s still clear. With the setting off, every case of the circuit shows 'D'.
      // The other states ignore s.
      return Db_getval(rfct_term_output_each_case, g, c) && !Db_getval(rfct_defr_term, g, c, s)
                 ? 'R'
                 : 'D';
    default: return ' ';
  }
}

char Zmx_letter(int status) {
  switch (status) {
    case 0: return 'O';
    case 4:
    case 17: return 'D';
    case 5: return 'T';
    case 7:
    case 8: return 'A';
    case 9: return 'M';
    case 10:
    case 11:
    case 12: return 'S';
    case 14:
    case 15:
    case 16: return ' ';
    // An unlisted status shows 'I', while 14 to 16 are deliberately blank. Own_letter differs
    // here: its unlisted states are blank.
    default: return 'I';
  }
}

// The bounds used by the rows, -99.0 and 999.0, both fit a %6.1f column, so an absurd reading
// can't push the later columns to the right.
float Clamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Low byte first, and the cast to 16 bits brings back the sign: bytes 9C FF make 0xFF9C, which is
// -100, or -10.0 as tenths.
int Le16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

// A node's record parameter as stored (zeros when it cannot be read).
void Node_record(uint8_t* r, int size, int32_t pnum, int k) {
  memset(r, 0, static_cast<size_t>(size));
  const parm_def* d = Db_parm_def(pnum);
  // The element is read only when its size fits the caller's buffer. Otherwise the zeros from the
  // memset stay, and the case rows then show 0.0 and the letter for state 0.
  if (d && d->esize <= size) Db_geta(r, pnum, IDX_BPINDEX, k);
}

}  // namespace

// Builds one fixed-column row for a case: name, letter and temperature take 32 characters, target
// and codes 24 more, then a '$'. The branch on the circuit type fills name, letter, temp, target
// and sp, and the shared tail prints them. Group, circuit and sensor count from zero, while the
// database counts from one. An index out of range yields the text "g error" in place of a row.
char* Quill_case_rows(char* out, size_t size, int group, int circuit, int sensor) {
  if (!out || size == 0) return out;
  if (group < 0 || group > 4 || circuit < 0 || circuit > 39 || sensor < 0 || sensor > 14) {
    snprintf(out, size, "%s", "g error");
    return out;
  }
  const int g = group + 1, c = circuit + 1, s = sensor + 1;
  const int type = Db_getval(rfct_type, g, c);
  char name[TEXT] = "";
  char letter = ' ';
  float temp = 0.0f, target = 0.0f;
  bool has_value = true;
  int second_model = 0, count = Db_getval(rfct_num_of_sensors_per_circ, g, c), controller = 0;
  // Stays zero for types that don't look up a point in it, and the four point columns at the end
  // of the row are then printed as 00.
  bp_addr sp{};
  switch (type) {
    case 0: {
      Db_getbpaddr(&sp, rfct_case_temp, g, c, s);
      if (sp.bpidx) {
        Db_gets_in_lang(name, quill_state.quill_lang, anlg_name, IDX_BPINDEX, sp.bpidx);
        temp = Db_getfval(anlg_current_value, IDX_BPINDEX, sp.bpidx);
        bp_addr d{};
        // The alternate target applies only while dual temperature is enabled, a switching input
        // is assigned and that input is on now. The order of the && terms matters: d.bpidx means
        // something only after the lookup has succeeded.
        const bool dual = Db_getval(rfct_dual_temp_enable, g, c) &&
                          Db_getbpaddr(&d, rfct_dual_temp, g, c) == DB_AOK && d.bpidx &&
                          Db_getval(digi_current_value, IDX_BPINDEX, d.bpidx);
        target = Db_getfval(dual ? rfct_alt_target_temp : rfct_target_temp, g, c);
      } else {
        // Without a sensor the row carries the circuit's name and six blanks for the temperature,
        // which sets it apart from a case that really reads 0.0. The target stays 0.0.
        Circuit_name_text(name, sizeof name, g, c);
        has_value = false;
      }
      letter = Own_letter(g, c, s);
      break;
    }
    case 1: {
      const int n = Db_getval(rfct_subc_index, g, c);
      bp_addr o{};
      Db_getbpaddr(&o, rfsc_outp, n, 1);
      if (o.bpidx) Db_gets(name, digi_name, IDX_BPINDEX, o.bpidx);
      temp = Analog_of(rfsc_temp, n);
      // These circuits have no single target, so the middle of cut-in and cut-out is shown: 38 and
      // 34 give 36.0.
      target = (Db_getfval(rfsc_cutin_sp, n, 1) + Db_getfval(rfsc_cutout_sp, n, 1)) / 2.0f;
      // An override wins over the output's value, so a forced output shows 'M' whether it is on or
      // off. With no output assigned the letter is 'O'.
      if (o.bpidx && Db_getval(digi_override_status, IDX_BPINDEX, o.bpidx)) letter = 'M';
      else letter = o.bpidx && Db_getval(digi_current_value, IDX_BPINDEX, o.bpidx) ? 'I' : 'O';
      break;
    }
    case 2: {
      Db_getbpaddr(&sp, rfzmx_addr, g, c, s);
      const int k = sp.bpidx;
      count = Db_getval(rfzmx_num_of_mirexas_in_circ, g, c);
      controller = 1;
      if (k) {
        Db_gets(name, octl_name, IDX_BPINDEX, k);
        temp = static_cast<float>(Db_getval(octl_case_temp, IDX_BPINDEX, k)) / 10.0f;
        target = static_cast<float>(Db_getval(octl_target_temp, IDX_BPINDEX, k)) / 10.0f;
        letter = Zmx_letter(Db_getval(octl_regulator_status, IDX_BPINDEX, k));
      }
      break;
    }
    case 3: snprintf(out, size, "%s", "err"); return out;
    case 4: {
      // Sensors 11 to 15 are not looked up by their own number but fall back on the first address.
      Db_getbpaddr(&sp, rfdm_addr, g, c, s <= 10 ? s : 1);
      controller = 1;
      if (sp.bpidx) {
        uint8_t r[64];
        Node_record(r, sizeof r, octl_dm_current_value, sp.bpidx);
        Db_gets(name, octl_name, IDX_BPINDEX, sp.bpidx);
        temp = static_cast<float>(Le16(r + 8)) / 10.0f;
        target = static_cast<float>(Le16(r + 10)) / 10.0f;
        static const char dm_letter[6] = {' ', 'D', 'R', 'T', 'F', 'I'};
        const int state = r[0];
        // States 1 to 4 pick their letter from the table. State 5 is decided by the lowest bit of
        // the next byte, and anything else, including the 0 of a failed read, is blank.
        letter = state >= 1 && state <= 4 ? dm_letter[state]
                 : state == 5             ? (r[1] & 1 ? 'I' : 'O')
                                          : ' ';
      }
      break;
    }
    case 5: {
      Db_getbpaddr(&sp, rfdc_addr, g, c, s);
      controller = 1;
      if (sp.bpidx) {
        uint8_t temps[64], status[64];
        Node_record(temps, sizeof temps, octl_dc_system_temps, sp.bpidx);
        Node_record(status, sizeof status, octl_dc_status, sp.bpidx);
        char t[TEXT] = "";
        Db_gets(t, octl_name, IDX_BPINDEX, sp.bpidx);
        const int aux = Db_getval(rfdc_aux_refr_control, g, c);
        snprintf(name, sizeof name, "%s%s", t, aux ? (aux == 2 ? "-2" : "-1") : "");
        temp = static_cast<float>(Le16(temps)) / 10.0f;
        target = static_cast<float>(Le16(status)) / 10.0f;
        // The whole byte is compared, so a mixed value such as 3 falls through to 'O', as does the
        // 0 of a status that couldn't be read.
        switch (status[18]) {
          case 1: letter = 'R'; break;
          case 2: letter = 'D'; break;
          case 4: letter = 'P'; break;
          case 8: letter = 'F'; break;
          default: letter = 'O';
        }
      }
      break;
    }
    default: Circuit_name_text(name, sizeof name, g, c); break;
  }
  const bool control = Db_getval(rfct_temp_cntl_enabl, g, c) != 0;
  char head[TEXT];
  // The name is padded and cut to exactly 25 characters, so the letter stands in the same column
  // for every row. Both branches keep the temperature column six wide.
  if (has_value)
    snprintf(head, sizeof head, "%-25.25s%c%6.1f", name, letter,
             static_cast<double>(Clamp(temp, -99.0f, 999.0f)));
  else snprintf(head, sizeof head, "%-25.25s%c      ", name, letter);
  // Most columns have no separator and are found by position. The modulo holds the counts and
  // addresses to their width: a node 104 prints as 04 and doesn't shift what follows. With
  // temperature control off, the target prints as 0.0 and the last column as 00.
  snprintf(out, size, "%s%6.1f%01d%02d%01d%02d%02d%02d%02d%02d%02d%02d$", head,
           control ? static_cast<double>(target > 999.0f ? 999.0f : target) : 0.0, second_model,
           count % 100, controller, type % 100, sp.bpidx ? Pt_row(sp.ptype) : 0,
           sp.bpidx ? sp.node % 100 : 0, sp.bpidx ? sp.board % 100 : 0,
           sp.bpidx ? sp.point % 100 : 0, Db_getval(rfct_manual_defr_state, g, c) % 100,
           control ? 1 : 0);
  return out;
}

char* Quill_lighting_rows(char* out, size_t size, int zone) {
  if (!out || size == 0) return out;
  if (zone < 0 || zone >= DIM_LZ) {
    snprintf(out, size, "%s", "z error");
    return out;
  }
  const int z = zone + 1;
  char name[TEXT], state[TEXT];
  Quill_zone_name(name, sizeof name, z);
  const int status = Db_getval(lite_zone_status, z);
  snprintf(state, sizeof state, "%s", Quill_list_text(LIS_LIGHTING_ZONE_STATUS, status));
  // In status 7 the list text gives way to a countdown from the first enabled override that covers
  // the zone: 3725 seconds print as 01:02:05. The text is then exactly the 21 characters of its
  // column. If no override matches, the list text stays.
  if (status == 7) {
    for (int o = 1; o <= DIM_MOVR; ++o) {
      if (!Db_getval(movr_timed_override_enable, o) || !Db_getval(movr_zones_selected, o, z))
        continue;
      const int left = Db_getval(movr_timer_remaining, o);
      snprintf(state, sizeof state, "%s %02d:%02d:%02d", "Mgr Override", left / 3600,
               left / 60 % 60, left % 60);
      break;
    }
  }
  int n = snprintf(out, size, "%-12s%-21.21s%02d%01d%01d%01d$", name, state, status % 100,
                   Db_getval(lite_zone_type, z) % 10, Db_getval(lite_num_of_relays, z) % 10,
                   Db_getval(lite_num_of_scheds, z) % 10);
  // snprintf returns the length it wanted, so n can pass size after a cut. The test ends the loop
  // then, and the subtraction of n from size can't wrap around. A schedule adds 16 characters, so
  // twelve take 192.
  for (int s = 1; s <= SCHEDULES && n > 0 && n < static_cast<int>(size); ++s)
    n += snprintf(out + n, size - static_cast<size_t>(n), "%02d%04d%04d%03d%03d",
                  Db_getval(lite_sched_type, z, s) % 100, Db_getval(lite_sched_ontime, z, s),
                  Db_getval(lite_sched_offtime, z, s), Db_getval(lite_sched_days, z, s) % 1000,
                  Db_getval(lite_sched_hdays, z, s) % 1000);
  return out;
}

char* Quill_hvac_rows(char* out, size_t size, int unit) {
  if (!out || size == 0) return out;
  if (unit < 0 || unit >= DIM_AH) {
    snprintf(out, size, "%s", "h error");
    return out;
  }
  const int u = unit + 1;
  char name[TEXT] = "", status[TEXT], fan[TEXT];
  Db_gets(name, hvac_unit_name, u);
  const int method = Db_getval(hvac_cntl_mthd, u);
  const int st = Db_getval(hvac_status, u);
  snprintf(status, sizeof status, "%s", Quill_list_text(LIS_HVAC_STATUS, st));
  snprintf(fan, sizeof fan, "%s", Quill_list_text(LIS_FAN_STATUS, Db_getval(hvac_fan_status, u)));
  // The cooling temperature is shown for a unit with cooling stages or with method 2, and the
  // heating one otherwise.
  const bool cooling = Db_getval(hvcl_num_of_cool_stages, u) > 0;
  float temp = Db_getfval(cooling || method == 2 ? hvac_calc_cool_temp : hvac_calc_heat_temp, u);
  bool unset = false;
  int sp1 = 0, sp2 = 0;
  bp_addr sensor{};
  if (method == 2) {
    Db_getbpaddr(&sensor, rtc_addr, u);
  } else if (method == 4 || method == 5) {
    snprintf(fan, sizeof fan, "%s", "fan stat error");
    sp1 = Db_getval(hvac_ct_occupied_setpoint, u, 3);
    sp2 = Db_getval(hvac_ct_occupied_setpoint, u, 1);
    Db_getbpaddr(&sensor, hvac_ct_addr, u);
    // Methods 4 and 5 are the ones that report a missing sensor. The row then shows "n/a", a blank
    // fan column and 0 in the tail, where other methods print the calculated temperature even with
    // no sensor assigned.
    unset = sensor.bpidx == 0;
  } else {
    Db_getbpaddr(&sensor, hvac_zone_temp, u, 1);
  }
  int n;
  if (unset) n = snprintf(out, size, "%-31s %-20s %6s %-30s", name, status, "n/a", " ");
  else
    n = snprintf(out, size, "%-31s %-20s %6.1f %-30s", name, status,
                 static_cast<double>(Clamp(temp, -99.0f, 999.0f)), fan);
  // The numeric tail is added only when the text part fitted whole. Its temperature is in tenths
  // and taken before clamping: 72.5 prints as 0725.
  if (n > 0 && n < static_cast<int>(size))
    snprintf(out + n, size - static_cast<size_t>(n),
             "$%02d%02d%02d%02d%02d%02d%02d%02d%04d%04d%04d$", 0,
             Db_getval(hvcl_num_of_cool_stages, u) % 100,
             Db_getval(hvht_num_of_aux_heat_stages, u) % 100,
             sensor.bpidx ? Pt_row(sensor.ptype) : 0, sensor.bpidx ? sensor.node % 100 : 0,
             sensor.bpidx ? sensor.board % 100 : 0, sensor.bpidx ? sensor.point % 100 : 0, st % 100,
             unset ? 0 : static_cast<int>(temp * 10.0f) % 10000, sp1 % 10000, sp2 % 10000);
  return out;
}

// Answers one page of the tree. Pages 1 to 3 are fixed; from page 4 the kinds follow one another,
// each on whole pages of its own. With 30 circuits and 5 HVAC units, pages 4 to 6 hold circuits,
// page 7 the units, and lighting zones start on page 8. The page counts are worked out anew for
// each request, so a change of configuration between two requests moves the later pages.
int Quill_tree(uint8_t* packet, const quill_req& req) {
  const int p = req.At(8);
  int racks[DIM_RK], groups[DIM_SG];
  const int nr = Racks(racks);
  int circuits = 0;
  for (int i = 0; i < nr; ++i) {
    const int ng = Rack_groups(racks[i], groups);
    for (int j = 0; j < ng; ++j) circuits += Circuits_of(groups[j]);
  }
  const int nc = Pages(circuits), nh = Pages(Db_getval(hvac_num_of_ahu)),
            nz = Pages(Db_getval(lite_num_of_zones)),
            np = Pages(Db_getval(lite_num_of_panels) * CHANNELS),
            nch = Pages(Db_getval(lite_num_of_cutlers) * CHANNELS);
  quill_out out = Quill_out_at(packet, 10);
  out.cap = QUILL_DATA_MAX;  // lengths count from the packet's start
  if (p == 1) {
    Record(out, "%s", "ZZ00$All$ $");
    for (int i = 0; i < nr && i < PER_PAGE; ++i) {
      char id[TEXT];
      Str(id, refr_racks_id, racks[i]);
      if (!Record(out, "RK%02d$Rack$Rack %s$", racks[i], id)) break;
      const int ng = Rack_groups(racks[i], groups);
      for (int j = 0; j < ng; ++j) {
        char name[TEXT];
        Str(name, rfsg_name, groups[j]);
        if (!Record(out, "RK%02dSG%02d$Suction Group$%s$", racks[i], groups[j], name)) break;
      }
    }
  } else if (p == 2) {
    Record(out, "%s", "RK00$All Racks$ $");
  } else if (p == 3) {
    Record(out, "%s",
           "AH00$All HVAC$ $SFnn$All Lighting$ $CPnn$Compressor$ $ULnn$Unloader$ $"
           "CAnn$Case$ $FNnn$Fan$ $HSnn$Heating$ $CSnn$Cooling$ $");
  } else if (nc > 0 && p < nc + 4) {
    Circuit_records(out, (p - 4) * PER_PAGE);
  } else if (nh > 0 && p < nc + nh + 4) {
    const int ahus = Db_getval(hvac_num_of_ahu);
    for (int e = (p - nc - 4) * PER_PAGE, i = 0; i < PER_PAGE && e < ahus; ++i, ++e) {
      // Page 0 also lands here when there are no circuits: e then starts at -48 and the twelve
      // steps end while it is still negative, so the page has no records.
      if (e < 0) continue;
      char name[TEXT];
      Str(name, hvac_unit_name, e + 1);
      if (!Record(out, "AH%02d$HVAC$%s$", e + 1, name)) break;
    }
  } else if (nz > 0 && p < nc + nh + nz + 4) {
    const int zones = Db_getval(lite_num_of_zones);
    for (int e = (p - nc - nh - 4) * PER_PAGE, i = 0; i < PER_PAGE && e < zones; ++i, ++e) {
      if (e < 0) continue;
      char name[TEXT];
      Quill_zone_name(name, sizeof name, e + 1);
      if (!Record(out, "LZ%02d$Lighting$%s$", e + 1, name)) break;
    }
  } else if (np > 0 && p < nc + nh + nz + np + 4) {
    Channel_records(out, (p - nc - nh - nz - 4) * PER_PAGE, true);
  } else if (nch > 0 && p < nc + nh + nz + np + nch + 4) {
    Channel_records(out, (p - nc - nh - nz - np - 4) * PER_PAGE, false);
  } else {
    // Past the last page, byte 8 is cleared and the length is 1, which tells the reader that there
    // is nothing more.
    packet[8] = 0;
    return 1;
  }
  packet[out.pos] = 0;
  return out.pos;
}

int Quill_summary(uint8_t* packet, const quill_req& req) {
  if (req.At(8) != 1) {
    packet[8] = 0;
    return 1;
  }
  quill_out out = Quill_out_at(packet, 10);
  out.cap = QUILL_DATA_MAX;
  // One pair of digits for each possible group, unused ones included, so a group is found by its
  // position in the string.
  for (int g = 1; g <= DIM_SG; ++g) out.Printf("%02d", Circuits_of(g));
  for (int i = 0; i < 19; ++i) out.Text("00");
  for (int32_t pnum : {hvac_num_of_ahu, lite_num_of_zones, lite_num_of_panels, lite_num_of_cutlers,
                       mis_ro_count, mis_oi_count, mis_si_count, mis_vo_count, mis_conv_count,
                       movr_number_of_overrides, glob_leak_number_of_detectors, emon_num_of_meters})
    out.Printf("%02d", Db_getval(pnum) % 100);
  int active = 0;
  const int rows = Db_getval(alog_count);
  // Counts the rows whose status is 1. The second bound keeps the row number inside the table even
  // if the stored count is larger.
  for (int r = 1; r <= rows && r <= DIM_ALRMS; ++r) active += Db_getval(alog_status, r) == 1;
  out.Printf("%03d%03d%03d%02d", active, Db_getval(alog_cursor) % 1000, rows % 1000,
             Db_getval(refr_num_of_racks) % 100);
  for (int i = 0; i < 18; ++i) out.Text("0");
  int racks[DIM_RK], groups[DIM_SG];
  const int nr = Racks(racks);
  for (int i = 0; i < nr && i < 8; ++i) {
    const int r = racks[i];
    char id[TEXT];
    Str(id, refr_racks_id, r);
    if (!Record(out, "RK%02d$Rck$Rack %s$", r, id)) break;
    const int ng = Rack_groups(r, groups);
    for (int j = 0; j < ng; ++j) {
      const int g = groups[j];
      char name[TEXT];
      Str(name, rfsg_name, g);
      // Suction values are read by group and discharge values by rack, so the groups of one rack
      // repeat the same discharge figures. The four numbers are tenths: 22.5 prints as 0225.
      if (!Record(out, "RK%02dSG%02d$Suct$%s$1%04d%04d%04d%04d$", r, g, name,
                  static_cast<int>(Db_getfval(rfsg_algo_reference, g) * 10.0f),
                  Analog_tenths(rfsg_sctn_psi, g),
                  static_cast<int>(Db_getfval(rfcd_target_dsch_psi_sp, r) * 10.0f),
                  Analog_tenths(rfcd_dsch_psi, r)))
        break;
    }
  }
  packet[out.pos] = 0;
  return out.pos;
}

// Mode 0 lists the racks with their groups, and mode 1 gives live values of one rack, group and
// its compressors. A wrong length, another unit's address or an unknown mode returns 0. Rack and
// group arrive counted from zero.
int Quill_groups(uint8_t* packet, const quill_req& req) {
  if (req.Length() != 5 || req.At(8) != this_unit_addr) return 0;
  const int mode = req.At(10), rack = req.At(11) + 1, group = req.At(12) + 1;
  quill_out out = Quill_out_at(packet, 13);
  if (mode == 0) {
    int racks[DIM_RK], groups[DIM_SG];
    const int nr = Racks(racks);
    out.Byte(Db_getval(refr_num_of_racks));
    for (int i = 0; i < nr; ++i) {
      char id[TEXT];
      Str(id, refr_racks_id, racks[i]);
      const int ng = Rack_groups(racks[i], groups);
      out.Byte(racks[i] - 1);
      out.Byte(id[0]);
      out.Byte(Db_getval(refr_num_of_sctn_grps_per_rack, racks[i]));
      for (int j = 0; j < ng; ++j) {
        const int g = groups[j];
        char name[TEXT];
        Str(name, rfsg_name, g);
        out.Byte(g - 1);
        out.Word(Db_raw_get(rfsg_temp_target, g));
        out.Word(Db_raw_get(rfsg_target_psi, g));
        out.Text(name);
        // Names vary in length in this binary answer, so a zero byte marks where each one ends and
        // the next field begins.
        out.Byte(0);
        out.Byte(Db_getval(rfcp_num_of_comp, g));
        out.Text(Quill_list_text(LIS_COMPRESSOR_TYPE, Db_getval(rfcp_type, g)));
        out.Byte(0);
      }
    }
  } else if (mode == 1) {
    if (rack > DIM_RK || group > DIM_SG) return 0;
    out.Word(Analog_tenths(rfsg_sctn_psi, group));
    out.Word(Analog_tenths(rfcd_dsch_psi, rack));
    const int comps = Db_getval(rfcp_num_of_comp, group);
    // The second dimension of rfcp_btus bounds the compressor number, so a stored count that is
    // too large doesn't index past it.
    const int most = Db_parm_info(12, rfcp_btus, 2);
    for (int c = 1; c <= comps && c <= most; ++c) {
      out.Word(Db_raw_get(rfcp_btus, group, c));
      out.Word(Analog_tenths(rfcp_dsch_temp, group, c));
      out.Word(Analog_tenths(rfcp_oil_psi, group, c));
    }
  } else {
    return 0;
  }
  // A binary answer that ran out of room is dropped whole, because its reader couldn't tell where
  // it was cut. The text pages of the tree keep the records that fitted.
  if (out.full) return 0;
  return out.pos;
}

namespace {

// One row copied to the packet at at, when it fits.
bool Place(uint8_t* packet, int at, const char* row) {
  const int n = static_cast<int>(strlen(row));
  if (at + n > QUILL_DATA_MAX) return false;  // lengths count from the packet's start
  // The terminator is copied along but not counted in the length, so the next row placed behind
  // this one overwrites it.
  memcpy(packet + at, row, static_cast<size_t>(n) + 1);
  return true;
}

}  // namespace

int Quill_case_row(uint8_t* packet, const quill_req& req) {
  if (req.At(11) != this_unit_addr) return 0;
  char row[ROW];
  Quill_case_rows(row, sizeof row, req.At(8), req.At(9), req.At(10));
  // The row starts behind a 22 byte head, and the length covers both. An index out of range still
  // gets an answer, as the error text is sent like a row.
  return Place(packet, 22, row) ? static_cast<int>(strlen(row)) + 22 : 0;
}

int Quill_lighting_row(uint8_t* packet, const quill_req& req) {
  if (req.At(9) != this_unit_addr) return 0;
  char row[ROW];
  Quill_lighting_rows(row, sizeof row, req.At(8));
  return Place(packet, 20, row) ? static_cast<int>(strlen(row)) + 20 : 0;
}

int Quill_hvac_row(uint8_t* packet, const quill_req& req) {
  if (req.At(9) != this_unit_addr) return 0;
  char row[ROW];
  Quill_hvac_rows(row, sizeof row, req.At(8));
  return Place(packet, 20, row) ? static_cast<int>(strlen(row)) + 20 : 0;
}

namespace {

// Pages of rows: count byte at `at`, rows after it; rows that would not fit
// the packet are left out and the count says how many were sent.
template <class F>
int Row_page(uint8_t* packet, int at, int first, int count, int most, F row_of) {
  if (first >= count) return 1;
  // The last page is shorter: with 7 units and first = 6, one row is left of the three allowed.
  const int n = count - first < most ? count - first : most;
  // Clears what earlier content lies behind the count byte, so that nothing stale follows the rows
  // when fewer are sent.
  memset(packet + at + 1, 0, static_cast<size_t>(QUILL_PACKET_SIZE - 10 - at));
  int pos = at + 1, sent = 0;
  for (int i = 0; i < n; ++i) {
    char row[ROW];
    row_of(row, sizeof row, first + i);
    if (!Place(packet, pos, row)) break;
    pos += static_cast<int>(strlen(row));
    ++sent;
  }
  // Written last because the number is known only once a row has failed to fit or the page is
  // done.
  packet[at] = static_cast<uint8_t>(sent);
  return pos;
}

}  // namespace

int Quill_hvac_page(uint8_t* packet, const quill_req& req) {
  if (req.At(9) != this_unit_addr) return 0;
  return Row_page(packet, 20, req.At(8), Db_getval(hvac_num_of_ahu), 3,
                  [](char* o, size_t s, int u) { Quill_hvac_rows(o, s, u); });
}

int Quill_lighting_page(uint8_t* packet, const quill_req& req) {
  if (req.At(9) != this_unit_addr) return 0;
  return Row_page(packet, 20, req.At(8), Db_getval(lite_num_of_zones), 3,
                  [](char* o, size_t s, int z) { Quill_lighting_rows(o, s, z); });
}

int Quill_case_page(uint8_t* packet, const quill_req& req) {
  if (req.At(11) != this_unit_addr) return 0;
  const int group = req.At(8), sensor = req.At(10);
  // A group beyond DIM_SG counts as having no circuits, so Row_page answers with length 1 and no
  // parameter is read with a bad index.
  const int count = group < DIM_SG ? Circuits_of(group + 1) : 0;
  return Row_page(packet, 22, req.At(9), count, 6, [group, sensor](char* o, size_t s, int c) {
    Quill_case_rows(o, s, group, c, sensor);
  });
}
