// On-put hooks of the lighting zones: zones come and go with their names,
// points and panel circuits; relays are named after their zone; the shared
// photocells, override and shutdown inputs stay while any zone uses them;
// the timed-on period starts; switching is stamped and counted.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "Database/engine/dim_sizes.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "slib/util.h"

namespace {

constexpr int32_t PANEL_CIRCUITS = 42, CUTLER_KINDS = 10;
constexpr int32_t TIMED_ON = 9;
// Values of lite_zone_type. A zone owns relay points only as TYPE_RELAYS; the other two types are
// refused while their panel count is 0.
constexpr int32_t TYPE_PANEL = 0, TYPE_RELAYS = 1, TYPE_CUTLER = 2;
constexpr int32_t PHOTO_INSIDE = 1, PHOTO_OUTSIDE = 2, PHOTO_SKYLIGHT = 3;
constexpr int LIS_LIGHTING_ZONE = 7060;
constexpr int PH_USER_DEF = 3517, PH_ZONE = 3652;
constexpr int32_t USER_DEF_VALUE = 10;  // "User Def." in the zone-name list
// Characters without the terminating zero, so buffers are declared one longer.
constexpr int NAME_MAX = 16;

// The zone states in which its relays are on.
bool Zone_on(int32_t state) {
  // States not listed, such as 1, 3 and 8, count as off. Timed on (9) counts as on, so entering it
  // from an off state is also stamped as a switch-on.
  switch (state) {
    case 0:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 9: return true;
    default: return false;
  }
}

int32_t Zones() { return Db_getval(lite_num_of_zones); }
int32_t Get(int32_t pnum, int32_t z) { return Db_getval(pnum, z); }
void Put(int32_t v, int32_t pnum, int32_t z) { Db_putval(v, pnum, z); }

int32_t Timed_on_secs(int32_t unit) {
  static constexpr int32_t unit_secs[] = {1, 60, 3600};
  // A unit outside 0..2 counts as seconds instead of reading past the table.
  return unit >= 0 && unit <= 2 ? unit_secs[unit] : 1;
}

// The stop is an absolute time in total seconds: a count of 5 with unit 1 gives now + 300. A new
// start replaces the earlier stop and does not extend it.
void Start_timed_on(int32_t z, int32_t count, int32_t unit) {
  Put(Db_getval(syst_current_tot_sec) + count * Timed_on_secs(unit), lite_timed_on_stop, z);
}

// The list value whose text is "User Def.".
int32_t User_def_value() {
  // The value is looked up by its phrase, so it follows the list's own numbering. The constant
  // serves only when the list link is absent or none of the values 0..40 carries the phrase.
  if (hook_link.list_phrase_id)
    for (int32_t v = 0; v <= 40; ++v)
      if (hook_link.list_phrase_id(LIS_LIGHTING_ZONE, v) == PH_USER_DEF) return v;
  return USER_DEF_VALUE;
}

// Whether a zone other than z among the configured ones has photocell type t.
bool Other_zone_has(int32_t pnum, int32_t t, int32_t z) {
  // Zone z is left out because its own type is the one being changed, so the answer does not
  // depend on whether the store holds its old or new value.
  for (int32_t i = 1; i <= Zones(); ++i)
    if (i != z && Get(pnum, i) == t) return true;
  return false;
}

// The sensor is touched only when no other zone uses it. With another user it must not be freed,
// and allocating it again is not needed.
void Update_outside_photo(int32_t mode, int32_t z) {
  if (!Other_zone_has(lite_photo_type, PHOTO_OUTSIDE, z)) Db_putval(mode, lite_outside_photo);
}
void Update_skylight_photo(int32_t mode, int32_t z) {
  if (!Other_zone_has(lite_photo_type, PHOTO_SKYLIGHT, z)) Db_putval(mode, lite_skylight_photo);
}

// A unit-wide override input allocated while any zone enables it.
void Update_override(int32_t enable, int32_t map) {
  // The zone being changed is counted too, so the input is freed only if the store already holds
  // that zone's new 0 when this runs.
  bool any = false;
  for (int32_t i = 1; i <= Zones(); ++i) any = any || Get(enable, i) != 0;
  Db_putval(any ? BP_ALLOC : BP_FREE, map);
}

// Panel circuits of removed zones lose their assignment (8 x zone + relay 1).
void Clear_panel_circuits(int32_t zone_pnum, int32_t panels, int32_t n, int32_t o) {
  // Going from o = 4 zones to n = 2 clears circuits holding 25 (zone 3) or 33 (zone 4);
  // assignments to zones 1 and 2 stay.
  for (int32_t p = 1; p <= panels && p <= DIM_LP; ++p)
    for (int32_t c = 1; c <= PANEL_CIRCUITS; ++c) {
      const int32_t v = Db_getval(zone_pnum, p, c);
      for (int32_t j = n + 1; j <= o; ++j)
        if (v == 8 * j + 1) Db_putval(0, zone_pnum, p, c);
    }
}

// Statistics are written straight in: no hooks, no change counts. j 0: the
// parameter has one index.
void Raw(int32_t pnum, int32_t v, int32_t i, int32_t j) {
  if (j) Db_raw_put(pnum, v, i, j);
  else Db_raw_put(pnum, v, i);
}
int32_t Raw_get(int32_t pnum, int32_t i, int32_t j) {
  return j ? Db_raw_get(pnum, i, j) : Db_raw_get(pnum, i);
}

// The cycle count goes up at switch-off, so a cycle is counted when it ends, and one still running
// is not yet in today's number.
void Stamp(int32_t on_pnum, int32_t off_pnum, int32_t cyc_pnum, bool on, int32_t i, int32_t j) {
  const int32_t now = Db_getval(syst_current_time);
  if (on) {
    Raw(on_pnum, now, i, j);
  } else {
    Raw(off_pnum, now, i, j);
    Raw(cyc_pnum, Raw_get(cyc_pnum, i, j) + 1, i, j);
  }
}

}  // namespace

