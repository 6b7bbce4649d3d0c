// The row tables and small state the screen actions build and the screen
// conditions and value functions read: the board-point row table of the
// adjustment and status lists, the evaporator rows of a rack, the login code
// typed so far and the file chosen on the file screens. They live in
// screen_state (Mmi/core/screen_state.h) and are reset with it.
#pragma once
#include <cstdint>

// One row of bdpt_list (16 bytes as the list screens read it): a context row
// is read through local_dim, an explicit row with its three indices.
struct bdpt_row {
  uint8_t row_kind;  // 1 context row, 0 explicit row
  uint8_t pad[3];
  uint32_t pnum;  // board-point map parameter (or a point index)
  uint8_t idx1, idx2, idx3;
  uint8_t node_type;  // node lists; case lists: 1 marks a circuit's first row
  uint8_t spare[4];
};
static_assert(sizeof(bdpt_row) == 16, "list rows are 16 bytes");

constexpr int BDPT_LIST_MAX = 255;  // a count of 255 means full

// One evaporator row: a case section or controller of a circuit.
struct evap_row {
  uint8_t type;  // the circuit's type; EVAP_END after the last row
  uint8_t group, circuit, section;
  uint8_t spare;
};
constexpr uint8_t EVAP_END = 0xFF;
// Rows are 1-based: 5 suction groups x 40 circuits x 15 sections, then the
// end row.
constexpr int EVAP_LIST_MAX = 5 * 40 * 15;

// One row of the evaporator grid's list (positions 0..375): suction group,
// circuit, section, the circuit's ordinal in the list and whether the
// circuit's sections are the evaporators of one multi-evaporator device.
struct evap_grid_row {
  uint8_t sg, ct, ca, mult;
  int32_t cnt;
};
constexpr int EVAP_GRID_ROWS = 376;

// Fields of a display case unit's service screen: its six outputs, the
// defrost time and the defrost end sensor.
constexpr int DCU_OUTPUTS = 8;

// The file chosen on the file screens.
constexpr int MMI_FILEPATH_SIZE = 41;

// The order of the board-point list a list screen shows while the user works
// through its pages: the points as first listed on entering it, kept while
// addresses are given (which would sort a point elsewhere) and pages turned.
struct kept_bdpt_order {
  int ptype = -1;
  char filter[104] = "";
  uint8_t n = 0;
  uint8_t bp[BDPT_LIST_MAX] = {};
};

// The tables and state the screen actions build and the screen conditions
// and value functions read; a member of screen_state.
struct screen_lists_rec {
  bdpt_row bdpt_list[BDPT_LIST_MAX];
  uint8_t bdpt_list_len = 0;
  evap_row evap_list[EVAP_LIST_MAX + 2] = {{}, {EVAP_END, 0, 0, 0, 0}};
  // One more than the rows of the last evaporator list built (wider than a
  // byte: a full rack has 3000 rows).
  uint16_t evap_num = 1;
  int32_t current_evaporator = 1;
  evap_grid_row evap_grid[EVAP_GRID_ROWS] = {};
  uint16_t evap_grid_count = 0;
  // The parameter group a device grid shows (0 the main page).
  uint8_t group_selection = 0;
  // The direction chosen on the generic copy screen: 0 read, else write.
  uint8_t read_write = 0;
  // The last value of each field of the display case unit's service screen
  // (override states, a time up to 999), as its actions keep it.
  uint16_t dcu_ovrds[DCU_OUTPUTS];
  // The login screen's two numbers typed so far: [1] the authorization code,
  // [2] the account number.
  int32_t auth_code_entered[3];
  char mmi_filepath[MMI_FILEPATH_SIZE];
  kept_bdpt_order kept_order;
};
