// The text hooks that build a point's display name: a phrase in the reader's
// language followed by the letters and numbers of the equipment it belongs to
// ("Defrost AA1"). One hook serves every named parameter through a table of
// {parameter, worker, phrases}; the phrase is cut to make room for the whole
// suffix (Append_fmt), and nothing longer than the caller's size is written.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/index_codes.h"
#include "Database/hooks/hooks.h"
#include "slib/util.h"

namespace {

// The LIS_ ids pick a list for Hook_list_text or list_phrase_id; the PH_ ids are phrase ids that
// the code below compares with.
constexpr int LIS_SUCTION_ID = 7048;
constexpr int LIS_LIGHTING_ZONE = 7060;
constexpr int LIS_CASE_FIXTURE_NAME = 7164;
constexpr int LIS_HVAC_UNIT = 7191;
// This id is a marker: circuit_prefix and zone_name replace it with the text stored for the
// element instead of showing the phrase.
constexpr int PH_USER_DEF = 3517;
constexpr int PH_DEF_TERM = 867;
// Size of the local text buffers. A buffer given to req::text must have at least this many bytes,
// because its last byte is written on every call.
constexpr int TEXT_MAX = 64;

// One request: the caller's context, its output and size.
struct req {
  // The context is shared with the caller, not copied, so a rack or group looked up by a worker is
  // found there by the ix and get calls that come after it.
  put_ctx* c;
  char* out;
  // Starts as the caller's size and can only shrink, through limit; Text_point_name hands the
  // final value back.
  int n;
  const char* phrase(int id) const { return Hook_phrase(id, c->lang); }
  int32_t ix(int kind) const { return c->dim_ctx[kind]; }
  int32_t get(int32_t pnum) const { return Hook_get_ctx(c, pnum); }
  // A stored text read in the element's context (empty when unreachable).
  void text(int32_t pnum, char* buf) const {
    // Emptied before the read and again after a failed one, so a partly written text is never
    // used. The last byte is then set to end a text that fills the buffer.
    buf[0] = 0;
    if (Db_gets(buf, pnum, IDX_CTX, static_cast<const int32_t*>(c->dim_ctx)) != DB_AOK) buf[0] = 0;
    buf[TEXT_MAX - 1] = 0;
  }
  // Takes up to three integers, and a format with fewer conversions leaves the rest unused.
  // Workers that need a fourth value or a string argument call Append_fmt themselves.
  void put(const char* prefix, const char* fmt, int32_t a = 0, int32_t b = 0, int32_t d = 0) const;
  // The text goes in as the prefix with no format, so a percent sign in it is not read as a
  // conversion.
  void copy(const char* text) const { Append_fmt(out, n, text, nullptr); }
  // Sets the output size to at most m (never above the caller's).
  void limit(int m) {
    // A caller's size of 20 with a limit of 11 becomes 11, while a caller's size of 8 stays 8.
    if (n > m) n = m;
  }
};

// Formats with the program's own format; every text from data goes in as a
// %s argument or the prefix.
void req::put(const char* prefix, const char* fmt, int32_t a, int32_t b, int32_t d) const {
  Append_fmt(out, n, prefix, fmt, a, b, d);
}

// Indexes count from 1: 1 gives 'a' and 26 gives 'z', while 0 or 27 gives '?'.
char letter(int32_t k) { return k >= 1 && k <= 26 ? static_cast<char>('a' + k - 1) : '?'; }

// Rack letter of the context's rack: the first character of its identifier,
// or its position letter (A for rack 1) while it has none; '?' for a group or
// subcooler that no rack holds.
char rack_letter(const req& r) {
  // The rack index must already be in the context: group, circuit, compressor and case workers
  // call rack_of_group first, and rack workers rely on the index they were given.
  const int32_t rk = r.ix(DK_RK);
  if (rk < 1) return '?';
  char id[TEXT_MAX];
  r.text(refr_racks_id, id);
  // Position letters repeat after 26 racks: rack 28 gives (28 - 1) % 26 = 1, which is 'B'. The
  // test above keeps the remainder from being negative.
  return id[0] ? id[0] : static_cast<char>('A' + (rk - 1) % 26);
}

// Suction-group letter: the first character of the group identifier's list text.
char group_letter(const req& r) {
  // An empty list text gives a blank instead of a letter, so the numbers after it keep their place
  // in the suffix.
  const char* t = Hook_list_text(LIS_SUCTION_ID, r.get(rfsg_sctn_grps_id), r.c->lang);
  return t[0] ? t[0] : ' ';
}

// Has to run before rack_letter for an element that is known by its group, since rack_letter reads
// only the rack index of the context.
void rack_of_group(req& r) { Db_ctx_rack_of_sg(r.c); }

// The prefix of a circuit: the phrase, or the circuit's own text for "User Def.".
const char* circuit_prefix(const req& r, int ph, char* buf) {
  // The result may point into buf, so the caller has to keep buf alive until the name is
  // formatted. It needs TEXT_MAX bytes and is left untouched for an ordinary phrase.
  if (ph != PH_USER_DEF) return r.phrase(ph);
  r.text(rfct_edited_name, buf);
  return buf;
}

// ---- Workers: (request, phrase, second phrase, extra) -----------------------

struct row;
// The request is passed by reference and not const because W_number lowers its size, and
// Text_point_name reads that size after the worker returns.
typedef void (*worker_fn)(req& r, const row& w);
struct row {
  // The search key: the table is searched by bisection on this field, so it must rise from row to
  // row.
  int32_t pnum;
  worker_fn fn;
  // Mostly phrase ids, but W_number takes ph2 as a size limit, with 0 for none. Both must fit in
  // 16 bits.
  int16_t ph, ph2;
  int32_t x;  // a dimension kind, a parameter or a fixed prefix's id, by worker
};

// Adds no suffix, so elements of different index get the same name from it.
void W_phrase(req& r, const row& w) { r.copy(r.phrase(w.ph)); }

// Makes no rack lookup, so it suits parameters whose own context holds the rack index.
void W_rack(req& r, const row& w) { r.put(r.phrase(w.ph), " %c", rack_letter(r)); }

// With a rack that has no identifier at position 1 and a group text that starts with B, the suffix
// is " AB".
void W_group(req& r, const row& w) {
  rack_of_group(r);
  r.put(r.phrase(w.ph), " %c%c", rack_letter(r), group_letter(r));
}

// Takes a phrase id and not a row, because W_circuit_fixture and W_defrost choose the phrase at
// run time. Circuit 4 of rack A, group B ends in " AB4".
void circuit(req& r, int ph) {
  rack_of_group(r);
  char buf[TEXT_MAX];
  r.put(circuit_prefix(r, ph, buf), " %c%c%d", rack_letter(r), group_letter(r), r.ix(DK_CT));
}
void W_circuit(req& r, const row& w) { circuit(r, w.ph); }

// Built like a circuit name, but the number is the compressor's index within the group.
void W_compressor(req& r, const row& w) {
  rack_of_group(r);
  r.put(r.phrase(w.ph), " %c%c%d", rack_letter(r), group_letter(r), r.ix(DK_CP));
}

// Cases of a circuit by its kind.
int32_t case_count(const req& r, int ph) {
  // Used by a_case only to decide whether a case letter is needed, so what matters is whether the
  // result is above 1. Circuit type 3 yields 0 and so has no letter.
  int32_t n;
  switch (r.get(rfct_type)) {
    case 2: n = r.get(rfzmx_num_of_mirexas_in_circ); break;
    case 3: n = 0; break;
    case 4: n = r.get(rfdm_num_of_dm_in_circ); break;
    case 5: n = r.get(rfdc_num_of_dc_in_circ); break;
    case 6: n = r.get(rfgn_num_of_gn_in_circ); break;
    default: n = r.get(rfct_num_of_sensors_per_circ); break;
  }
  // For defrost termination the count is of points, not cases. A circuit of 4 cases that does not
  // have one point for each case is reduced to 1, so its name ends in "AA1"; with a point for each
  // case the second one ends in "AA1b". Inputs and the output have separate settings.
  if (ph == PH_DEF_TERM && n > 1) {
    const int32_t p = r.c->pnum;
    if ((p == rfct_digi_defr_term || p == rfct_anlg_defr_term) &&
        r.get(rfct_term_input_each_case) == 0)
      n = 1;
    if (p == rfct_defr_term && r.get(rfct_term_output_each_case) == 0) n = 1;
  }
  return n;
}

void a_case(req& r, int ph) {
  rack_of_group(r);
  char buf[TEXT_MAX];
  const char* prefix = circuit_prefix(r, ph, buf);
  char fmt[16];
  // The doubled percent signs come out single, giving " %c%c%d" or " %c%c%d%c". The longer one is
  // nine characters, so it fits in 16 bytes with its terminator.
  std::snprintf(fmt, sizeof fmt, " %%c%%c%%d%s", case_count(r, ph) > 1 ? "%c" : "");
  // The case letter is passed even when the format has no conversion for it; the extra argument is
  // then ignored.
  Append_fmt(r.out, r.n, prefix, fmt, rack_letter(r), group_letter(r), r.ix(DK_CT),
             letter(r.ix(DK_CA)));
}
void W_case(req& r, const row& w) { a_case(r, w.ph); }

// The unloader letter appears only when the compressor has more than one: the second unloader of
// compressor 3 ends in "AA3b", a single one in "AA3".
void W_unloader(req& r, const row& w) {
  rack_of_group(r);
  if (r.get(rfcp_num_of_unld) > 1)
    Append_fmt(r.out, r.n, r.phrase(w.ph), " %c%c%d%c", rack_letter(r), group_letter(r),
               r.ix(DK_CP), letter(r.ix(DK_UL)));
  else r.put(r.phrase(w.ph), " %c%c%d", rack_letter(r), group_letter(r), r.ix(DK_CP));
}

void W_subcooler(req& r, const row& w) {
  // The subcooler's own index is read before the lookup that fills in its group and circuit, so
  // the number shown is the one the caller asked for.
  const int32_t sc = r.ix(DK_SC);
  Db_ctx_sg_ct_of_sc(r.c);
  // Here x says whether the point belongs to a valve: it is 1 for rfsc_outp and 0 for rfsc_temp,
  // so the temperature gets no valve letter however many valves there are.
  if (w.x && r.get(rfsc_num_of_valves) > 1)
    Append_fmt(r.out, r.n, r.phrase(w.ph), " %c%c%d%c", rack_letter(r), group_letter(r), sc,
               letter(r.ix(DK_SCV)));
  else r.put(r.phrase(w.ph), " %c%c%d", rack_letter(r), group_letter(r), sc);
}

void W_rack_pump(req& r, const row& w) {
  const int32_t style = r.get(rfcd_cond_style);
  // The pump number is shown only where the settings allow a second pump: style 2 with a count
  // above 1, or style 3 with alternate pumps in use. Otherwise the rack letter is enough.
  if ((style == 2 && r.get(rfcd_evap_num_of_pumps) > 1) ||
      (style == 3 && r.get(rfcd_wcc_use_alt_pumps)))
    r.put(r.phrase(w.ph), " %c%d", rack_letter(r), r.ix(DK_PP));
  else r.put(r.phrase(w.ph), " %c", rack_letter(r));
}

// Rack letter and the element's index of kind x.
void W_rack_number(req& r, const row& w) {
  // Here x is a dimension kind, so one worker serves reclaim, condenser average and split points.
  r.put(r.phrase(w.ph), " %c%d", rack_letter(r), r.ix(w.x));
}

// Pairing counts only for condenser style 1; the flag is ignored under other styles, where it may
// still be set.
bool fans_paired(const req& r) {
  return r.get(rfcd_cond_style) == 1 && r.get(rfcd_air_paired_fans) != 0;
}

// Builds the part after the rack letter in order of precedence: a pair, nothing for a single fan,
// a speed phrase for fan style 2, or the plain fan number.
void cond_fan(req& r, int ph, bool paired) {
  const int32_t f = r.ix(DK_FN);
  // Large enough for two full integers with '&' between them, and for a dash with a 20-byte
  // phrase.
  char part[24] = "";
  // A paired index counts pairs, not fans: index 1 gives "1&2" and index 3 gives 2 * 3 - 1 and 2 *
  // 3, so "5&6".
  if (paired) std::snprintf(part, sizeof part, "%d&%d", 2 * f - 1, 2 * f);
  else if (r.get(rfcd_num_of_fans) < 2) part[0] = 0;
  else if (r.get(rfcd_fan_style) == 2)
    std::snprintf(part, sizeof part, "-%.20s", r.phrase(f == 1 ? 1816 : 1477));
  else std::snprintf(part, sizeof part, "%d", f);
  // The part may hold phrase text, so it is passed as a %s argument and not joined to the format.
  Append_fmt(r.out, r.n, r.phrase(ph), " %c%s", rack_letter(r), part);
}

// Fan inputs (x 1): paired only when the fans are monitored as pairs.
void W_fan(req& r, const row& w) {
  cond_fan(r, w.ph, fans_paired(r) && (w.x == 0 || r.get(rfcd_air_monitor_fans) == 1));
}
// Cut-in and cut-out settings: two-speed fans never pair.
void W_fan_setting(req& r, const row& w) {
  cond_fan(r, w.ph, r.get(rfcd_fan_style) != 2 && fans_paired(r));
}
// Drop-leg settings: the fan settings' phrases (ph2) on two-speed fans.
void W_fan_dropleg(req& r, const row& w) {
  // Pairing is passed as false because cond_fan tests it first; a true value would give fan
  // numbers where the speed phrase belongs.
  if (r.get(rfcd_fan_style) == 2) cond_fan(r, w.ph2, false);
  else cond_fan(r, w.ph, fans_paired(r));
}

// Water-cooled condensers name their fan drive with the first phrase.
void W_rack_by_style(req& r, const row& w) {
  r.put(r.phrase(r.get(rfcd_cond_style) == 3 ? w.ph : w.ph2), " %c", rack_letter(r));
}

void W_reclaim_by_type(req& r, const row& w) {
  // Reclaim type 5 takes the first phrase and the other types the second; the suffix is the same
  // for both.
  r.put(r.phrase(r.get(rfhr_type) == 5 ? w.ph : w.ph2), " %c%d", rack_letter(r), r.ix(DK_RKHRS));
}

void W_ahu(req& r, const row& w) { r.put(r.phrase(w.ph), " %d", r.ix(DK_AH)); }

// Puts the unit's type between the phrase and the air-handler number, with the type taken from the
// HVAC unit list in the reader's language.
void unit_type(req& r, int ph) {
  const char* kind = Hook_list_text(LIS_HVAC_UNIT, r.get(hvac_cntl_mthd), r.c->lang);
  // Built once from TEXT_MAX: the result is " %.64s %d", so the precision follows the constant if
  // it changes.
  char fmt[24];
  // The list text is data: passed as an argument, never as the format.
  std::snprintf(fmt, sizeof fmt, " %%.%ds %%d", TEXT_MAX);
  Append_fmt(r.out, r.n, r.phrase(ph), fmt, kind, r.ix(DK_AH));
}
void W_unit_type(req& r, const row& w) { unit_type(r, w.ph); }

void W_fan_speed(req& r, const row& w) {
  // Control method 3 leaves the unit type out of the name; every other method goes through
  // unit_type.
  if (r.get(hvac_cntl_mthd) == 3) r.put(r.phrase(w.ph), " %d", r.ix(DK_AH));
  else unit_type(r, w.ph);
}

// Air handler 2 with element 3 of kind x ends in " 2-3".
void W_ahu_number(req& r, const row& w) { r.put(r.phrase(w.ph), " %d-%d", r.ix(DK_AH), r.ix(w.x)); }

void W_ahu_2d(req& r, const row& w) {
  char cut[16];
  // The phrase is shortened before the number is added, and %2d pads a one-digit number, so air
  // handlers 3 and 12 take the same width.
  Str_copy_mb(cut, r.phrase(w.ph), 12);
  r.put(cut, " %2d", r.ix(DK_AH));
}

// A cooling stage, or one of the last P stages: a pre-conditioning coil.
bool precond_coil(const req& r, int32_t* coil) {
  // The coils are the last p of n stages. With n = 6 and p = 2, stage 5 gives coil 2 - (6 - 5) = 1
  // and stage 6 gives coil 2; stage 4 gives 0 and is a normal stage. The coil is written in either
  // case but means something only when the result is true.
  const int32_t s = r.ix(DK_CLS), p = r.get(hvcl_num_precond_coils),
                n = r.get(hvcl_num_of_cool_stages);
  *coil = p - (n - s);
  // Without the test on p, a unit with no coils would report one for a stage index above its stage
  // count.
  return p > 0 && s > n - p;
}
void cool_stage(req& r, int ph) {
  int32_t coil;
  const int32_t p = r.get(hvcl_num_precond_coils);
  if (precond_coil(r, &coil)) {
    // Several coils are told apart by letter, so coil 2 of air handler 3 ends in " 3b"; a lone
    // coil shows just the unit number.
    if (p > 1) Append_fmt(r.out, r.n, r.phrase(ph), " %d%c", r.ix(DK_AH), letter(coil));
    else r.put(r.phrase(ph), " %d", r.ix(DK_AH));
  } else {
    // Ordinary stages keep their number: stage 4 of air handler 3 ends in " 3-4".
    r.put(r.phrase(ph), " %d-%d", r.ix(DK_AH), r.ix(DK_CLS));
  }
}
void W_cool_stage(req& r, const row& w) { cool_stage(r, w.ph); }
// ph for a pre-conditioning coil, ph2 for a cooling stage.
void W_cool_stage_choice(req& r, const row& w) {
  // The coil number is not needed here. cool_stage makes the same test again for the suffix, so
  // phrase and suffix agree on which kind of stage it is.
  int32_t coil;
  cool_stage(r, precond_coil(r, &coil) ? w.ph : w.ph2);
}

// Air handler and a stage number after a dash, all within n.
void W_ahu_dash(req& r, const row& w) {
  char first[TEXT_MAX];
  // The phrase and unit number are joined first and then serve as the prefix of the second step,
  // so in a short output the dash and stage number are kept and the text before them is cut.
  Append_fmt(first, TEXT_MAX - 1, r.phrase(w.ph), " %d", r.ix(DK_AH));
  r.put(first, "-%d", r.ix(w.x));
}

// Zone name: the list text, or the zone's own text for a "User Def." zone.
bool zone_name(const req& r, char* buf) {
  const int32_t z = r.get(lite_zone_name_type);
  // Without the list hook the id is -1, which matches no phrase, so the name comes from the list
  // text below.
  const int id = hook_link.list_phrase_id ? hook_link.list_phrase_id(LIS_LIGHTING_ZONE, z) : -1;
  // The true result tells W_zone_relay that the zone has a name of its own, which is then shown
  // without the zone number.
  if (id == PH_USER_DEF) {
    r.text(lite_zone_edited_name, buf);
    return true;
  }
  std::snprintf(buf, TEXT_MAX, "%s", Hook_list_text(LIS_LIGHTING_ZONE, z, r.c->lang));
  return false;
}

void W_zone_phrase(req& r, const row& w) {
  char zone[TEXT_MAX], text[TEXT_MAX * 2];
  zone_name(r, zone);
  // The zone name is cut or padded to 11 columns so that the phrase starts in the same place for
  // every zone: a name of 4 letters gets 7 blanks.
  std::snprintf(text, sizeof text, "%-11.11s%s", zone, r.phrase(w.ph));
  r.copy(text);
}

// Zone relays; x 1: the zone's status, which has no relay index.
void W_zone_relay(req& r, const row& w) {
  char zone[TEXT_MAX];
  const bool user = zone_name(r, zone);
  // A status row or a zone with a single relay needs no relay letter, and then the zone number is
  // left out as well.
  const bool relays = !w.x && r.get(lite_num_of_relays) > 1;
  // Relay 2 of zone 3 ends in " b" after the zone's own text, but in " 3b" after a list name,
  // which does not say which zone it is.
  if (user && relays) Append_fmt(r.out, r.n, zone, " %c", letter(r.ix(DK_ZR)));
  else if (relays) Append_fmt(r.out, r.n, zone, " %d%c", r.ix(DK_LZ), letter(r.ix(DK_ZR)));
  else r.copy(zone);
}

// Phrase and the element's index of kind x; a size limit in ph2 when set.
void W_number(req& r, const row& w) {
  // Set before formatting, so the phrase is cut to the smaller size and the number still fits. The
  // rows use 11 or 12.
  if (w.ph2) r.limit(w.ph2);
  r.put(r.phrase(w.ph), " %d", r.ix(w.x));
}

// The '#' follows the phrase with no blank, unlike W_enable, which puts one before it.
void W_photocell(req& r, const row& w) { r.put(r.phrase(w.ph), "#%d", r.ix(DK_SFOTO)); }

void W_circuit_fixture(req& r, const row&) {
  // The phrase comes from the fixture chosen for the circuit. The id may be PH_USER_DEF, which
  // circuit resolves to the circuit's own text.
  const int id = hook_link.list_phrase_id
                     ? hook_link.list_phrase_id(LIS_CASE_FIXTURE_NAME, r.get(rfct_fixture_name_num))
                     : -1;
  // With no usable phrase id, phrase 0 is used, so the name still carries the letters and number
  // of the circuit.
  circuit(r, id < 0 ? 0 : id);
}

// The same choice as in W_circuit_fixture, but named through a_case, which adds a case letter when
// the circuit has several cases.
void W_case_fixture(req& r, const row&) {
  const int id = hook_link.list_phrase_id
                     ? hook_link.list_phrase_id(LIS_CASE_FIXTURE_NAME, r.get(rfct_fixture_name_num))
                     : -1;
  a_case(r, id < 0 ? 0 : id);
}

void W_defr_term_sensor(req& r, const row&) {
  // The choice also affects the case letter: with 879 the phrase no longer equals PH_DEF_TERM, so
  // case_count skips its reduction and counts the cases themselves.
  a_case(r, r.get(rfct_defr_term_type) != 0 ? 879 : PH_DEF_TERM);
}

// Chooses the phrase from the circuit type and then from the defrost type. Types 4 and 5 read
// their defrost type from a different parameter than the rest, with its own numbering.
void W_defrost(req& r, const row&) {
  int ph = 0;
  switch (r.get(rfct_type)) {
    case 2: ph = 1471; break;
    case 4:
    case 5: {
      const int32_t t = r.get(rfdm_defr_type);
      // Here -1 marks a defrost type that has no name, since 0 is itself passed on as a phrase id
      // elsewhere.
      ph = t == 2 ? 1471 : t == 3 ? 3632 : -1;
      break;
    }
    default: {
      const int32_t t = r.get(rfct_defr_type);
      ph = t == 1 ? 1471 : t == 4 ? 1155 : 178;
      break;
    }
  }
  // An unnamed defrost type gives an empty text, without even the circuit's letters.
  if (ph < 0) r.copy("");
  else circuit(r, ph);
}

void W_group_name(req& r, const row&) {
  rack_of_group(r);
  char name[TEXT_MAX];
  r.text(rfsg_edited_name, name);
  // The user's text goes in as the prefix, not the format, and is what gets cut when the output is
  // short; the rack and group letters stay.
  r.put(name, " %c%c", rack_letter(r), group_letter(r));
}

// A fixed text (the phrase's) and the air-handler number: "RT2257 AH3".
void W_fixed_ahu(req& r, const row& w) {
  static const char* const texts[] = {"RT2257 AH", "CR3498 AH", "CT3500 AH"};
  // Here x is an index into the texts above. The rows use 0, 1 and 2, and nothing checks the
  // range, so a new row needs a text at its index.
  r.put(texts[w.x], "%d", r.ix(DK_AH));
}

void W_shunt(req& r, const row& w) {
  // Leak system 1 with shunt 2 ends in " 1-2".
  r.put(r.phrase(w.ph), " %d-%d", r.ix(DK_LEAK), r.ix(DK_SHNT));
}

void W_alarm_relay(req& r, const row& w) {
  char use[TEXT_MAX] = "";
  // A separate zeroed context, because the use text is indexed by DK_AACMP while the caller's
  // context holds the relay under DK_ALRLY. The caller's context stays as it was.
  int32_t dims[NUM_DIM_KINDS] = {};
  dims[DK_AACMP] = r.ix(DK_ALRLY);
  if (Db_gets(use, acfg_action_use, IDX_CTX, static_cast<const int32_t*>(dims)) != DB_AOK)
    use[0] = 0;
  use[TEXT_MAX - 1] = 0;
  // A stored use text replaces the whole name, relay number included; the phrase and number serve
  // only when it is empty or cannot be read.
  if (use[0]) r.copy(use);
  else r.put(r.phrase(w.ph), " %d", r.ix(DK_ALRLY));
}

void W_enable(req& r, const row& w) { r.put(r.phrase(w.ph), " #%d", r.ix(DK_ALRLY)); }

void W_hgm(req& r, const row& w) {
  // Here the number stands between two phrases, so the text is built in full in a larger buffer
  // and then cut to the output size, without keeping a suffix.
  char text[TEXT_MAX * 2];
  std::snprintf(text, sizeof text, "%s %d %s", r.phrase(1472), r.ix(DK_LEAK), r.phrase(w.ph));
  r.copy(text);
}

// The stored text of another parameter (x) in the element's context.
void W_stored(req& r, const row& w) {
  char text[TEXT_MAX];
  // Here x is the parameter whose text is borrowed, so an input takes the name stored for its
  // element; a failed read gives an empty name.
  r.text(w.x, text);
  r.copy(text);
}

// Point p of a generic node: the point's address and the name the node's
// device description gives it.
void W_generic(req& r, const row& w) {
  const int32_t node = r.ix(DK_OCTL);
  const bool oi = w.x != 0;
  // x selects the side: 1 reads the oi index and allocation table, 0 the si ones. The index and
  // the table must be of the same side.
  const int32_t p = r.ix(oi ? DK_GNOI : DK_GNSI);
  bp_addr a;
  char addr[BP_TEXT_SIZE] = "";
  // If the node has no address or the point is outside 1 to 16, addr stays empty and the name is
  // built without it.
  if (Db_bp_from_bpidx(&a, PT_GN, node) && p >= 1 && p <= 16) {
    bp_addr pt;
    // Points are split eight to a part: point 5 becomes part 10, point 5, and point 12 becomes
    // part 11, point 12 - 8 = 4.
    Db_bp_from_parts(&pt, PT_CTL, a.node, p <= 8 ? 10 : 11, p <= 8 ? p : p - 8);
    std::snprintf(addr, sizeof addr, "%s", Db_bp_text(&pt));
  }
  char text[TEXT_MAX];
  // Six columns and a blank, so len is 7 and the name starts in the same column even when the
  // address is short or empty.
  int len = std::snprintf(text, sizeof text, "%-6.6s ", addr);
  const int32_t slot = Db_getval(octl_generic_file_idx, node);
  const int32_t parm =
      Db_getval(oi ? octl_generic_oi_bdpt_alloc : octl_generic_si_bdpt_alloc, node, p);
  char name[TEXT_MAX] = "";
  // Slots count from 1 and the hook from 0, so 0 means that no description is assigned. The hook
  // is optional; without it, or when it fails, only the address column is shown.
  if (slot >= 1 && hook_link.device_parm_name &&
      hook_link.device_parm_name(slot - 1, parm, Db_getval(octl_gn_user_enable, node), name,
                                 sizeof name)) {
    name[TEXT_MAX - 1] = 0;
    // At most 13 bytes of the name follow the 7 of the address column, so the text is no longer
    // than 20.
    std::snprintf(text + len, sizeof text - len, "%.13s", name);
  }
  r.copy(text);
}

// {parameter, worker, phrase, second phrase or size, kind / parameter / fixed text}, ascending.
const row text_rows[] = {
    {refr_case_lights_off, W_phrase, 485, 0, 0},
    {refr_case_lights_on, W_phrase, 486, 0, 0},
    {rfsg_algo_reference, W_group, 3246, 0, 0},
    {rfsg_current_capacity, W_group, 3247, 0, 0},
    {rfsg_current_sctn_temp, W_group, 3258, 0, 0},
    {rfsg_despht_in, W_group, 963, 0, 0},
    {rfsg_despht_out, W_group, 964, 0, 0},
    {rfsg_despht_relay, W_group, 960, 0, 0},
    {rfsg_despht_temp, W_group, 965, 0, 0},
    {rfsg_digi_night_setbk, W_group, 1001, 0, 0},
    {rfsg_hot_gas_return, W_group, 1532, 0, 0},
    {rfsg_name, W_group_name, 0, 0, 0},
    {rfsg_phloss, W_group, 2556, 0, 0},
    {rfsg_sctn_psi, W_group, 3255, 0, 0},
    {rfsg_target_psi, W_group, 3256, 0, 0},
    {rfsg_temp_target, W_group, 3259, 0, 0},
    {rfcp_bitz, W_compressor, 401, 0, 0},
    {rfcp_bitzer_reset, W_compressor, 408, 0, 0},
    {rfcp_ct, W_compressor, 759, 0, 0},
    {rfcp_dsch_temp, W_compressor, 1013, 0, 0},
    {rfcp_halvo_comp, W_compressor, 3563, 0, 0},
    {rfcp_inp, W_compressor, 599, 0, 0},
    {rfcp_inv_bypass, W_compressor, 1666, 0, 0},
    {rfcp_inv_fault, W_compressor, 1667, 0, 0},
    {rfcp_inv_proof, W_compressor, 1668, 0, 0},
    {rfcp_inv_reset, W_compressor, 1669, 0, 0},
    {rfcp_inv_speed, W_compressor, 590, 0, 0},
    {rfcp_oil_fan, W_rack, 2378, 0, 0},
    {rfcp_oil_fan_ci_sp, W_rack, 2380, 0, 0},
    {rfcp_oil_fan_co_sp, W_rack, 2381, 0, 0},
    {rfcp_oil_fan_temp, W_rack, 2396, 0, 0},
    {rfcp_oil_htr, W_rack, 2382, 0, 0},
    {rfcp_oil_htr_ci_sp, W_rack, 2383, 0, 0},
    {rfcp_oil_htr_co_sp, W_rack, 2384, 0, 0},
    {rfcp_oil_mntr, W_compressor, 2377, 0, 0},
    {rfcp_oil_psi, W_compressor, 2386, 0, 0},
    {rfcp_oil_pump, W_rack, 2388, 0, 0},
    {rfcp_oil_pump_ci_sp, W_rack, 2390, 0, 0},
    {rfcp_oil_pump_co_sp, W_rack, 2391, 0, 0},
    {rfcp_oil_reset, W_compressor, 2392, 0, 0},
    {rfcp_oil_sump_temp, W_rack, 2395, 0, 0},
    {rfcp_outp, W_compressor, 599, 0, 0},
    {rfcp_unld, W_unloader, 3443, 0, 0},
    {rfgn_addr, W_case_fixture, 0, 0, 0},
    {rfgn_pack, W_group, 2509, 0, 0},
    {rfrk_digi_shutdown, W_rack, 455, 0, 0},
    {rfrk_phloss, W_rack, 2556, 0, 0},
    {rfsl_addr, W_case_fixture, 0, 0, 0},
    {rfct_target_temp, W_circuit, 522, 0, 0},
    {rfct_anlg_antisweat, W_circuit, 296, 0, 0},
    {rfct_anlg_defr_term, W_defr_term_sensor, 0, 0, 0},
    {rfct_antisweat, W_circuit, 296, 0, 0},
    {rfct_clean_oi, W_circuit, 526, 0, 0},
    {rfct_current_target_temp, W_circuit, 522, 0, 0},
    {rfct_defr, W_defrost, 0, 0, 0},
    {rfct_defr_mast_hot_gas_vlv, W_rack, 2116, 0, 0},
    {rfct_defr_term, W_case, 867, 0, 0},
    {rfct_digi_defr_term, W_case, 867, 0, 0},
    {rfct_dry_bulb_temp, W_phrase, 1645, 0, 0},
    {rfct_dual_temp, W_circuit, 1068, 0, 0},
    {rfct_dual_temp_ro, W_circuit, 1068, 0, 0},
    {rfct_fan_cntl, W_circuit, 1272, 0, 0},
    {rfct_inside_dewpoint, W_phrase, 521, 0, 0},
    {rfct_leak_horn_relay, W_circuit, 1521, 0, 0},
    {rfct_leak_strobe_relay, W_circuit, 3227, 0, 0},
    {rfct_mlc_case, W_group, 3244, 0, 0},
    {rfct_mlc_circuit, W_group, 3245, 0, 0},
    {rfct_mon_defr_oi, W_circuit, 879, 0, 0},
    {rfct_mon_digi_oi, W_circuit, 991, 0, 0},
    {rfct_name, W_circuit_fixture, 0, 0, 0},
    {rfct_shutdown_circ, W_circuit, 3055, 0, 0},
    {rfct_temp_cntl, W_circuit_fixture, 0, 0, 0},
    {rfct_temp_cntl_vo, W_circuit, 1120, 0, 0},
    {rfdc_addr, W_case_fixture, 0, 0, 0},
    {rfhr_global_inp, W_rack_number, 1451, 0, DK_RKHRS},
    {rfhr_outp, W_reclaim_by_type, 1533, 1451, 0},
    {rfhr_water_temp, W_rack_number, 1534, 0, DK_RKHRS},
    {rfsc_outp, W_subcooler, 3235, 0, 1},
    {rfsc_temp, W_subcooler, 3234, 0, 0},
    {rfcd_anlg_evap_flow, W_rack, 622, 0, 0},
    {rfcd_anlg_evap_sump_lvl, W_rack, 618, 0, 0},
    {rfcd_avg_cond_pres, W_rack_number, 615, 0, DK_CNDAV},
    {rfcd_avg_cond_temp, W_rack_number, 621, 0, DK_CNDAV},
    {rfcd_bleed_valve, W_rack, 412, 0, 0},
    {rfcd_cond_temp, W_rack, 623, 0, 0},
    {rfcd_digi_evap_flow, W_rack, 622, 0, 0},
    {rfcd_digi_evap_sump_lvl, W_rack, 618, 0, 0},
    {rfcd_dleg_psi, W_rack, 1064, 0, 0},
    {rfcd_dleg_temp, W_rack, 1065, 0, 0},
    {rfcd_dsch_psi, W_rack, 1011, 0, 0},
    {rfcd_evap_dump_vlv, W_rack, 609, 0, 0},
    {rfcd_evap_fill_vlv, W_rack, 614, 0, 0},
    {rfcd_evap_louver, W_rack, 1865, 0, 0},
    {rfcd_evap_louver_ci_sp, W_rack, 1862, 0, 0},
    {rfcd_evap_louver_co_sp, W_rack, 1863, 0, 0},
    {rfcd_evap_pump_ci_sp, W_rack, 616, 0, 0},
    {rfcd_evap_pump_co_sp, W_rack, 617, 0, 0},
    {rfcd_evap_pump_inp, W_rack_pump, 3602, 0, 0},
    {rfcd_evap_pump_outp, W_rack_pump, 3602, 0, 0},
    {rfcd_fan_ci_sp, W_fan_setting, 611, 0, 0},
    {rfcd_fan_ci_sp_dleg, W_fan_dropleg, 1062, 611, 0},
    {rfcd_fan_co_sp, W_fan_setting, 612, 0, 0},
    {rfcd_fan_co_sp_dleg, W_fan_dropleg, 1063, 612, 0},
    {rfcd_fan_inp, W_fan, 610, 0, 1},
    {rfcd_fan_outp, W_fan, 610, 0, 0},
    {rfcd_halvo_cond, W_rack_by_style, 3565, 3564, 0},
    {rfcd_inlet_temp, W_rack, 1633, 0, 0},
    {rfcd_inv, W_rack_by_style, 765, 1290, 0},
    {rfcd_inv_bypass, W_rack_by_style, 766, 1287, 0},
    {rfcd_inv_fault, W_rack_by_style, 767, 1288, 0},
    {rfcd_inv_proof, W_rack_by_style, 768, 1289, 0},
    {rfcd_inv_reset, W_rack_by_style, 769, 1291, 0},
    {rfcd_inv_run, W_rack_by_style, 764, 1284, 0},
    {rfcd_sat_cond_temp, W_rack, 632, 0, 0},
    {rfcd_split_fan, W_rack, 3150, 0, 0},
    {rfcd_split_fan_multi, W_rack_number, 3150, 0, DK_SPLIT},
    {rfcd_split_vlv, W_rack, 3153, 0, 0},
    {rfcd_split_vlv_multi, W_rack_number, 3153, 0, DK_SPLIT},
    {rfcd_spr_valve, W_rack, 3156, 0, 0},
    {rfcd_target_dsch_psi_sp, W_rack, 619, 0, 0},
    {rfcd_target_temp, W_rack, 620, 0, 0},
    {rfcd_unique_outside_temp, W_rack, 2478, 0, 0},
    {rfcd_wcc_pump_ctrl, W_rack_pump, 3610, 0, 0},
    {rfcd_wcc_pump_ctrl_proof, W_rack_pump, 3611, 0, 0},
    {rfcd_wcc_temp_valve, W_rack, 3614, 0, 0},
    {rfcd_wcc_tower_fan, W_rack, 762, 0, 0},
    {rfcd_wcc_tower_fan_proof, W_rack, 770, 0, 0},
    {rfcd_wcc_tower_spray, W_rack, 774, 0, 0},
    {rfcd_wcc_tower_spray_proof, W_rack, 773, 0, 0},
    {rfcd_wcc_tower_sump_temp, W_rack, 775, 0, 0},
    {rfcd_wcc_water_flow, W_rack, 3612, 0, 0},
    {rfcd_wcc_water_in_temp, W_rack, 3613, 0, 0},
    {rfcd_wcc_water_out_temp, W_rack, 3615, 0, 0},
    {rfdm_addr, W_case_fixture, 0, 0, 0},
    {rfdm_refrig_valve, W_circuit, 2790, 0, 0},
    {rfdm_wl_anlg, W_circuit, 3633, 0, 0},
    {rfsu_liq_lvl_anlg_inp, W_rack, 1807, 0, 0},
    {rfsu_liq_lvl_digi_inp, W_rack, 1805, 0, 0},
    {rfsu_outp, W_rack, 3289, 0, 0},
    {rfct_box_door, W_case, 421, 0, 0},
    {rfct_case_temp, W_case_fixture, 0, 0, 0},
    {rfzmx_addr, W_case_fixture, 0, 0, 0},
    {rfct_door_position, W_case, 1032, 0, 0},
    {rtc_addr, W_fixed_ahu, 0, 0, 0},
    {rtc_target_adjust_pot, W_ahu, 3030, 0, 0},
    {hvac_unit_name, W_number, 3434, 11, DK_AH},
    {hvdh_calculated_dewpoint, W_ahu, 1556, 0, 0},
    {hvdh_compressor_fault, W_ahu, 598, 0, 0},
    {hvdh_desiccant_fault, W_ahu, 955, 0, 0},
    {hvdh_inp, W_ahu, 3624, 0, 0},
    {hvdh_outp, W_ahu, 954, 0, 0},
    {hvdh_outside_dewpoint, W_phrase, 2466, 0, 0},
    {hvdh_outside_humidity, W_phrase, 2477, 0, 0},
    {hvdm_outside_damper, W_ahu, 176, 0, 0},
    {hvdm_outside_damper_proof, W_ahu, 176, 0, 0},
    {hvfn_hi_speed, W_fan_speed, 1285, 0, 0},
    {hvfn_hi_speed_inp, W_fan_speed, 1285, 0, 0},
    {hvfn_inp, W_unit_type, 1272, 0, 0},
    {hvfn_inv_bypass, W_unit_type, 1680, 0, 0},
    {hvfn_inv_fault, W_unit_type, 1699, 0, 0},
    {hvfn_inv_halvo, W_ahu, 3566, 0, 0},
    {hvfn_inv_proof, W_unit_type, 1700, 0, 0},
    {hvfn_inv_reset, W_unit_type, 1701, 0, 0},
    {hvfn_inv_run, W_unit_type, 1702, 0, 0},
    {hvfn_inv_speed, W_unit_type, 1703, 0, 0},
    {hvfn_lo_speed, W_fan_speed, 1294, 0, 0},
    {hvfn_lo_speed_inp, W_fan_speed, 1294, 0, 0},
    {hvfn_outp, W_unit_type, 1272, 0, 0},
    {hvgn_addr, W_number, 3434, 11, DK_AH},
    {hvht_aux_heat_inp, W_ahu_number, 361, 0, DK_AUXHS},
    {hvht_aux_heat_stages, W_ahu_number, 361, 0, DK_AUXHS},
    {hvht_aux_target, W_ahu_dash, 1565, 0, DK_AUXHS},
    {hvht_gas_valve, W_ahu, 1406, 0, 0},
    {hvht_gas_valve_vo, W_ahu, 1407, 0, 0},
    {hvht_htrm_inp, W_ahu_number, 1450, 0, DK_AHHRS},
    {hvht_htrm_stages, W_ahu_number, 1450, 0, DK_AHHRS},
    {hvcl_target, W_ahu_dash, 1566, 0, DK_CLS},
    {hvcl_coil_temp, W_cool_stage_choice, 2337, 727, 0},
    {hvcl_cool_stages_inp, W_cool_stage, 717, 0, 0},
    {hvcl_cool_stages_outp, W_cool_stage_choice, 2334, 717, 0},
    {hvcl_frzprot_stat, W_ahu, 1383, 0, 0},
    {hvcl_liq_temp, W_cool_stage, 1809, 0, 0},
    {hvcr_addr, W_fixed_ahu, 0, 0, 1},
    {hvac_bypass_damper, W_ahu, 440, 0, 0},
    {hvac_calc_cool_temp, W_ahu, 450, 0, 0},
    {hvac_calc_heat_temp, W_ahu, 452, 0, 0},
    {hvac_cond_out, W_ahu_number, 610, 0, DK_SCCF},
    {hvac_ct_addr, W_fixed_ahu, 0, 0, 2},
    {hvac_discharge_air_hum, W_ahu_2d, 1018, 0, 0},
    {hvac_discharge_air_temp, W_ahu_2d, 1021, 0, 0},
    {hvac_entering_air_hum, W_ahu_2d, 1202, 0, 0},
    {hvac_entering_air_temp, W_ahu_2d, 1203, 0, 0},
    {hvac_mntr_digi_input, W_ahu, 3053, 0, 0},
    {hvac_mntr_fire, W_phrase, 1337, 0, 0},
    {hvac_mntr_phloss_real_point, W_ahu, 2556, 0, 0},
    {hvac_mntr_smoke, W_ahu, 3123, 0, 0},
    {hvac_nsetbk_override, W_phrase, 2484, 0, 0},
    {hvac_outside_damper, W_ahu, 2336, 0, 0},
    {hvac_return_air_snsr, W_ahu_number, 2842, 0, DK_HS},
    {hvac_status, W_ahu, 1564, 0, 0},
    {hvac_supply_air_snsr, W_ahu_number, 3280, 0, DK_HS},
    {hvac_zone_temp, W_ahu_number, 3675, 0, DK_HS},
    {lite_burglar_override, W_phrase, 432, 0, 0},
    {lite_ch_addr, W_number, 810, 0, DK_CH},
    {lite_dimmer, W_zone_phrase, 4, 0, 0},
    {lite_dimmer_feedbk, W_zone_phrase, 997, 0, 0},
    {lite_fire_override, W_phrase, 1333, 0, 0},
    {lite_inside_photo, W_zone_phrase, 1376, 0, 0},
    {lite_outside_photo, W_phrase, 2573, 0, 0},
    {lite_panel_addr, W_number, 2600, 12, DK_LP},
    {lite_shared_photo, W_photocell, 2572, 0, 0},
    {lite_shutdown_input, W_zone_phrase, 3050, 0, 0},
    {lite_skylight_photo, W_phrase, 2574, 0, 0},
    {lite_switch_override, W_zone_phrase, 2501, 0, 0},
    {lite_zone_relays, W_zone_relay, 0, 0, 0},
    {lite_zone_share_shtdwn_input, W_phrase, 3684, 0, 0},
    {lite_zone_status, W_zone_relay, 0, 0, 1},
    {lite_zone_status_hist, W_zone_relay, 0, 0, 1},
    {octl_generic_oi_bdpt, W_generic, 0, 0, 1},
    {octl_generic_si_bdpt, W_generic, 0, 0, 0},
    {glob_alarm_relay, W_alarm_relay, 215, 0, 0},
    {glob_calculated_dewpoint, W_phrase, 1423, 0, 0},
    {glob_dewpoint_sensor, W_number, 978, 0, DK_HS},
    {glob_inside_humidity, W_number, 1643, 0, DK_HS},
    {glob_leak_alarm_relay, W_number, 1767, 0, DK_LEAK},
    {glob_leak_detect, W_stored, 0, 0, glob_leak_name},
    {glob_leak_shunt_relay, W_shunt, 3049, 0, 0},
    {glob_leak_sys_error, W_hgm, 1210, 0, 0},
    {glob_leak_yoko_ppm, W_hgm, 2605, 0, 0},
    {glob_leak_yoko_zone, W_hgm, 3652, 0, 0},
    {glob_leak_zone_ppm, W_stored, 0, 0, glob_zone_name},
    {glob_oab_enable_oi, W_enable, 1170, 0, 0},
    {glob_outside_air_temp, W_phrase, 2478, 0, 0},
    {dlim_coupling_switch, W_phrase, 750, 0, 0},
    {dlim_emergency_switch, W_phrase, 1165, 0, 0},
    {emgn_addr, W_number, 2010, 11, DK_EM},
    {emon_addr, W_number, 2010, 11, DK_EM},
    {emon_bxi_kw_input, W_number, 2010, 11, DK_EM},
    {emon_pulse_input, W_number, 2010, 11, DK_EM},
    {movr_oi_index, W_stored, 0, 0, movr_name},
    {rail_dewpoint, W_phrase, 978, 0, 0},
    {mis_ro, W_number, 2058, 0, DK_MISRO},
    {rail_heat_relay, W_number, 2734, 0, DK_RAIL},
    {rail_humidity, W_phrase, 1549, 0, 0},
    {rail_temperature, W_phrase, 3334, 0, 0},
    {mis_vo, W_number, 2060, 0, DK_MISVO},
    {mis_oi, W_number, 2056, 0, DK_MISOI},
    {mis_si, W_number, 2059, 0, DK_MISSI},
};

}  // namespace

// Fills val.p, which is the output buffer here and not a value being put. The result is 0 in every
// case, so a caller learns that there is no name from the empty text.
int Text_point_name(put_ctx* c) {
  if (!c || !c->val.p || !c->dim_ctx) return 0;
  // out_size has to be at least 1, because the terminator below is written without looking at it.
  req r{c, static_cast<char*>(c->val.p), c->out_size};
  // Emptied before the search, so a parameter without a row leaves an empty text and not the
  // buffer's old content.
  r.out[0] = 0;
  const row* end = text_rows + sizeof text_rows / sizeof text_rows[0];
  // The bisection relies on the rows being in ascending order of parameter number; a row out of
  // order may not be found, and its point would then show no name.
  const row* w =
      std::lower_bound(text_rows, end, c->pnum, [](const row& a, int32_t p) { return a.pnum < p; });
  // lower_bound stops at the first row that is not below the number, which may belong to a later
  // parameter, so the match has to be checked.
  if (w == end || w->pnum != c->pnum) return 0;
  w->fn(r, *w);
  // Hands back the size the worker kept to: 11 for a W_number row with that limit when the caller
  // offered more, otherwise the caller's own value.
  c->out_size = r.n;
  return 0;
}