// Relay names are the zone's text plus what tells the relays apart. A list name takes the zone
// number, since several zones may pick the same one: "Sales" on zone 3 gives "Sales 3", or "Sales
// 3a" and "Sales 3b" with two relays. A user-defined name goes without the number: "Lot", or "Lot
// a" and "Lot b".
void Name_zone_relays(int32_t z) {
  char zone[NAME_MAX + 1] = "";
  const int32_t type = Get(lite_zone_name_type, z);
  const int id = hook_link.list_phrase_id ? hook_link.list_phrase_id(LIS_LIGHTING_ZONE, type) : -1;
  // Without a phrase id from the list, the stored value alone decides.
  const bool user = id == PH_USER_DEF || (id < 0 && type == USER_DEF_VALUE);
  if (user) {
    Db_gets(zone, lite_zone_edited_name, z);
    // An empty edited name falls back to the general zone phrase, so that relays do not end up
    // with a blank name.
    if (zone[0] == '\0') std::snprintf(zone, sizeof zone, "%s", Hook_phrase(PH_ZONE, 0));
  } else {
    std::snprintf(zone, sizeof zone, "%s", Hook_list_text(LIS_LIGHTING_ZONE, type, 0));
  }
  const int32_t relays = Get(lite_num_of_relays, z);
  for (int32_t r = 1; r <= relays && r <= 6; ++r) {
    const int bp = Db_getval(lite_zone_relays, z, r);
    // The point number is the index into digi_name, so a relay without a point has nowhere to keep
    // a name.
    if (bp <= 0) continue;
    char name[NAME_MAX + 1];
    const char letter = static_cast<char>('a' + r - 1);
    if (user && relays == 1) std::snprintf(name, sizeof name, "%s", zone);
    else if (user) Append_fmt(name, NAME_MAX, zone, " %c", letter);
    else if (relays == 1) Append_fmt(name, NAME_MAX, zone, " %d", static_cast<int>(z));
    else Append_fmt(name, NAME_MAX, zone, " %d%c", static_cast<int>(z), letter);
    Db_puts(name, digi_name, IDX_BPINDEX, bp);
  }
}

