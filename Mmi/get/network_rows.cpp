// Node rows, I/O module rows and the online text of a board point.
#include "Mmi/get/network_rows.h"

#include <cstdio>
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/index_codes.h"
#include "Database/pnums.h"
#include "Mmi/mmi_ids.h"
#include "slib/datetime.h"
#include "slib/phrase.h"
#include "slib/tasks.h"

namespace {

constexpr int DAY_SECS = 86400;

// Marks a record without data when found in its last byte: byte 11 of a node record, byte 16 of a
// module record.
constexpr uint8_t NO_DATA = 0xFF;
constexpr int PH_NO = 2126, PH_YES = 3643;  // "N", "Y"

// The type text of a node row by its board-type letter ('1' upward).
const char* Board_type_text(int c) {
  // The position in the table is the code, so entries may only be appended. 'H' is 23 places after
  // '1' and gives BXIG. Letters beyond the table give dashes.
  static const char* const texts[] = {
      "MXA ",   "RO8 ", "OI8 ",  "VO2 ",   "SI8 ", "MXD ", "OVR8", "RTC ", "EMON", "SQD ",
      "Halvo ", "BITZ", "WATT",  "Solvo ", "DEGM", "CTEC", "DCU ", "CH  ", "RCO ", "SQD ",
      "WATT",   "CR  ", "Rivo ", "BXIG",   "DIST", "MUN ", "DIST", "DIST", "LENN",
  };
  const int i = c - '1';
  if (i < 0 || i >= static_cast<int>(sizeof texts / sizeof texts[0])) return "----";
  return texts[i];
}

// Copies t into row at column col without its terminator, within the row.
void Put_at(char* row, int len, int col, const char* t) {
  // Leaving out the terminator keeps the blanks and the later columns of the row intact, and text
  // that is too long is cut at the row's end.
  for (int i = 0; t[i] && col + i < len; i++) row[col + i] = t[i];
}

// Low byte first: bytes 0x34, 0x12 give 0x1234. The type code in Module_type_code is stored the
// other way round.
uint16_t Word_at(const uint8_t* rec, int at) {
  return static_cast<uint16_t>(rec[at] | (rec[at + 1] << 8));
}

// The module type code of position m of node n: bytes 1 and 2 of the
// module's type record, big-endian; -1 when the module index is outside its
// table.
int Module_type_code(int n, int m) {
  const int32_t idx = Db_getval(ndb_rco_module_index, n, m);
  if (idx < 1 || idx > Dim_bound(ndb_rco_mdidx_type_string, 0)) return -1;
  uint8_t rec[16] = {};
  Db_geta(rec, ndb_rco_mdidx_type_string, idx);
  // Bytes 1 and 95 give 256 + 95 = 351, the 8AI8DO module.
  return rec[1] << 8 | rec[2];
}

// The class decides which measurements Format_io_module_row prints: 2, 4 and 7 have the supply
// figures, 3 only the first one, the rest none.
struct module_kind {
  const char* text;
  int cls;
};

// Each text is padded to six characters, since the row format prints it without a width and the
// columns after it depend on that.
module_kind Module_kind(int t) {
  switch (t) {
    case 19:
    case 22:
    case 148:
    case 149: return {"4STEP ", 0};
    case 20: return {"8PULSE", 1};
    case 5:
    case 10:
    case 15:
    case 17:
    case 25:
    case 30:
    case 351: return {"8AI8DO", 2};
    case 6:
    case 11:
    case 16:
    case 18:
    case 26:
    case 31:
    case 352: return {"8DO   ", 3};
    case 7:
    case 27:
    case 353: return {"8AI   ", 4};
    case 8:
    case 28:
    case 354: return {"8DIL  ", 5};
    case 9:
    case 13:
    case 29:
    case 355: return {"8DIH  ", 6};
    case 32:
    case 12336: return {"4AIAO ", 7};
    default: return {"      ", 8};
  }
}

}  // namespace

// An unknown parameter or a missing dimension gives 0, which makes the callers' 1..bound checks
// reject every index.
int32_t Dim_bound(int32_t pnum, int i) {
  const parm_def* d = Db_parm_def(pnum);
  return d && i < d->ndims ? dim_defs[d->dims[i]].bound : 0;
}

