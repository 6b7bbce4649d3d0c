// Messages between the unit's own tasks that no other header's family
// covers: the screen task's requests to the calculated-points task (BOOL)
// and the modem task (MODM), and the energy meters' readings for the
// demand-limit task (DEML). Sender and receiver take the numbers from here.
#pragma once
#include <cstdint>

enum : uint16_t {
  // Screen task to BOOL: list the flash files (body byte 0: the kind), and
  // the details of one file (body bytes 1..20: its name).
  FC_LIST_FILES = 300,
  FC_FILE_DETAILS = 301,
  // Screen task to MODM: read the modem settings again (no body).
  FC_MODEM_REREAD = 845,
  // Energy meters to DEML: a reading of the demand meter's kW.
  FC_DEMAND_LOAD = 940,
};