// At most one of the two main loops runs: 2 to 4 sets up zones 3 and 4, 4 to 2 clears them again.
// Both stop at DIM_LZ.
int Hook_lite_num_of_zones(put_ctx* ctx) {
  if (!Hook_changed(ctx)) return 0;
  const int32_t o = ctx->old.i, n = ctx->val.i;
  for (int32_t z = o + 1; z <= n && z <= DIM_LZ; ++z) {
    // The type goes in before the relay count, because the count's hook allocates relay points
    // only for a zone of this type.
    Put(TYPE_RELAYS, lite_zone_type, z);
    Put(1, lite_num_of_relays, z);
    for (int32_t p : {lite_photo_type, lite_override_switch_enabl, lite_override_burglar_enabl,
                      lite_override_fire_enabl, lite_shutdown_input_enabl})
      Db_forceval(0, p, z);
    Db_forceval(0, lite_zone_share_shtdwn_enabl);
    int32_t dims[NUM_DIM_KINDS] = {};
    dims[DK_LZ] = z;
    Hook_odp(dims, lite_zone_status_hist, true);
    char name[32];
    // The phrase is cut to eight characters so that the space and the zone number still fit in
    // NAME_MAX. The name is stored before the name type is switched to user-defined, so renaming
    // the relays finds it.
    std::snprintf(name, sizeof name, "%.8s %d", Hook_phrase(PH_ZONE, 0), static_cast<int>(z));
    Db_puts(name, lite_zone_edited_name, z);
    Put(User_def_value(), lite_zone_name_type, z);
    if (hook_link.stop_zone_timers) hook_link.stop_zone_timers(z);
  }
  for (int32_t z = n + 1; z <= o && z <= DIM_LZ; ++z) {
    Db_putdefault(lite_zone_name_type, z);
    // Made a relay zone first, whatever it was, so that the relay count going to 0 in the next
    // loop passes through the branch that frees the points.
    Put(TYPE_RELAYS, lite_zone_type, z);
    for (int32_t p :
         {lite_num_of_relays, lite_photo_type, lite_override_switch_enabl,
          lite_override_burglar_enabl, lite_override_fire_enabl, lite_shutdown_input_enabl})
      Put(0, p, z);
    Db_putval(0, lite_zone_share_shtdwn_enabl);
    int32_t dims[NUM_DIM_KINDS] = {};
    dims[DK_LZ] = z;
    Hook_odp(dims, lite_zone_status_hist, false);
    Db_putdefault(alml_zone, z);
    Db_putdefault(alml_zone_stat, z);
    if (hook_link.stop_zone_timers) hook_link.stop_zone_timers(z);
  }
  // This needs the panel counts, so it must come before they are set to 0 below.
  if (n < o) {
    Clear_panel_circuits(lite_cutler_zone, Db_getval(lite_num_of_cutlers), n, o);
    Clear_panel_circuits(lite_powerlink_zone, Db_getval(lite_num_of_panels), n, o);
  }
  if (n == 0) {
    for (int32_t p : {lite_num_of_panels, lite_num_of_cutlers, lite_share_photocells})
      Db_putval(0, p);
    for (int32_t k = 1; k <= CUTLER_KINDS; ++k) Db_putval(0, lite_cutlr_siem_type, k);
  }
  return 0;
}

// Swaps the zones' own inside photocells for the shared ones, or back. The number of shared
// photocells is kept when sharing ends, so turning it on again brings back the same count.
int Hook_lite_share_photocells(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  if (c->val.i) {
    // Runs over the whole dimension, not just the configured zones, so a point left on a higher
    // zone is given back too. The raw read limits the freeing to elements that hold something.
    for (int32_t z = 1; z <= DIM_LZ; ++z)
      if (Db_raw_get(lite_inside_photo, z)) Put(BP_FREE, lite_inside_photo, z);
    const int32_t n = Db_getval(lite_num_photocells);
    if (n) {
      for (int32_t k = 1; k <= n; ++k) Db_putval(BP_ALLOC, lite_shared_photo, k);
    } else {
      // With no count yet, the put from 0 to 1 lets the count's own hook allocate the first shared
      // photocell.
      Db_putval(1, lite_num_photocells);
    }
  } else {
    for (int32_t k = 1; k <= DIM_SFOTO; ++k)
      if (Db_raw_get(lite_shared_photo, k)) Db_putval(BP_FREE, lite_shared_photo, k);
    for (int32_t z = 1; z <= Zones(); ++z)
      if (Get(lite_photo_type, z) == PHOTO_INSIDE) Put(BP_ALLOC, lite_inside_photo, z);
  }
  return 0;
}

int Hook_lite_num_photocells(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  // Only the difference is handled: 2 to 4 allocates 3 and 4, and 4 to 2 frees them.
  for (int32_t k = c->old.i + 1; k <= c->val.i; ++k) Db_putval(BP_ALLOC, lite_shared_photo, k);
  for (int32_t k = c->val.i + 1; k <= c->old.i; ++k) Db_putval(BP_FREE, lite_shared_photo, k);
  return 0;
}

int Hook_lite_zone_type(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  const int32_t z = Hook_ix(c, DK_LZ), t = c->val.i;
  // Both refusals come before any relay is touched, so a refused put leaves the zone's points as
  // they were.
  if (t == TYPE_PANEL && Db_getval(lite_num_of_panels) == 0)
    return Hook_refuse(c, "no lighting panel of this kind");
  if (t == TYPE_CUTLER && Db_getval(lite_num_of_cutlers) == 0)
    return Hook_refuse(c, "no lighting panel of this kind");
  const int32_t relays = Get(lite_num_of_relays, z);
  for (int32_t r = 1; r <= relays && r <= 6; ++r)
    Db_putval(t == TYPE_RELAYS ? BP_ALLOC : BP_FREE, lite_zone_relays, z, r);
  return 0;
}

