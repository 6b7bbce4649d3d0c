// The alarm core fills this at start-up (alarms/alarm_task.cpp).
#include "Database/alarm_link.h"

alarm_links alarm_link = {};
