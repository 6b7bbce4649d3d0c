// Notifications between units are not built yet: the logger unit and the
// connected unit learn of log changes through the broadcast of the log's
// global puts alone.
#include "alarms/alarm_log.h"

void Send_alarm_notify(int, int) {}
