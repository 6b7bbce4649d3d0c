// Air handlers run by a rooftop controller on the field network. Not built yet:
// the pass calls these at their places and they do nothing.
#include "control/hvac.h"

void Rtc_read_status(int) {}
void Rtc_send_safeties(int) {}
void Rtc_send_inputs() {}