void Format_node_row(char* out, size_t size, int row, const dup_node_entry* list) {
  if (size == 0) return;
  node_row r{};
  Get_node_row(list, row, &r);
  char number[8];
  snprintf(number, sizeof number, "%2d", r.subnet);
  char addr[8];
  // Type 'H' packs two numbers into the address, sixteen to a group, with the last of each group
  // at a multiple of 16. Address 17 shows as 201 and address 16 as 100.
  if (r.board_type == 'H')
    snprintf(addr, sizeof addr, "%d%02d", ((r.address + 15) % 256) / 16, r.address % 16);
  else snprintf(addr, sizeof addr, "%3d", r.address);
  char when[DATE_TEXT_SIZE] = "-- -- --";
  if (r.last_msg != 0) {
    const uint32_t now = Secs_of_date(nullptr);
    // last_msg is on the clock of syst_current_on_sec, so the difference is the message's age.
    // With that clock at 5000 and last_msg at 4400, the result is 600 seconds before now. Signed
    // 64-bit arithmetic lets a result before zero be caught below.
    const int64_t t = static_cast<int64_t>(now) - Db_getval(syst_current_on_sec) + r.last_msg;
    date_time dt{};
    Date_of_secs(&dt, t < 0 ? 0 : static_cast<uint32_t>(t));
    // Messages more than a day old use another format code than recent ones.
    Format_date_time(when, &dt, t < static_cast<int64_t>(now) - DAY_SECS ? 81 : 10,
                     Db_getval(syst_mmiunits_date), Db_getval(syst_mmiunits_time));
  }
  char text[NET_ROW_SIZE];
  std::memset(text, ' ', 39);
  text[39] = '\0';
  Put_at(text, 39, 0, Board_type_text(r.board_type));
  char name[sizeof r.name + 1] = "";
  if (r.name[0]) {
    // The eight bytes are copied and terminated here, so a name that fills its whole field is
    // still a proper string.
    std::memcpy(name, r.name, 8);
    name[8] = '\0';
  }
  // A name takes the place of the subnet number. Its eight characters end at column 12, clear of
  // the address at column 15.
  Put_at(text, 39, 5, r.name[0] ? name : number);
  Put_at(text, 39, 15, addr);
  Put_at(text, 39, 20, when);
  // Written after the time, so a long time text cannot cover the mark's column.
  text[34] = r.active ? '*' : ' ';
  snprintf(out, size, "%s", text);
}

bool Read_rivo_status(int n, uint8_t rec[12]) {
  // Clearing comes before the range check, so a caller that ignores the result, as
  // Format_io_module_row does, works on zeros.
  std::memset(rec, 0, 12);
  if (n < 1 || n > Dim_bound(dbsy_rivo_status, 0)) return false;
  Db_geta(rec, dbsy_rivo_status, n);
  return true;
}

bool Read_rivo_mod_status(int n, int m, uint8_t rec[17]) {
  std::memset(rec, 0, 17);
  if (n < 1 || n > Dim_bound(dbsy_rivo_mod_status, 0) || m < 1 ||
      m > Dim_bound(dbsy_rivo_mod_status, 1))
    return false;
  Db_geta(rec, dbsy_rivo_mod_status, n, m);
  return true;
}

int Rivo_modules_found(int n) {
  int found = 0;
  for (int m = 1; m <= 9; m++)
    if (Db_getval(dbsy_point_count_mod, 2, m, n) != 0) found++;
  return found;
}

