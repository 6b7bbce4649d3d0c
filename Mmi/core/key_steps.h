// The shared steps of the screen key functions: going to a screen without
// pushing the stack, and stepping the screen context through the racks,
// suction groups, circuit items, air handlers, meters and lighting zones.
#pragma once
#include <cstdint>

// One sub-unit of a circuit, in the order of the racks.
struct circuit_item {
  uint8_t rk, sg, ct, ca;
  uint8_t kind;  // the circuit's type
};
constexpr int MAX_CIRCUIT_ITEMS = 5 * 40 * 15;
// The items of all existing racks; returns their number.
int Circuit_items(circuit_item* out, int max);

// The racks that exist (at most five, in order); returns their number.
int Existing_racks(int* racks);

// Object id of screen NN-NNNN (NN * 10000 + NNNN), 0 when there is none.
int Screen_moi(int32_t number);
// Goes to a screen (object id) without pushing the screen stack.
void Replace_screen(int screen);
// Replace_screen when a screen is given; true then.
bool Go_screen_or_repost(int screen, int key);

bool Step_circuit_item(int key, int* kind, int* position);
bool Step_rack(int key);
bool Step_suction_group(int key, bool packs_only);
bool Step_air_handler(int key);
// The service menu of an air handler of control method m as a screen number:
// its rooftop controller's, its HVAC unit controller's or the unit's own; 0
// for the kinds that have none.
int32_t Hvac_service_screen(int32_t method);
bool Step_meter(int key);
bool Step_lighting_zone(int key);
// Circuit items: the screen per kind 0, 1, 2, 2 for MirexE, 3, 4, 5, 6 as
// screen numbers, 0 for none. Items without a screen are passed over; after
// one full round without one the screen stays as it was.
bool Prev_next_screen(int key, const int32_t screens[8]);
// Racks: the screens of condenser style 1, style 1 with paired fans, style 2,
// style 2 with paired fans.
bool Prev_next_condenser(int key, const int32_t screens[4]);

// Screen pickers and history steps of the screen actions, installed by their
// owners; null members find nothing.
struct key_fn_links {
  int32_t (*hvac_status_screen)();    // first status screen of the unit's kind
  int32_t (*hvac_settings_screen)();  // first settings screen
  int32_t (*hvac_schedule_screen)();  // first schedule screen
  void (*prepare_evaporator_list)();
  void (*set_current_evaporator)(int position);
  void (*hist_point_prev)();
  void (*hist_point_next)();
  void (*step_history_start)(int direction);  // -1 back, 1 forward
  void (*restart_device_grid)();
};
extern key_fn_links key_fn_link;