int Hook_lite_num_of_relays(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  const int32_t z = Hook_ix(c, DK_LZ), o = c->old.i, n = c->val.i;
  // For other zone types only the count is stored; the zone type's hook allocates that many relays
  // if the zone becomes a relay zone later.
  if (Get(lite_zone_type, z) == TYPE_RELAYS) {
    for (int32_t r = o + 1; r <= n && r <= 6; ++r) Db_putval(BP_ALLOC, lite_zone_relays, z, r);
    for (int32_t r = n + 1; r <= o && r <= 6; ++r) Db_putval(BP_FREE, lite_zone_relays, z, r);
    // All relays are named again, not just the new ones: going from one to two also gives the
    // first its letter.
    if (n > o) Name_zone_relays(z);
  }
  if (n >= 1) {
    // Rotating and keeping one relay on make sense only with at least two relays.
    if (n == 1) {
      Put(0, lite_keep_a_relay_on, z);
      Put(0, lite_auto_rotate, z);
    }
    // A zone with relays has at least one schedule; a number already chosen is kept.
    if (Get(lite_num_of_scheds, z) == 0) Put(1, lite_num_of_scheds, z);
  } else {
    for (int32_t p : {lite_num_of_scheds, lite_failsafe_enable, lite_keep_a_relay_on}) Put(0, p, z);
  }
  return 0;
}

int Hook_lite_photo_type(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  const int32_t z = Hook_ix(c, DK_LZ);
  // The old type was 0 and the value changed, so the zone is gaining a photocell, and its control
  // method starts at 1. Moving between photocell types keeps the method.
  if (c->old.i == 0) Put(1, lite_cntl_mthd, z);
  const bool shared = Db_getval(lite_share_photocells) != 0;
  // Each case gives the zone its new sensor and lets go of the others; a unit-wide one stays while
  // another zone has that type. The failsafe setting survives only with the outside photocell, and
  // the dimmer is turned off only when the zone has none of the three.
  switch (c->val.i) {
    case PHOTO_INSIDE:
      if (!shared) Put(BP_ALLOC, lite_inside_photo, z);
      Update_outside_photo(BP_FREE, z);
      Update_skylight_photo(BP_FREE, z);
      Put(0, lite_failsafe_enable, z);
      break;
    case PHOTO_OUTSIDE:
      Put(BP_FREE, lite_inside_photo, z);
      Update_outside_photo(BP_ALLOC, z);
      Update_skylight_photo(BP_FREE, z);
      break;
    case PHOTO_SKYLIGHT:
      Put(BP_FREE, lite_inside_photo, z);
      Update_outside_photo(BP_FREE, z);
      Update_skylight_photo(BP_ALLOC, z);
      Put(0, lite_failsafe_enable, z);
      break;
    default:
      Put(BP_FREE, lite_inside_photo, z);
      Update_outside_photo(BP_FREE, z);
      Update_skylight_photo(BP_FREE, z);
      Put(0, lite_failsafe_enable, z);
      Put(0, lite_dimmer_enable, z);
      break;
  }
  return 0;
}

int Hook_lite_override_enable(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  const int32_t z = Hook_ix(c, DK_LZ);
  // The switch input belongs to the zone and follows its setting directly. The burglar and fire
  // inputs serve the whole unit: one zone is enough to allocate them, but freeing needs a look at
  // all zones.
  switch (c->pnum) {
    case lite_override_switch_enabl:
      Put(c->val.i ? BP_ALLOC : BP_FREE, lite_switch_override, z);
      break;
    case lite_override_burglar_enabl:
      if (c->val.i) Db_putval(BP_ALLOC, lite_burglar_override);
      else Update_override(lite_override_burglar_enabl, lite_burglar_override);
      break;
    case lite_override_fire_enabl:
      if (c->val.i) Db_putval(BP_ALLOC, lite_fire_override);
      else Update_override(lite_override_fire_enabl, lite_fire_override);
      break;
    default: break;
  }
  return 0;
}

int Hook_lite_shutdown_input_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  // While the zones share one shutdown input, enabling it on a zone allocates no input of its own.
  const bool own = c->val.i && Db_getval(lite_zone_share_shtdwn_enabl) == 0;
  Put(own ? BP_ALLOC : BP_FREE, lite_shutdown_input, Hook_ix(c, DK_LZ));
  return 0;
}

