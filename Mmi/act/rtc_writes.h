// Writes to the air handler's rooftop controller.
#pragma once
#include <cstdint>

// Sends a packed body to the controller of the context's air handler (write
// function code of the type) and leaves the answer pending; 0 and
// "Operation Failed" when the controller has no node address.
int Send_rtc_override_msg(const uint8_t* body, int length);
// Writes the edited work parameter to the controller and stores the same
// value under p with the field's item offset.
void Put_rtc_fld_and_param(int32_t p);
