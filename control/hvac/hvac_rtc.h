// Air handlers run by a rooftop controller on the field network: what the
// unit reads back from the controller and the values it sends it.
#pragma once
#include <cstdint>

#include "Database/hooks/rtc_si.h"
// The first sensor input 1..8 of the unit whose type setting is type; 0 none.
int Find_rtc_si_of_type(int unit, int type);
// The configuration (0 not used, 1 used, 2 received from another point) of
// that input; 0 when no input has the type.
int Rtc_si_has_type(int unit, int type);
// The controller point a received sensor value of a type is written to; 0
// for types without one (0 and, chosen, 11..14).
int Rtc_si_type_point(int type);
// Sends a point body to the unit's controller (write, no answer) while the
// network is up and the controller has a node address; 1 sent.
int Rtc_send_body(int unit, const uint8_t* body, int length);
