// The alarm messages between units: the alarm tasks (ALARM) and the screen
// task send them, the alarm task of the unit that keeps the store's network
// alarm list receives them. Both sides take the numbers from here.
#pragma once
#include <cstdint>

enum : uint16_t {
  // A relay of another unit switched by an alarm action: body relay, state,
  // reason.
  FC_RELAY_COMMAND = 769,
  // An acknowledgement of a network alarm row, from the screen task.
  FC_ALARM_ACK = 802,
  // A change of a local log row, to the logger unit (or the connected unit).
  FC_ALARM_NOTIFY = 805,
};
