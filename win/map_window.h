// The defrost map window: every circuit's defrosts of the day on a 24-hour
// axis over a histogram of the defrosts running at once (the model and the
// drawing are defrost_map.h). It only reads the database.
#pragma once
#include <memory>

#include "platform/loop.h"
#include "win/defrost_map.h"

class Canvas;

// Closes the window when it exists, else opens it at the "DefMap" place.
void Toggle_map_window();

enum : int {
  MAP_SCROLL_ID = 0,
  MAP_RACK_ID = 7,
  MAP_FILTER_ID = 8,
  MAP_TIMER = 123,
  MAP_TOOLTIP_MSG = 1028,  // from the tooltip: reset the hover
};

// The window (0 while closed) and the state of the open window;
// Reset_map_window puts it back as at program start.
struct map_view {
  host_wnd hwndMap = 0;
  map_layout layout;
  int top = 0;           // the scroll position
  int last_minute = -1;  // minute of the last redraw
  map_hover hover;
  bool tip_shown = false;
  int tip_row = -1;  // row the tooltip last showed
  map_tip tip;
  int cursor_x = 0, cursor_y = 0;  // last mouse position, client pixels
  std::unique_ptr<Canvas> bitmap;  // the whole map, drawn at each redraw
};
extern map_view map_state;
void Reset_map_window();

// Collects the events and draws the map into the window's bitmap.
void Map_redraw(host_wnd w);
// The row's circuit becomes the context and the front panel shows its
// defrost schedule screen (by the circuit's type; others stay on the main
// screen). False when there is no such row.
bool Map_goto_row(int row);
// Makes the front panel show screen moi id.
void Map_show_screen(int id);
// One timer tick: the redraw on a schedule change or a new minute, then the
// hover count that shows the tooltip.
void Map_tick(host_wnd w);