void Format_io_module_row(char* out, size_t size, int n, int m, int shown) {
  if (size == 0) return;
  uint8_t st[12], ms[17];
  Read_rivo_status(n, st);
  const bool have = Read_rivo_mod_status(n, m, ms);
  int type = Module_type_code(n, m);
  uint16_t w6 = Word_at(ms, 6), w8 = Word_at(ms, 8), w10 = Word_at(ms, 10), w12 = Word_at(ms, 12);
  if (unit_type == QX && Db_getval(syst_QX_cpu_type) == 0) {
    // The simulated processor has no modules: a fixed 8AI module stands in.
    type = 353;
    // As class 4 these raw words give 34.6, 11.9, 5.0 and 31.0C (87.8F). They are shown only if
    // the module record can be read and is not marked as without data.
    w6 = 3242, w8 = 19917, w10 = 34564, w12 = 11851;
  }
  const module_kind k = Module_kind(type);
  const char* no = Get_phrase(PH_NO);
  const char* yes = Get_phrase(PH_YES);
  const char* na = Get_phrase(FPH_N_A_2129);
  // First flag: the position is within the shown range and has points allocated.
  const char* a = m > shown || Db_getval(dbsy_point_count_mod, 2, m, n) == 0 ? no : yes;
  const char* b = m > st[10] ? no : yes;
  // The status word has one bit for each position, bit m - 1, and a set bit means N: position 3
  // tests bit 2. A node record without data shows a star instead.
  const char* c = st[11] == NO_DATA ? "*" : (Word_at(st, 0) >> (m - 1) & 1) ? no : yes;
  char v1[16], v2[16], v3[16], v4[16];
  // Without a usable record the words above mean nothing, so all four columns are starred whatever
  // the module type.
  if (!have || ms[16] == NO_DATA) {
    snprintf(v1, sizeof v1, "***");
    snprintf(v2, sizeof v2, "***");
    snprintf(v3, sizeof v3, "***");
    snprintf(v4, sizeof v4, " ***");
  } else if (k.cls == 2 || k.cls == 4 || k.cls == 7) {
    snprintf(v1, sizeof v1, "%2.1f", w10 / 1000.0);
    snprintf(v2, sizeof v2, "%2.1f", w12 / 1000.0);
    snprintf(v3, sizeof v3, "%2.1f", w8 / 4000.0);
    // The raw word is in quarter steps with an offset of 500 and a scale of ten: 1600 gives 400,
    // then -100, then -10.0C, or 14.0F. The arithmetic is done in int, so it can go below zero.
    double x = (w6 / 4 - 500) / 10.0;
    const bool fahr = Db_getval(syst_mmiunits_temp) == 3;
    if (fahr) x = x * 1.8 + 32;
    if (k.cls == 7) snprintf(v4, sizeof v4, "%s", na);
    else snprintf(v4, sizeof v4, "%2.1f%c", x, fahr ? 'F' : 'C');
  } else {
    if (k.cls == 3) snprintf(v1, sizeof v1, "%2.1f", w10 / 1000.0);
    else snprintf(v1, sizeof v1, "%s", na);
    snprintf(v2, sizeof v2, "%s", na);
    snprintf(v3, sizeof v3, "%s", na);
    snprintf(v4, sizeof v4, " %s", na);
  }
  snprintf(out, size, "%d %s %s %s    %s   %-6.6s%-4.4s %-4.4s%s", m, k.text, a, b, c, v1, v2, v3,
           v4);
}

int Format_point_online_status(char* out, size_t size, int t, int32_t k) {
  if (size == 0) return 0;
  // The type indexes bptype_defs below, so it must be checked first.
  if (t < 0 || t > 16) {
    snprintf(out, size, "%s", Get_phrase(FPH_Error_1210));
    return 3;
  }
  const int32_t code_pnum = bptype_defs[t].pnum[0];
  // A point that exists but has no number stored is reported as unconfigured with status 0. This
  // is tested before the address lookup, whose failure would report an error instead.
  if (k >= 1 && k <= Dim_bound(code_pnum, 0) && Db_raw_get(code_pnum, k) == 0) {
    snprintf(out, size, "%s", Get_phrase(FPH_Config));
    return 0;
  }
  bp_addr a{};
  if (!Db_bp_from_bpidx(&a, Pt_of_row(t), k)) {
    // Free or outside the table: there is no node to ask.
    snprintf(out, size, "%s", Get_phrase(FPH_Error_1210));
    return 3;
  }
  int32_t s;
  // Each kind of address has its own status table: by node and board, by node, or by point. In the
  // default case the 0-based type becomes a 1-based index.
  switch (a.kind) {
    case BPK_RCO: s = Db_getval(dbsy_node_status_rco, a.node, a.board); break;
    case BPK_CTL: s = Db_getval(dbsy_node_status, 17, a.node); break;
    case BPK_CAL: s = Db_getval(dbsy_point_status_cal, a.point); break;
    default: s = Db_getval(dbsy_node_status, t + 1, a.node); break;
  }
  const char* h = nullptr;
  if (t >= 0 && t <= 2) {
    const int32_t bc = Db_getval(t == 2 ? anlg_bcast : digi_bcast, IDX_BPINDEX, k);
    if (bc == 1) {
      h = Get_phrase(FPH_Send_2985);
    } else if (bc == 2) {
      h = Get_phrase(FPH_Receive_2767);
      // A receiving point has no useful node of its own to ask, so its status is replaced by the
      // receive status, kept in row 1 for type 2 and row 2 for types 0 and 1.
      s = Db_getval(dbsy_point_status_rcv, (t == 2 ? 0 : 1) + 1, k);
    }
  } else if (t == 4 && Db_getval(octl_regulator_status, IDX_BPINDEX, k) == 4) {
    h = Get_phrase(FPH_Defrost);
  }
  if (h) {
    // While online the word stands alone. Otherwise its first three characters and three of the
    // state are joined by a slash, seven characters in all.
    if (s == 1) {
      snprintf(out, size, "%s", h);
    } else {
      const char* w = s == 0   ? Get_phrase(FPH_Off_2346)
                      : s == 2 ? Get_phrase(FPH_Startup)
                               : Get_phrase(FPH_Error_1210);
      snprintf(out, size, "%-3.3s/%-3.3s", h, w);
    }
  } else {
    snprintf(out, size, "%s",
             Get_phrase(s == 0   ? FPH_Offline_2367
                        : s == 1 ? FPH_Online_2435
                        : s == 2 ? FPH_Startup
                                 : FPH_Error_1210));
  }
  return s;
}

