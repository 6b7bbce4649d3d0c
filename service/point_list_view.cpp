// Row labels and column headers of the parameter browser, by dimension kind.
#include <cstdio>
#include <cstring>

#include "Database/engine/bp_addr.h"
#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/dim_sizes.h"
#include "Database/engine/structs.h"
#include "Database/image/db_image.h"
#include "Database/image/initialisers.h"
#include "Database/pnums.h"
#include "Mmi/objects/moi.h"
#include "Mmi/text/list_phrases.h"
#include "service/browse_view.h"
#include "service/diag_view.h"
#include "slib/tasks.h"

namespace {

// Builds the text of one row label or column header, chosen by dimension kind. Point_list_view
// empties the buffer, packs its arguments into a label_args and passes them to Label_of, which
// goes mostly by the kind's name to pick a fixed name list, a special formatter or the plain
// index. The formatters write straight into the caller's buffer, cut to its size, and return a
// small number that is handed back to the caller. Name lists are indexed from 1.
struct label_args {
  char* out;
  size_t size;
  bool* underline;
  int32_t number, index, digits, width;
  bool header;
};

// The width is a minimum, so an index longer than a.digits is still printed whole.
int32_t Plain(const label_args& a) {
  snprintf(a.out, a.size, "%*d", a.digits, a.index);
  return 2;
}

// Entry index (1-based) of a list as a left- or right-aligned field of w.
int32_t From_list_n(const label_args& a, const char* const* list, int n, int w, int32_t sep = 2) {
  // An index outside the list gives a blank field, which keeps the columns aligned.
  const char* t = a.index >= 1 && a.index <= n ? list[a.index - 1] : "";
  snprintf(a.out, a.size, a.header ? "%*.*s" : "%-*.*s", w, w, t);
  return sep;
}
// Takes the count from the array itself, so the range check can't disagree with the list.
template <int N>
int32_t From_list(const label_args& a, const char* const (&list)[N], int w, int32_t sep = 2) {
  return From_list_n(a, list, N, w, sep);
}

// In this and the following lists the position is the meaning: the first entry labels index 1, so
// entries can't be reordered freely.
const char* const auth_names[] = {"SUPERVISOR", "REFRIG_ALL", "REFRIG_SET", "HVAC_ALL",
                                  "HVAC_SET",   "COMPLETE",   "ALARMS"};
const char* const exec_names[] = {"EXECUTED", "DDHHMMSS"};
const char* const class_names[] = {"AN", "DG", "OC"};
const char* const pool_names[] = {"TASK", "TIME", "KEYB", "LON", "ALRM"};
const char* const pooli_names[] = {"ALLOCATED", "FREED", "BADALLOC", "DEATH"};
const char* const sqx_names[] = {"DEFAULT", "LOADED", "SAVED", "DELETED"};
const char* const taski_names[] = {"ALLOCATED", "FREED", "ACTIVE", "SENDER", "FUNC_CODE"};
const char* const timei_names[] = {"ALLOCATED", "FREED", "ACTIVE"};
const char* const upldi_names[] = {"PRIOR  JX MMDDYY", "PRIOR  JX hhmmss", "LATEST JX MMDDYY",
                                   "LATEST JX hhmmss", "TOTAL PRIOR CHGS", "OLD JX REV LEVEL",
                                   "NEW JX REV LEVEL", "QUEUEING SECONDS", "UPLOAD SECONDS",
                                   "BLOCKS UPLOADED"};
const char* const hardware_rows[] = {"Hardware Build", "DRAM   (Meg)", "SRAM   (Meg)",
                                     "sflash (Meg)",   "pflash (Meg)", "Didi at bootup"};

// Byte labels of the structured parameters.
struct byte_labels {
  // Compared by address with the descriptor Db_parm_info reports, so it must point at the same
  // object.
  const struct_def* desc;
  const char* const* names;
  int count;
};
const char* const audt_bytes[] = {"BT1", "Hi2", "Lo3", "Yr4", "Mo5", "Dy6",
                                  "Hr7", "Mi8", "Aut", "Act", "Org"};
const char* const formula_bytes[] = {"lt", "un", "Lda", "Hda", "op0", "op1", "op2", "op3"};
const char* const module_bytes[] = {"I/O", "Nod", "Mod"};
const char* const point_bytes[] = {"Nty", "I/O", "BPI", "Bca", "Nod", "Mod", "Pt", "CMO"};
const char* const hist_bytes[] = {"Val", "Va2", "Va3", "Va4", "Rpt", "Rp2", "Idx", "Id2",
                                  "Beg", "Be2", "Be3", "Be4", "End", "En2", "En3", "En4"};
const char* const ymdhm_bytes[] = {" YR", "MON", "DAY", " HR", "MIN"};

int32_t Struct_byte(const label_args& a) {
  const void* extra = nullptr;
  Db_parm_info(16, a.number, &extra);
  const byte_labels tables[] = {
      {&sd_audt_blocks, audt_bytes, 11},       {&sd_cal_formula_line, formula_bytes, 8},
      {&sd_dbsy_module_list, module_bytes, 3}, {&sd_dbsy_point_list, point_bytes, 8},
      {&sd_hist_sram_info, hist_bytes, 16},    {&sd_audu_ymdhm_auth, ymdhm_bytes, 5},
  };
  // Parameters that share a record layout use the same labels.
  const int32_t pnum_tables[][2] = {
      {cal_restore_line, 1}, {dbsy_point_info, 3}, {hist_dram_info, 4}};
  for (const byte_labels& t : tables)
    if (extra == t.desc) return From_list_n(a, t.names, t.count, 0);
  // The second number is a position in tables, so 3 means the sd_dbsy_point_list row; reordering
  // tables means changing these too.
  for (const auto& p : pnum_tables)
    if (a.number == p[0]) return From_list_n(a, tables[p[1]].names, tables[p[1]].count, 0);
  return Plain(a);
}

// A board point of class pc by its index: type, address and name.
int32_t Board_point(const label_args& a, int pc, bool node) {
  // The point lookups below are made only with bNewDB set; otherwise the label is the bare index.
  if (!dbparm.bNewDB) return Plain(a);
  char lead[8] = "";
  // A narrow value column leaves room to put the index in front of the label.
  if (a.width < (node ? 13 : 10)) snprintf(lead, sizeof lead, "%3d ", a.index);
  // The type found here indexes bptype_defs, hence the range check before any use of it.
  const int32_t t = Db_getval(dbsy_nclass_ntype, pc + 1, a.index);
  bp_addr bp{};
  if (t >= 0 && t < NUM_BPTYPES && Db_bp_from_bpidx(&bp, Pt_of_row(t), a.index)) {
    char name[128] = "";
    if (bptype_defs[t].pnum[3]) Db_gets(name, bptype_defs[t].pnum[3], IDX_BPINDEX, a.index);
    name[sizeof name - 1] = '\0';
    const char* type = bptype_defs[t].name ? bptype_defs[t].name : "";
    if (node)
      snprintf(a.out, a.size, "%s%-2.2s %-3.3s %-15.15s", lead, type, Db_bp_text(&bp), name);
    else if (a.width <= 14)
      snprintf(a.out, a.size, "%s%-2.2s %-6.6s %-15.15s", lead, type, Db_bp_text(&bp), name);
    else snprintf(a.out, a.size, "%s%-1.1s%-6.6s %-15.15s", lead, type, Db_bp_text(&bp), name);
  } else if (node) {
    snprintf(a.out, a.size, "%s-- --- (NOT ALLOCATED)", lead);
  } else {
    // The dashes fill the type and address columns of an allocated point: "-- ------" up to width
    // 14, "-------" above it.
    snprintf(a.out, a.size, "%s-%s------ (NOT ALLOCATED)", lead, a.width <= 14 ? "- " : "");
  }
  return 1;
}

int32_t Flash_cache(const label_args& a) {
  uint8_t w[4];
  if (a.number != parm_dbfcache || dbparm.dbfcache_loc == 0 ||
      !Db_loc_ptr(dbparm.dbfcache_loc + static_cast<uint32_t>(a.index - 1), 4))
    return Plain(a);
  // Copying the bytes out avoids an unaligned 32-bit read.
  memcpy(w, Db_loc_ptr(dbparm.dbfcache_loc + static_cast<uint32_t>(a.index - 1), 4), 4);
  // Low byte first, whatever the host's byte order. The top byte is made unsigned before the
  // shift, as 0x80 or more would not fit in an int.
  const uint32_t v = w[0] | w[1] << 8 | w[2] << 16 | static_cast<uint32_t>(w[3]) << 24;
  // The top byte splits into two bits and six: 0x45 shows as 1f and 5e.
  snprintf(a.out, a.size, "%*d(%3uf %3ue %11uo %5uW)", a.digits, a.index, v >> 30, (v >> 24) & 0x3F,
           v & 0xFFFFFF, v & 0xFFFF);
  return 2;
}

int32_t Param_row(const label_args& a) {
  if (a.number < PNUM_FIRST) return Plain(a);
  // The name gives way to a wider value: width 10 leaves 16 characters. The floor of 0 matters
  // because printf ignores a negative precision and would print the whole name.
  const int w = 26 - a.width > 0 ? 26 - a.width : 0;
  if (a.index >= 1 && a.index <= dbparm.count) {
    const int row = a.index - 1;
    // For parm_number the index is itself the parameter number; elsewhere Dbm_number supplies it
    // from the zero-based row.
    const int32_t pnum = a.number == parm_number ? a.index : Dbm_number(row);
    char name[64] = "";
    Db_parm_info(14, pnum, name, sizeof name);
    const uint8_t is = Dbm_is(row);
    static const char* const dt[] = {"BY", "WO", "FL", "SW", "IN", "ST", "AR", "??"};
    // The upper five bits print as letters or dashes and the lower three pick one of the eight
    // types, so 0xC2 gives "xr---FL".
    snprintf(a.out, a.size, "%04d %-*.*s %c%c%c%c%c%-2.2s", pnum, w, w, name, is & 0x80 ? 'x' : '-',
             is & 0x40 ? 'r' : '-', is & 0x20 ? 'f' : '-', is & 0x10 ? 'm' : '-',
             is & 0x08 ? 'e' : '-', dt[is & 7]);
  } else {
    // Three less than the name field, so that a four-digit index makes this row as long as a
    // defined one: 29 characters each at width 10.
    const int u = 23 - a.width > 0 ? 23 - a.width : 0;
    snprintf(a.out, a.size, "---- (ROW %d, %-*.*s", a.index, u, u, "UNDEFINED)");
  }
  return 1;
}

int32_t Label_of(int kind, const label_args& a) {
  const char* k = kind >= 0 ? Browse_kind_name(kind) : nullptr;
  // False for every name when the kind has none, which leads to the plain index at the end.
  auto is = [&](const char* n) { return k && strcmp(k, n) == 0; };
  // A negative kind has no index to show, so the label is fixed text or empty.
  if (kind < 0) {
    snprintf(a.out, a.size, "%s", a.number == info_task_last_execute_time ? "DDHHMMSS" : "");
    return 2;
  }
  if (kind == 0) return Struct_byte(a);
  // Rows only; a header of this kind goes on to the name tests below.
  if (kind == 15 && a.number == syst_Velkor_hardware_info && !a.header)
    return From_list(a, hardware_rows, 14);
  if (is("ANLG") || is("DIGI")) return Board_point(a, is("ANLG") ? 0 : 1, false);
  if (is("OCTL")) return Board_point(a, 2, true);
  if (is("AUDTB") || is("MB")) {
    // Plain's own result of 2 is dropped in favour of 1.
    Plain(a);
    return 1;
  }
  if (is("AUTHC")) return From_list(a, auth_names, 10);
  if (is("EXECI")) return From_list(a, exec_names, 8);
  if (is("FCACH")) return Flash_cache(a);
  if (is("HSR") || is("SITYP")) {
    const bool hsr = is("HSR");
    const char* t = Get_list_phrase(hsr ? 7241 : 7102, a.index);
    // The list text may be null, so an empty one takes its place; the precision cuts long texts to
    // the column.
    snprintf(a.out, a.size, hsr ? "%*d(%-7.7s)" : "%*d(%-11.11s)", a.digits, a.index, t ? t : "");
    return hsr ? 1 : 2;
  }
  if (is("IOCNT")) {
    if (a.header) return Plain(a);
    char name[64] = "";
    // Index 1 is labelled with the name of parameter 4931.
    Db_parm_info(14, 4930 + a.index, name, sizeof name);
    snprintf(a.out, a.size, "%*d: %-25.25s", a.digits, a.index, name);
    return 2;
  }
  if (is("LCDVW") || is("FBLOC")) {
    a.out[0] = '\0';
    return 0;
  }
  if (is("NCBRO") || is("NCCAL") || is("NCLAS")) return From_list(a, class_names, 2);
  if (is("NTBAS") || is("NTYPE")) {
    const char* t = a.index >= 1 && a.index <= NUM_BPTYPES && bptype_defs[a.index - 1].name
                        ? bptype_defs[a.index - 1].name
                        : "";
    snprintf(a.out, a.size, a.header ? "%3.3s" : "%-3.3s", t);
    return 2;
  }
  if (is("PARAM")) return Param_row(a);
  if (is("POOL")) return From_list(a, pool_names, 4, 1);
  if (is("POOLI")) return From_list(a, pooli_names, 9);
  if (is("PVCS")) {
    const char* t = a.index >= 1 && a.index <= DIM_PVCS ? pvcs_revisions[a.index - 1].module : "";
    snprintf(a.out, a.size, a.header ? "%12.12s" : "%-12.12s", t);
    return 2;
  }
  if (is("SQX")) {
    // Clearing header in a copy keeps the text left-aligned in column headers as well.
    label_args b = a;
    b.header = false;
    return From_list(b, sqx_names, 7);
  }
  if (is("TASK")) {
    const char* t = a.index >= 1 && a.index <= NUM_TASK_ROWS ? task_table[a.index - 1].tag : "";
    snprintf(a.out, a.size, a.header ? "%4.4s" : "%-4.4s", t);
    // Rows of tasks switch the caller's underline off; the pointer may be null.
    if (!a.header && a.underline) *a.underline = false;
    return 1;
  }
  if (is("TASKI")) return From_list(a, taski_names, 9);
  if (is("TIMEI")) return From_list(a, timei_names, 9);
  if (is("UPLDI")) {
    label_args b = a;
    b.header = false;
    return From_list(b, upldi_names, 16);
  }
  if (is("DBDIM")) {
    // Here the index itself names a dimension kind, shifted by one because kinds count from 0. The
    // five asterisks below keep the width of a five-character name.
    if (a.index >= 1 && a.index <= NUM_DIM_KINDS)
      snprintf(a.out, a.size, "%*d(%-5.5s)", a.digits, a.index, Browse_kind_name(a.index - 1));
    else snprintf(a.out, a.size, "%*d(*****)", a.digits, a.index);
    return 2;
  }
  return Plain(a);
}

}  // namespace

// A null or zero-sized buffer returns 0 untouched; underline may be null.
int32_t Point_list_view(char* out, size_t out_size, bool* underline, int32_t number, int32_t kind,
                        int32_t index, int32_t digits, int32_t value_width, bool header) {
  if (!out || out_size == 0) return 0;
  // Leaves a valid empty string even if a formatter writes nothing.
  out[0] = '\0';
  const label_args a{out, out_size, underline, number, index, digits, value_width, header};
  return Label_of(kind, a);
}