int Hook_lite_zone_share_shtdwn_enabl(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  Db_putval(c->val.i ? BP_ALLOC : BP_FREE, lite_zone_share_shtdwn_input);
  // Cleared whether sharing starts or ends, so zones must be enabled anew under the new
  // arrangement. Each put that changes a zone also frees its own input through that setting's
  // hook.
  for (int32_t z = 1; z <= Zones(); ++z) Put(0, lite_shutdown_input_enabl, z);
  return 0;
}

int Hook_lite_dimmer_enable(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  const int32_t z = Hook_ix(c, DK_LZ);
  if (c->old.i == 0 && c->val.i == 1) {
    Put(BP_ALLOC, lite_dimmer, z);
    Put(BP_ALLOC, lite_dimmer_feedbk, z);
  } else if (c->old.i == 1 && c->val.i == 0) {
    Put(BP_FREE, lite_dimmer, z);
    Put(BP_FREE, lite_dimmer_feedbk, z);
  }
  // The two nsb settings depend on the dimmer and go with it.
  if (c->val.i == 0) {
    Put(0, lite_dimmer_use_nsb, z);
    Put(0, lite_dimmer_in_nsb, z);
  }
  return 0;
}

int Hook_lite_zone_name(put_ctx* c) {
  const int32_t z = Hook_ix(c, DK_LZ);
  // Only relay zones have points that carry the zone's name.
  if (Hook_changed(c) && Get(lite_zone_type, z) == TYPE_RELAYS) Name_zone_relays(z);
  return 0;
}

int Hook_lite_timed_on(put_ctx* c) {
  if (!Hook_changed(c)) return 0;
  const int32_t z = Hook_ix(c, DK_LZ);
  // The value being put comes from the context and the other half from the store. With a count of
  // 10, changing the unit from 1 to 2 moves the stop to now + 36000.
  if (c->pnum == lite_timed_on_unit) Start_timed_on(z, Get(lite_timed_on_count, z), c->val.i);
  else Start_timed_on(z, c->val.i, Get(lite_timed_on_unit, z));
  return 0;
}

int Hook_lite_timed_on_stop(put_ctx* c) {
  if (!Hook_changed(c) || c->val.i != 0 || !hook_link.current_screen) return 0;
  // Only a stop time that has gone to 0 gets here, and a refresh is asked for only while one of
  // these four screens is showing.
  switch (hook_link.current_screen()) {
    case 30101:
    case 30102:
    case 30105:
    case 30109:
      if (hook_link.request_refresh) hook_link.request_refresh(4);
      break;
    default: break;
  }
  return 0;
}

// A panel circuit switching is stamped and counted (every new value).
int Hook_lite_circuit_state(put_ctx* c) {
  if (c->val.i == c->old.i) return 0;
  const bool powerlink = c->pnum == lite_powerlink_state;
  // The two panel kinds are indexed by different dimensions, so panel and circuit must be taken by
  // kind.
  const int32_t p = Hook_ix(c, powerlink ? DK_LP : DK_CH);
  const int32_t k = Hook_ix(c, powerlink ? DK_LPCIR : DK_CHCIR);
  if (powerlink)
    Stamp(lite_pstat_last_on_time, lite_pstat_last_off_time, lite_pstat_cyc_today, c->val.i != 0, p,
          k);
  else
    Stamp(lite_cstat_last_on_time, lite_cstat_last_off_time, lite_cstat_cyc_today, c->val.i != 0, p,
          k);
  return 0;
}

// Timed on starts its period (only when the state becomes 9: the lighting
// pass writes the state back on every pass); a switch between on and off is
// stamped and counted (straight into the statistics) and logged.
int Hook_lite_zone_status(put_ctx* ctx) {
  if (!Hook_changed(ctx)) return 0;
  const int32_t z = Hook_ix(ctx, DK_LZ);
  const int32_t state = ctx->val.i;
  if (state == TIMED_ON) Start_timed_on(z, Get(lite_timed_on_count, z), Get(lite_timed_on_unit, z));
  const bool on = Zone_on(state);
  // What counts is the change between on and off, not the change of state: 2 to 4 stamps nothing,
  // 4 to 9 only starts the period, and 9 to 1 stamps the switch-off, counts a cycle and logs 0.
  if (Zone_on(ctx->old.i) != on) {
    Stamp(lite_zstat_last_on_time, lite_zstat_last_off_time, lite_zstat_cyc_today, on, z, 0);
    Hook_put_ctx(ctx, lite_zone_status_hist, on ? 1 : 0);
  }
  return 0;
}
