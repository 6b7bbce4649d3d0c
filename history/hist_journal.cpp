// The history journal, operations 1 and 2 (see hist_journal.h).
#include "history/hist_journal.h"

#include <cstring>

#include "Database/db.h"
#include "Database/pnums.h"
#include "history/hist.h"
#include "history/hist_bytes.h"

namespace {

// Operands first, then the operation byte: an entry is never seen half written.
void Write_entry(uint8_t* entry) {
  const uint8_t op = entry[0];
  entry[0] = HJ_NONE;
  Db_puta(entry, hist_sram_atomic);
  entry[0] = op;
  Db_puta(entry, hist_sram_atomic);
  Hist_journal_apply();
}

}  // namespace

void Hist_journal_clear_point(int point) {
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_CLEAR_POINT};
  Le_put16(e + 1, static_cast<uint16_t>(point));
  Write_entry(e);
}

void Hist_journal_set_point(int point, uint16_t older, const uint8_t state[16]) {
  uint8_t e[HIST_JOURNAL_SIZE] = {HJ_SET_POINT};
  Le_put16(e + 1, static_cast<uint16_t>(point));
  Le_put16(e + 3, older);
  std::memcpy(e + 5, state, HIST_INFO_SIZE);
  Write_entry(e);
}

void Hist_journal_apply() {
  uint8_t e[HIST_JOURNAL_SIZE] = {};
  if (Db_geta(e, hist_sram_atomic) != DB_AOK || e[0] == HJ_NONE) return;
  const int point = Le_get16(e + 1);
  if (point >= 1 && point <= HIST_MAX_LDPS) {
    if (e[0] == HJ_CLEAR_POINT) {
      const uint8_t zeros[HIST_INFO_SIZE] = {};
      Db_puta(zeros, hist_sram_info, point);
      Db_putval(0, hist_sram_previous_page, point);
    } else if (e[0] == HJ_SET_POINT) {
      Db_puta(e + 5, hist_sram_info, point);
      Db_putval(Le_get16(e + 3), hist_sram_previous_page, point);
    }
  }
  e[0] = HJ_NONE;
  Db_puta(e, hist_sram_atomic);
}
