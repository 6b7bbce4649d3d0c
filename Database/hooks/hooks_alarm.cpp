// On-put hooks of the alarm configuration that keep timers consistent with
// their settings, and the acknowledgement of a log row. The work inside the
// alarm core is reached through hook_link.
#include <cstring>

#include "Database/dimkinds.h"
#include "Database/engine/db.h"
#include "Database/hooks/hooks.h"
#include "Database/pnums.h"
#include "platform/log.h"
#include "slib/datetime.h"

namespace {

constexpr int32_t IDLE = 1000000;
constexpr int VIEW_ONLY_LEVEL = 7;
constexpr int32_t SCR_ALARM_SERVICE = 40201;  // 04-0201 "Alarm Service"

void Refresh() {
  if (hook_link.request_refresh) hook_link.request_refresh(4);
}

int32_t Now() { return static_cast<int32_t>(Secs_of_date(nullptr)); }
int32_t Unit_seconds(int unit) { return unit == 2 ? 3600 : unit == 1 ? 60 : 1; }

void Restart_test_timer(int32_t count, int unit) {
  Db_putval(count * Unit_seconds(unit), acfg_test_timer);
}

// The suspension timer counts minutes.
void Restart_suspend_timer() {
  const int32_t count = Db_getval(acfg_suspend_time_count);
  Db_putval(count * (Db_getval(acfg_suspend_time_unit) == 2 ? 60 : 1), acfg_suspend_timer);
}

}  // namespace

int Hook_alog_acknowledge(put_ctx* c) {
  const int row = Hook_ix(c, DK_ALRMS);
  // Level 7 may look, not acknowledge: refused before anything is silenced.
  // The account code carries the level code, which is the level + 1.
  if (c->val.i != 0xFFFF && ((c->val.i >> 8) & 0xFF) == VIEW_ONLY_LEVEL + 1)
    return Hook_refuse(c, "level 7 cannot acknowledge");
  if (Hook_unit_role() && c->val.i != 0 && hook_link.acknowledge_alarm_row)
    hook_link.acknowledge_alarm_row(row);
  Db_putval(Now(), alog_secs_acked, row);
  // 0xFFFF acknowledges again: the time is stamped, the former user stays.
  return c->val.i == 0xFFFF ? DB_VAL : DB_AOK;
}

int Hook_acfg_test_sched_time(put_ctx* c) {
  if (Hook_changed(c)) Db_putval(255, acfg_test_sched_lastday);
  return DB_AOK;
}

int Hook_acfg_test_select_rate(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i == 2)
    Restart_test_timer(Db_getval(acfg_test_time_count), Db_getval(acfg_test_time_unit));
  else Db_putval(IDLE, acfg_test_timer);
  Refresh();
  return DB_AOK;
}

int Hook_acfg_test_time_unit(put_ctx* c) {
  if (Hook_changed(c)) Restart_test_timer(Db_getval(acfg_test_time_count), c->val.i);
  return DB_AOK;
}

int Hook_acfg_test_time_count(put_ctx* c) {
  if (Hook_changed(c)) Restart_test_timer(c->val.i, Db_getval(acfg_test_time_unit));
  return DB_AOK;
}

int Hook_acfg_suspend(put_ctx* c) {
  if (!Hook_changed(c)) return DB_AOK;
  if (c->val.i == 1) {
    Restart_suspend_timer();
  } else {
    Db_putval(IDLE, acfg_suspend_timer);
    if (hook_link.current_screen && hook_link.current_screen() == SCR_ALARM_SERVICE) Refresh();
  }
  return DB_AOK;
}

int Hook_acfg_suspend_time(put_ctx* c) {
  if (Hook_changed(c) && Db_getval(acfg_suspend) == 1) Restart_suspend_timer();
  return DB_AOK;
}