namespace {

// A setting kept per node in the dictionary but used as one value: its
// first element.
int32_t First_of(int32_t pnum) {
  return Dim_bound(pnum, 0) > 0 ? Db_getval(pnum, 1) : Db_getval(pnum);
}

// The output is emptied before the index check, so on false the caller holds an empty string.
bool Text_at(char* out, size_t size, int32_t pnum, int32_t i) {
  out[0] = '\0';
  if (i < 1 || i > Dim_bound(pnum, 0)) return false;
  char t[48] = "";
  Db_gets(t, pnum, i);
  snprintf(out, size, "%s", t);
  return true;
}

}  // namespace

// Finds the equipment's board point, then the device file assigned to it, then looks for that
// device in the selection list. The name and the choice number come from the matching entry.
void Format_generic_device_choice(char* out, size_t size, int kind, int index, int* choice,
                                  const int32_t* ctx) {
  if (size == 0) return;
  out[0] = '\0';
  *choice = 0;
  // Numbering starts at 1 or 2 depending on the list type, which keeps 0 free for no device. The
  // first list entry is therefore choice 1 or 2.
  const int base = First_of(octl_generic_list_type) ? 2 : 1;
  int32_t bp;
  switch (kind) {
    case 1: bp = Db_getval(hvgn_addr, ctx[DK_AH]); break;
    case 4: bp = Db_getval(emgn_addr, ctx[DK_EM]); break;
    case 2: bp = Db_getval(rfgn_pack, ctx[DK_SG]); break;
    case 3:
      // A circuit of type 0 needs no device, so it returns choice 1 before any point is looked up.
      if (Db_getval(rfct_type, ctx[DK_SG], index) == 0) {
        snprintf(out, size, "%s", Get_phrase(FPH_Monitoring_2107));
        *choice = 1;
        return;
      }
      bp = Db_getval(rfgn_addr, ctx[DK_SG], index, 1);
      break;
    default: bp = Db_getval(rfgn_addr, ctx[DK_SG], ctx[DK_CT], index); break;
  }
  // A point of 0 or beyond the table counts as having no file, which shows the None phrase with
  // choice 0.
  const int32_t f = bp >= 1 && bp <= Dim_bound(octl_generic_file_idx, 0)
                        ? Db_getval(octl_generic_file_idx, bp)
                        : 0;
  if (f == 0) {
    snprintf(out, size, "%s", Get_phrase(FPH_None_2241));
    return;
  }
  char id[48], file[48];
  Text_at(id, sizeof id, octl_generic_device_id, f);
  Text_at(file, sizeof file, octl_generic_filename, f);
  const int32_t n = First_of(octl_generic_list_num);
  int j = 0;
  for (; j < n; j++) {
    const int32_t e = Db_getval(octl_generic_list_idx, j + 1) + 1;  // positions hold 0-based rows
    char eid[48], efile[48];
    // An invalid entry is skipped but keeps its position, so the numbers of later entries do not
    // shift.
    if (!Text_at(eid, sizeof eid, octl_generic_devlist_id, e)) continue;
    Text_at(efile, sizeof efile, octl_generic_devlist_filename, e);
    // Id and file name must both match; entries that share only one of them are different devices.
    if (std::strcmp(eid, id) != 0 || std::strcmp(efile, file) != 0) continue;
    Text_at(out, size, octl_generic_devlist_name, e);
    break;
  }
  *choice = j + base;
  // No match leaves j at n, so a device missing from a list of 5 gets choice 6 with base 1. Its
  // name then comes from its own file record.
  if (j == n) Text_at(out, size, octl_generic_device_name, f);
}
