// The history screens' side of retrieval: five slots, each showing one
// logged point, ask the database-interface task of the connected unit for
// pages (900) or 24-hour statistics (901) and turn the replies into the
// sample rows of hist_disp_sample_buf. Slot pages and heads live in
// hist_disp_page_buf (528 bytes a slot: page data, then the slot head).
#pragma once
#include <cstdint>

struct msg_buf;

constexpr int HIST_DISP_SLOTS = 5;
constexpr int HIST_DISP_SAMPLES = 60;  // samples of a row
// Screens (NN * 10000 + NNNN) the slots serve.
constexpr int32_t HIST_SCREEN_TABLE = 100501;  // 12 samples
constexpr int32_t HIST_SCREEN_GRAPH = 100502;  // hist_disp_graph_num_of_samples
constexpr int32_t HIST_SCREEN_STATS = 100100;
constexpr int PH_READING_HISTORY = 3875;  // "Reading history data..."
constexpr int PH_OPERATION_FAILED = 3747;

// What the slots need of the screen engine above; the screen task installs
// them at start-up. Null members do nothing (the shown screen reads 0).
struct hist_disp_links {
  int32_t (*shown_screen)();  // NN * 10000 + NNNN of the screen shown
  int (*redraw_mode)();       // the refresh level being drawn (5: a new screen)
  void (*clear_msg)();
  void (*show_phrase)(int phrase);
  void (*start_poll)();  // the 1-second remote poll timer
  void (*stop_poll)();
  void (*full_redraw)();                                     // a rebuild (level 4)
  void (*move_fields)(int first_row, int last_row, int by);  // rows of the shown screen
};
extern hist_disp_links hist_disp_link;

// Slot head, bytes 512..527 of a slot page.
struct hist_slot_head {
  int32_t stamp;  // request stamp
  int32_t first, last;
  uint16_t point;
  uint8_t rate;   // rate index of the data
  uint8_t state;  // 0 idle, 1 wanted, 2 sent, 3 page and no older, 4 page and older
};
hist_slot_head Hist_slot_head(int slot);
uint8_t* Hist_slot_page(int slot);  // 528 bytes; null outside 0..4
// Sample k (0..59) of a slot's row; HIST_VAL_NONE outside.
int32_t Hist_disp_sample(int slot, int k);
// The point shown in a slot (the auto view's column of hist_disp_dp).
int Hist_disp_point(int slot);
// Samples of a row on the shown screen: 12 on the table, else the graph's.
int Hist_disp_count();

// Built each time a history table or graph screen is built: fills the rows
// from the slot pages and asks for what is missing.
void Hist_disp_refresh();
// Periodic on those screens: in realtime mode restarts the window when the
// present has moved on.
void Hist_disp_check_start();
// Sends the 900 requests of the slots that want one (also on the remote
// poll timer).
void Hist_disp_request_pages();
void Hist_disp_receive_page(const msg_buf* reply);
// Entry of the statistics screen: one 901 per configured slot.
void Hist_stats_request();
void Hist_stats_receive(const msg_buf* reply);
// A 900 or 901 reply for the screen task.
void Hist_disp_receive(msg_buf* reply);
