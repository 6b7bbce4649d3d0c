// The communication state of nodes, I/O modules and board points, one row
// each, as the general status screen and the node-family screens list them.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/get/network_rows.h"
#include "Mmi/mmi_ids.h"
#include "Mmi/text/list_phrases.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/point_types.h"
#include "slib/util.h"

namespace {

// Builds one text line of a communication status list. Format_node_comm_status takes row r, looks
// up the node's status and lets Eval_point judge a single point or Scan_point walk the points of a
// node or module, gathering the findings in a row_state. Receive_only may then replace the status
// before the line is laid out. On the general screen syst_init_stat_display selects the status,
// transfer or version layout; row 0 is the heading from Header.
constexpr int ST_NONE = 0xFF;  // no status shown

// State 3, which Eval_point gives to an unallocated point, has no case here and therefore reads as
// Error.
const char* Status_word(int s) {
  switch (s) {
    case 0: return Get_phrase(FPH_Offline_2367);
    case 1: return Get_phrase(FPH_Online_2435);
    case 2: return Get_phrase(FPH_Startup);
    case ST_NONE: return "";
    default: return Get_phrase(FPH_Error_1210);
  }
}

const char* Type_word(point_type t) {
  return t <= PT_GN ? Get_list_phrase(LIS_NODE_TYPE_ABBREV, Pt_row(t)) : "";
}

// What a row's evaluation finds: status S (S0 the node's own), broadcast
// kind B and the worst received status V.
struct row_state {
  // V starts at 1, online, so a scan that meets no broadcast point in another state reports
  // online. B is 0 for no broadcast, 1 for sent and 2 for received.
  int S = 0, S0 = 0, B = 0, V = 1;
  int counts[4] = {};  // allocated points by point type OI, RO, SI, VO (their rows)
};

int Bcast_kind(const bp_addr& a) {
  // VO points are analog points too: their broadcast kind is in the analog table.
  return Db_getval(a.ptype == PT_SI || a.ptype == PT_VO ? anlg_bcast : digi_bcast, IDX_BPINDEX,
                   a.bpidx);
}
int Received_status(const bp_addr& a) {
  const int cls = a.ptype == PT_SI || a.ptype == PT_VO ? 0 : 1;
  return Db_getval(dbsy_point_status_rcv, cls + 1, a.bpidx);
}

// One point of the row: not allocated gives status 3.
void Eval_point(row_state* rs, bp_addr* a, point_type t, int u, int c, int p) {
  if (!Db_bp_from_parts(a, t, u, c, p) || a->bpidx == 0) {
    rs->S = 3;
    return;
  }
  const int k = Bcast_kind(*a);
  // A point that is not broadcast keeps the status already in S, so the caller must set S and S0
  // first. A sent point takes the node's status, a received one its own received status.
  if (k != 0) {
    rs->B = k;
    rs->V = k == 1 ? rs->S0 : Received_status(*a);
    rs->S = rs->V;
  }
}

// The points of a node or module: counted by type, and the worst received
// status while no point with status 0 has been met. stop_scan: a status 0
// also ends the walk (nodes), else only the evaluation (modules).
struct scan_state {
  bool done = false;
};
void Scan_point(row_state* rs, scan_state* sc, point_type t, int u, int c, int p, bool stop_scan) {
  if (stop_scan && sc->done) return;
  bp_addr a{};
  if (!Db_bp_from_parts(&a, t, u, c, p) || a.bpidx == 0) return;
  // Counting comes before the test of done, so a module's type words still cover the points after
  // the first status 0.
  if (a.ptype <= PT_VO) rs->counts[Pt_row(a.ptype)]++;
  if (sc->done) return;
  const int k = Bcast_kind(a);
  if (k == 0) return;
  rs->B = k;
  const int v = k == 1 ? rs->S0 : Received_status(a);
  // A 1 does not clear an earlier finding: 1, 2, 1 leaves V at 2, and a following 0 replaces it
  // and closes the evaluation.
  if (v != 1) rs->V = v;
  if (v == 0) sc->done = true;
}

// The receive-only rule: a node or module whose every point is received
// shows nothing on the general screen and its worst received status elsewhere.
void Receive_only(row_state* rs, int32_t own_points, int w) {
  if (own_points == 0 && rs->B == 2) rs->S = w == 40 ? ST_NONE : rs->V;
}

// The type words of the point types present: RO SI OI VO, blanks dropped
// when longer than 8 characters.
void Compose_types(char* out, size_t size, const row_state& rs) {
  static const point_type order[] = {PT_RO, PT_SI, PT_OI, PT_VO};
  char t[32] = "";
  for (point_type ty : order) {
    if (!rs.counts[Pt_row(ty)]) continue;
    const size_t n = strlen(t);
    snprintf(t + n, sizeof t - n, "%s%s", n ? " " : "", Type_word(ty));
  }
  // With two-letter words, RO SI OI fills exactly 8 characters. A fourth type makes 11, and
  // dropping the blanks brings that back to 8, the width of the type column in the rows.
  if (strlen(t) > 8) {
    char* d = t;
    for (const char* s = t; *s; s++)
      if (*s != ' ') *d++ = *s;
    *d = '\0';
  }
  snprintf(out, size, "%s", t);
}

void Header(char* out, size_t size, int count, bool general) {
  const char* type = Get_phrase(FPH_Type_word);
  const char* address = Get_phrase(FPH_Address_word);
  const char* status = Get_phrase(FPH_Status);
  if (!general) {
    if (count == 0) snprintf(out, size, "%s", "");
    else snprintf(out, size, "          %-7.7s %-8.8s", address, status);
    return;
  }
  // The same setting picks the row layout in Format_node_comm_status, so column widths here and in
  // the rows have to be changed together.
  switch (Db_getval(syst_init_stat_display)) {
    case 2:
      snprintf(out, size, "   %-4.4s   %-7.7s   %-13.13s %-4.4s", type, address,
               Get_phrase(FPH_SW_Version), Get_phrase(FPH_Hdwr));
      break;
    case 1:
    case 3:
      snprintf(out, size, "   %-4.4s   %-7.7s %-6.6s %s", type, address, status,
               Get_phrase(FPH_Time_3372));
      break;
    default:
      snprintf(out, size, "   %-4.4s   %-7.7s %-8.8s %-5.5s/%-7.7s", type, address, status,
               Get_phrase(FPH_Bcast), status);
  }
}

// The initialisation (view 1) or upload (view 3) state of a node row.
void Transfer_row(char* out, size_t size, const char* tt, const char* at, point_type t, int u,
                  int c, int p, int S, bool upload) {
  const bool kept = t == PT_ZMX || t == PT_RT || t == PT_DM || t == PT_CT || t == PT_DC ||
                    t == PT_CR || t == PT_GN;
  if (!kept || c != 0 || p != 0) {
    snprintf(out, size, " %8.8s %-7.7s %-6.6s %-15.15s", tt, at, Get_phrase(FPH_N_A_2129), "");
    return;
  }
  bp_addr a{};
  const int x = Db_bp_from_node(&a, t, u) ? a.bpidx : 0;
  const int32_t when =
      x ? Db_getval(upload ? octl_upload_time : octl_init_time, IDX_BPINDEX, x) : 0;
  const char* st = nullptr;
  // The order decides the text: no recorded time is Unknown, a recorded success is shown even for
  // an offline node, and an offline node hides a failure. Fail is left for a node that is not
  // offline.
  if (x == 0 || when == 0) st = Get_phrase(FPH_Unknown);
  else if (Db_getval(upload ? octl_upload_status : octl_init_status, IDX_BPINDEX, x) != 0)
    st = nullptr;
  else if (S == 0) st = Get_phrase(FPH_Offline_2367);
  if (st) {
    snprintf(out, size, " %8.8s %-7.7s %s", tt, at, st);
    return;
  }
  const bool pass = Db_getval(upload ? octl_upload_status : octl_init_status, IDX_BPINDEX, x) != 0;
  char tm[DATE_TEXT_SIZE];
  date_time dt{};
  Date_of_secs(&dt, static_cast<uint32_t>(when));
  Format_date_time(tm, &dt, 15, Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  snprintf(out, size, " %8.8s %-7.7s %-6.6s %-15.15s", tt, at,
           Get_phrase(pass ? FPH_Pass : FPH_Fail_1268), tm);
}

// The node-index row of ndb_node_to_idx by node type.
int Node_idx_row(point_type t) {
  // Indexed by Pt_row, so the entries must keep the order of the point types up to PT_GN. Row 16
  // is absent because it belongs to PT_RCO.
  static const int rows[] = {2, 1, 4, 3, 5, 6, 7, 9, 8, 10, 11, 12, 13, 14, 15, 17, 18};
  if (t <= PT_GN) return rows[Pt_row(t)];
  return t == PT_RCO ? 16 : 0;
}

const char* Type_name(point_type t) {
  switch (t) {
    case PT_EM: return "Energy";
    case PT_LP: return "Lighting";
    case PT_HV: return "Halvo";
    case PT_CM: return "Bitzer";
    case PT_SV: return "Solvo";
    case PT_DM: return "ROZEVA ZIDURI";
    case PT_CT: return "RezirIZAR";
    case PT_DC: return "DCU";
    case PT_CH: return "CUTLR";
    case PT_CR: return "Carrier";
    default: return "Unknown";
  }
}

// Two decimal digits of a byte (its last two).
void Two_digits(char* at, int v) {
  // No terminator is written. A value of 5 gives 05 and 107 gives 07.
  at[0] = static_cast<char>('0' + v / 10 % 10);
  at[1] = static_cast<char>('0' + v % 10);
}

void Version_row(char* out, size_t size, const char* tt, const char* at, point_type t, int u,
                 int c) {
  const int S = t == PT_RCO ? Db_getval(dbsy_node_status_rco, u, c)
                            : Db_getval(dbsy_node_status, Pt_row(t) + 1, u);
  char sw[24];
  char hw[16];
  snprintf(hw, sizeof hw, "%-4.4s", Get_phrase(FPH_N_A_2129));
  std::memset(sw, ' ', sizeof sw);
  sw[sizeof sw - 1] = '\0';
  if (t == PT_ZMX || t == PT_RT) {
    bp_addr a{};
    char v[48] = "";
    if (Db_bp_from_node(&a, t, u) && a.bpidx) Db_gets(v, octl_mirex_rtc_version, a.bpidx);
    Short_version_text(v, sizeof v);
    snprintf(sw, sizeof sw, "%s", v);
  } else if (t == PT_GN) {
    const int x = Db_getval(ndb_node_to_idx, Node_idx_row(t), u);
    // The model tables are read one entry above the index, so x = 0 reads entry 1. An entry
    // outside the table shows Unknown.
    if (x + 1 >= 1 && x + 1 <= Dim_bound(ndb_generic_model_id, 0)) {
      char id[16] = "", ver[8] = "";
      Db_gets(id, ndb_generic_model_id, x + 1);
      Db_gets(ver, ndb_generic_model_version, x + 1);
      // A version text of 1234 prints as \12.34. A character is read after those before it proved
      // nonzero, so a shorter text such as 12 leaves blanks after the point.
      snprintf(sw, sizeof sw, "%-8.8s\\%c%c.%c%c", id, ver[0] ? ver[0] : ' ',
               ver[0] && ver[1] ? ver[1] : ' ', ver[0] && ver[1] && ver[2] ? ver[2] : ' ',
               ver[0] && ver[1] && ver[2] && ver[3] ? ver[3] : ' ');
    } else {
      snprintf(sw, sizeof sw, "%-8.8s", Type_name(PT_ANY));
    }
  } else {
    snprintf(sw, sizeof sw, "%-8.8s", Type_name(t));
  }
  // Status 2 replaces whatever was composed above, and for PT_RCO it also skips the module record.
  if (S == 2) {
    snprintf(sw, sizeof sw, "********");
    snprintf(hw, sizeof hw, "*****");
  } else if (t == PT_RCO) {
    const int32_t m = Db_getval(ndb_rco_module_index, u, c);
    if (m >= 1 && m <= Dim_bound(ndb_rco_mdidx_type_string, 0)) {
      uint8_t rec[16] = {};
      Db_geta(rec, ndb_rco_mdidx_type_string, m);
      // v ends up as a backslash, two digits, a point and two digits: bytes 3 and 12 give \03.12.
      // Byte 11 counts tenths, so 23 prints as 2.3.
      char v[8] = "\\..";
      Two_digits(v + 1, rec[9]);
      v[3] = '.';
      Two_digits(v + 4, rec[10]);
      v[6] = '\0';
      snprintf(sw, sizeof sw, "%-8.8s%s", Type_name(t), v);
      snprintf(hw, sizeof hw, "%3.1f", rec[11] / 10.0);
    } else {
      snprintf(sw, sizeof sw, "%-8.8s\\**.**", Type_name(t));
      snprintf(hw, sizeof hw, "***");
    }
  }
  snprintf(out, size, " %8.8s %-7.7s %-15.15s %-5.5s", tt, at, sw, hw);
}

}  // namespace

// The text is both input and output. It is copied aside first and then overwritten with a
// fallback, which the early return for empty or long texts leaves standing.
void Short_version_text(char* text, size_t size) {
  if (size == 0) return;
  char copy[41];
  Str_copy_mb(copy, text, 40);
  snprintf(text, size, "v?.??");
  const int n = static_cast<int>(strlen(copy));
  if (n > 20 || n == 0) return;
  int i = n - 1, dots = 0;
  // Walks back from the end to a blank or the second dot; the number starts just after it. REV
  // 1.2.34 stops at the dot after the 1 and gives v2.34.
  for (; i > 0; i--) {
    if (copy[i] == ' ') break;
    if (copy[i] == '.' && ++dots == 2) break;
  }
  // A bare 2.34 has nothing to stop at, so i reaches 0 and the fallback stays. A tail of more than
  // 5 characters keeps it too.
  if (i > 0 && n - (i + 1) <= 5) snprintf(text, size, "v%s", copy + i + 1);
}

void Format_node_comm_status(char* out, size_t size, const bdpt_row* list, int count, bool general,
                             int w, int o, int r) {
  if (size == 0) return;
  out[0] = '\0';
  if (o == 0) {
    Header(out, size, count, general);
    return;
  }
  // The output is already an empty string, so a row past the end of the list comes out blank.
  if (!list || r < 0 || r >= count || r >= BDPT_LIST_MAX) return;
  const bdpt_row& row = list[r];
  const int u = row.idx1, c = row.idx2, p = row.idx3;
  point_type t = Pt_of_row(row.node_type);
  row_state rs;
  char tt[16] = "", at[BP_TEXT_SIZE + 4] = "";
  bp_addr a{};
  if (t == PT_RCO || t == PT_CTL) {
    const bool rco = t == PT_RCO;
    if (!rco) t = PT_GN;
    rs.S = rs.S0 = rco ? Db_getval(dbsy_node_status_rco, u, c) : Db_getval(dbsy_node_status, 17, u);
    if (p != 0) {
      Eval_point(&rs, &a, rco ? PT_RCO : PT_CTL, u, c, p);
      snprintf(at, sizeof at, "%s", a.bpidx ? Db_bp_text(&a) : "");
      snprintf(tt, sizeof tt, "%s", a.bpidx ? Type_word(a.ptype) : "");
    } else {
      scan_state sc;
      if (rco) {
        // Passing false lets the walk go on after a status 0, since Compose_types needs the counts
        // of all 28 points.
        for (int q = 1; q <= 28; q++) Scan_point(&rs, &sc, PT_RCO, u, c, q, false);
        Receive_only(&rs, Db_getval(dbsy_point_count_mod, 2, c, u), w);
        snprintf(at, sizeof at, "%3d-%d..", u, c);
      } else {
        // Boards 10 and 11 share one rs and one sc, so they end up in a single row, and a status 0
        // on board 10 settles V for both.
        for (int b = 10; b <= 11; b++)
          for (int q = 1; q <= 28; q++) Scan_point(&rs, &sc, PT_CTL, u, b, q, false);
        Receive_only(&rs, Db_getval(dbsy_point_count, 2, Pt_row(PT_GN) + 1, u), w);
        snprintf(at, sizeof at, "%3d:..", u);
      }
      Compose_types(tt, sizeof tt, rs);
    }
  } else if (u != 0) {
    rs.S = rs.S0 = Db_getval(dbsy_node_status, Pt_row(t) + 1, u);
    const bool legacy = Db_getval(bxio_legacy_iotype) == 1;
    if (p != 0) {
      Eval_point(&rs, &a, t, u, c, p);
      snprintf(at, sizeof at, "%s", a.bpidx ? Db_bp_text(&a) : "");
    } else {
      if (t <= PT_SI) {
        static const int legacy_points[] = {16, 8, 16};
        const int n = legacy ? legacy_points[Pt_row(t)] : 8;
        scan_state sc;
        for (int q = 1; q <= n; q++) Scan_point(&rs, &sc, t, u, 0, q, true);
        Receive_only(&rs, Db_getval(dbsy_point_count, 2, Pt_row(t) + 1, u), w);
      }
      // The legacy address packs two numbers: node 17 gives 2 and 01, shown as 201, and node 16
      // gives 100.
      if (legacy && t <= PT_VO) snprintf(at, sizeof at, "%2d%02d", ((u + 15) % 256) / 16, u % 16);
      else snprintf(at, sizeof at, "%4d", u);
    }
    snprintf(tt, sizeof tt, "%s", Type_word(t));
  } else {
    rs.S0 = Db_getval(dbsy_point_status_cal, p);
    // Rows with node 0 are found by p alone: OI and SI under their own type, the others as PT_CAL.
    const bool ok = Db_bp_from_parts(&a, t == PT_OI || t == PT_SI ? t : PT_CAL, 0, 0, p) && a.bpidx;
    if (a.ptype <= PT_GN) t = a.ptype;
    if (ok) {
      rs.B = Bcast_kind(a);
      rs.V = rs.B == 2 ? Received_status(a) : rs.S0;
    } else if (p >= 1 && p <= Dim_bound(cal_formula_style, 0)) {
      const int32_t style = Db_getval(cal_formula_style, p);
      // A formula of style # or - counts as received although no point was found; V then keeps its
      // initial 1.
      if (style == '#' || style == '-') rs.B = 2;
    }
    // A received point on list 40 gets a blank status of its own, while V still fills the
    // broadcast column of the status layout.
    rs.S = rs.B == 2 && w == 40 ? ST_NONE : rs.S0;
    snprintf(at, sizeof at, " %s", ok ? Db_bp_text(&a) : "");
    snprintf(tt, sizeof tt, "%s", Type_word(t));
  }
  const int view = general ? Db_getval(syst_init_stat_display) : 0;
  if (general && (view == 1 || view == 3)) {
    Transfer_row(out, size, tt, at, t, u, c, p, rs.S, view == 3);
  } else if (general && view == 2) {
    Version_row(out, size, tt, at, Pt_of_row(row.node_type) == PT_CTL ? PT_GN : t, u, c);
  } else if (rs.B != 0) {
    char bc[8];
    snprintf(bc, sizeof bc, "%5.5s", Get_phrase(rs.B == 1 ? FPH_Send_2985 : FPH_Rec));
    snprintf(out, size, " %8.8s %-7.7s %-8.8s %-5.5s/%-7.7s", tt, at, Status_word(rs.S), bc,
             Status_word(rs.V));
  } else {
    snprintf(out, size, " %8.8s %-7.7s %-8.8s", tt, at, Status_word(rs.S));
  }
}
