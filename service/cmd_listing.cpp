// Dictionary listings of the console: SEARCH and TESTPARAM.
#include <cctype>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/dict.h"
#include "platform/log.h"
#include "service/commands.h"
#include "service/console.h"
#include "win/msgbox.h"

namespace {

// "%d %c%c %-30.30s %-5.5s %-5.5s %-5.5s %11d %11d %11d\n"
void Print_dict_line(int32_t pidx) {
  const parm_def& d = parm_defs[pidx];
  char dims[3][16];
  for (int k = 0; k < 3; k++) {
    dims[k][0] = '\0';
    Db_parm_info(17, d.pnum, dims[k], sizeof dims[k], k + 1);
  }
  int usage = Db_parm_info(4, d.pnum);
  int memory = Db_parm_info(5, d.pnum);
  Pc_printf("%d %c%c %-30.30s %-5.5s %-5.5s %-5.5s %11d %11d %11d\n", d.pnum,
            usage > 0 ? usage : ' ', memory > 0 ? memory : ' ', Db_parm_name(pidx), dims[0],
            dims[1], dims[2], d.min, d.max, d.dflt);
}

// Dictionary index of the first parameter numbered pnum or above (parm_count
// when none) and of the last one numbered pnum or below (-1 when none).
int32_t First_at_or_above(int32_t pnum) {
  int32_t lo = 0, hi = parm_count;
  while (lo < hi) {
    int32_t mid = (lo + hi) / 2;
    if (parm_defs[mid].pnum < pnum) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
int32_t Last_at_or_below(int32_t pnum) { return First_at_or_above(pnum + 1) - 1; }

// Parameter numbers have four digits.
constexpr int32_t PNUM_MAX = 9999;

bool Testparam_syntax() {
  Msg_box(console_state.console_owner, MB_OK | MB_ICONERROR,
          "Syntax:  TESTPARAM   [min_pnum  [max_pnum]]   (numbers 0 to %d)", PNUM_MAX);
  return false;
}

}  // namespace

bool Cmd_SEARCH(tok_reader* tok) {
  std::string s = Tok_next(tok);
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  bool found = false;
  for (int32_t i = 0; i < parm_count; i++) {
    if (!strstr(Db_parm_name(i), s.c_str())) continue;
    Print_dict_line(i);
    found = true;
  }
  if (!found) Pc_printf("Nothing found\n");
  return true;
}

bool Cmd_TESTPARAM(tok_reader* tok) {
  // Both numbers are optional (0 or missing: from the first, to the last
  // parameter); anything else is refused rather than read as "all".
  int32_t bound[2] = {0, 0};
  for (int32_t& b : bound) {
    const char* t = Tok_next(tok);
    if (t[0] == '\0') break;
    bool bad;
    b = Parse_int_token(t, &bad);
    if (bad || b < 0 || b > PNUM_MAX) return Testparam_syntax();
  }
  if (Tok_next(tok)[0] != '\0') return Testparam_syntax();
  // A number that names no parameter starts at the next one, or ends at the
  // previous one.
  int32_t start = bound[0] == 0 ? 0 : First_at_or_above(bound[0]);
  int32_t end = bound[1] == 0 ? parm_count - 1 : Last_at_or_below(bound[1]);
  for (int32_t i = start; i <= end && i < parm_count; i++) {
    const parm_def& d = parm_defs[i];
    if (d.index_mode == IM_MAP || d.index_mode == IM_BPINDEX) continue;
    if (d.dflt < d.min || d.dflt > d.max) Print_dict_line(i);
  }
  return true;
}
