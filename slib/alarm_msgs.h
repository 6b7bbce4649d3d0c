// The alarm messages between units: the alarm tasks (ALARM) and the screen
// task send them, the alarm task of the unit that keeps the store's network
// alarm list receives them. Both sides take the numbers from here.
#pragma once
#include <cstdint>

#include "slib/func_codes.h"  // FC_RELAY_COMMAND, FC_ALARM_ACK, FC_ALARM_NOTIFY
