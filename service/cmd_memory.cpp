// The database's memory use: DBMEM prints it by usage code, name prefix and
// dimension; PMEM writes one line per parameter to a file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "Database/engine/vkinds.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "slib/files.h"
#include "win/msgbox.h"

namespace {

// Bytes of one parameter by memory class. Simple battery memory is a class
// of its own; everything else lives in RAM and, beside it, in managed
// battery memory (the heap) or in flash.
struct mem_sums {
  int32_t parms = 0, dram = 0, simple = 0, managed = 0, flash = 0;
  void Add(const mem_sums& o) {
    parms += o.parms;
    dram += o.dram;
    simple += o.simple;
    managed += o.managed;
    flash += o.flash;
  }
};

int32_t Parm_size(const parm_def& d) { return static_cast<int32_t>(d.esize * Db_parm_elems(d)); }

mem_sums Parm_memory(const parm_def& d) {
  mem_sums m;
  const int32_t size = Parm_size(d);
  m.parms = 1;
  if (d.flags_b & FB_SIMPLE_BBM) {
    m.simple = size;
  } else {
    m.dram = size;
    if (d.flags_b & FB_HEAP) m.managed = size;
    else if (d.flags_b & FB_FLASH) m.flash = size;
  }
  return m;
}

char Letter(int code, int32_t pnum) {
  const int32_t c = Db_parm_info(code, pnum);
  return c > 0 ? static_cast<char>(c) : ' ';
}

// Rows keyed by a text, in order of first appearance; keys past the limit
// count in the last row.
struct keyed_rows {
  size_t limit;
  std::vector<std::string> keys;
  std::vector<mem_sums> sums;
  void Add(const std::string& key, const mem_sums& m) {
    size_t i = 0;
    while (i < keys.size() && keys[i] != key) i++;
    if (i == keys.size()) {
      if (keys.size() < limit) {
        keys.push_back(key);
        sums.emplace_back();
      } else {
        i = keys.size() - 1;
      }
    }
    sums[i].Add(m);
  }
};

// One keyed table: the header, a row per key ("%s" of the key, then the
// sums), the totals line (its format takes the four byte sums).
void Print_keyed(size_t limit, std::string (*key_of)(int32_t pidx), const char* header,
                 const char* totals) {
  keyed_rows rows{limit, {}, {}};
  mem_sums total;
  for (int32_t i = 0; i < parm_count; i++) {
    const mem_sums m = Parm_memory(parm_defs[i]);
    rows.Add(key_of(i), m);
    total.Add(m);
  }
  Pc_printf("%s", header);
  for (size_t r = 0; r < rows.keys.size(); r++) {
    const mem_sums& m = rows.sums[r];
    Pc_printf("%s%7d%8d%8d%8d%8d\n", rows.keys[r].c_str(), m.parms, m.dram, m.simple, m.managed,
              m.flash);
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  Pc_printf(totals, total.dram, total.simple, total.managed, total.flash);
#pragma GCC diagnostic pop
}

void Print_by_usage() {
  Print_keyed(
      20,
      [](int32_t i) {
        const int32_t pnum = parm_defs[i].pnum;
        return std::string{Letter(4, pnum), Letter(5, pnum)};
      },
      "Memory by usage code:\n-----------------------------------------\n"
      "                   Simple  Managed\nUC  Parms    DRAM    SRAM    SRAM   Flash\n"
      "--  -----  ------  ------  ------  ------\n",
      "           ------  ------  ------  ------\nTOTAL:   %8d%8d%8d%8d\n\n");
}

void Print_by_prefix() {
  Print_keyed(
      100, [](int32_t i) { return std::string(Db_parm_name(i)).substr(0, 4); },
      "Memory by name prefix:\n-------------------------------------------\n"
      "                     Simple  Managed\nName  Parms    DRAM    SRAM    SRAM   Flash\n"
      "----  -----  ------  ------  ------  ------\n",
      "             ------  ------  ------  ------\nTOTAL:     %8d%8d%8d%8d\n\n");
}

// Each parameter counts, with its whole size, once for each of its
// dimensions; one without dimensions counts for the kind NONE.
void Print_by_dimension() {
  std::vector<mem_sums> by_dim(NUM_DIM_KINDS);
  for (int32_t i = 0; i < parm_count; i++) {
    const parm_def& d = parm_defs[i];
    const mem_sums m = Parm_memory(d);
    if (d.ndims == 0) by_dim[0].Add(m);
    for (int k = 0; k < d.ndims && k < 3; k++) by_dim[d.dims[k]].Add(m);
  }
  Pc_printf(
      "Memory by dimension:\n"
      "-----------------------------------------------------------------------\n"
      "       Dimen                 Simple   Simple   Managed  Managed\n"
      "Dimen    Len  Parms    DRAM    SRAM  SRAM-per    SRAM  SRAM-per   Flash\n"
      "-----  -----  -----  ------  ------  --------  ------  --------  ------\n");
  for (int k = 0; k < NUM_DIM_KINDS; k++) {
    const mem_sums& m = by_dim[k];
    const int32_t bound = dim_defs[k].bound;
    Pc_printf("%-5.5s%7d%7d%8d%8d%10d%8d%10d%8d\n", dim_defs[k].name, bound, m.parms, m.dram,
              m.simple, bound ? m.simple / bound : 0, m.managed, bound ? m.managed / bound : 0,
              m.flash);
  }
}

}  // namespace

bool Cmd_DBMEM(tok_reader*) {
  Print_by_usage();
  Print_by_prefix();
  Print_by_dimension();
  return true;
}

// The file is written under a temporary name and renamed when complete, so
// a failure leaves no half file.
bool Cmd_PMEM(tok_reader* tok) {
  std::string name = Tok_next(tok);
  if (name.empty()) name = "./pmem.txt";
  replace_file out;
  if (Replace_open(&out, name.c_str()) < 0) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
            "Cannot open or create file: %s (%s)", name.c_str(), File_why(errno));
    return false;
  }
  for (int32_t i = 0; i < parm_count; i++) {
    const parm_def& d = parm_defs[i];
    char dims[3][16];
    for (int k = 0; k < 3; k++) {
      if (k < d.ndims) Db_parm_info(17, d.pnum, dims[k], sizeof dims[k], k + 1);
      else snprintf(dims[k], sizeof dims[k], "*");
    }
    const char* kind = d.vkind < NUM_VKINDS ? vkind_defs[d.vkind].name : "?";
    char line[160];
    const int n =
        snprintf(line, sizeof line, "%6d  %c%c  %-7.7s  %4d  %-5.5s  %-5.5s  %-5.5s  %s\n",
                 Parm_size(d), Letter(4, d.pnum), Letter(5, d.pnum), kind, d.pnum, dims[0], dims[1],
                 dims[2], Db_parm_name(i));
    Replace_write(&out, line, std::min(n, static_cast<int>(sizeof line) - 1));
  }
  if (!Replace_commit(&out)) {
    Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR, "Cannot write file: %s",
            name.c_str());
    return false;
  }
  Pc_printf("param memory info written to %s\n", name.c_str());
  return true;
}
