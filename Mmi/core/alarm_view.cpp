// The alarm core's routines for the alarm screens (installed at start-up).
#include "Mmi/core/alarm_view.h"

alarm_view_links alarm_view_link;
