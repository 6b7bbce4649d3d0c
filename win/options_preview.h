// The previews of the options dialog: each page shows its working colours on
// a picture drawn into a bitmap the size of the preview rectangle less one
// pixel each side: a sample screen (colours, icon style) or a sample graph.
#pragma once
#include <cstdint>

#include "platform/canvas.h"

// The colours a preview shows (the dialog's working copies).
struct preview_colours {
  colorref text, back, graph, line[5];
  uint8_t icons;  // coloured icons where the icon has a colour image
};

// The frame control's place in the options dialog (this program's layout):
// tall enough for the graph page's seven buttons.
constexpr cv_rect OPTIONS_FRAME{128, 40, 420, 330};

// Where the page's buttons and the preview go inside the frame control.
struct preview_layout {
  int32_t bw, bh;     // button size
  int32_t button_x;   // left edge of every button
  int32_t button_y0;  // top of the first button
  int32_t button_dy;  // from one button's top to the next
  cv_rect preview;    // sunken 2-pixel border included
  cv_rect bitmap;     // what is drawn: the preview less one pixel each side
};
preview_layout Preview_layout(const cv_rect& frame);

// The previews' font and its cell: average width, height + external leading.
cv_font Preview_font();
void Preview_cell(int32_t* cw, int32_t* lh);

// The sample screen: the date line and "Main Menu" inverted, three menu
// lines, the rule and four icons in the working normal-screen colours.
void Preview_main_colours(Canvas* dc, const preview_colours& c);
void Preview_icon_style(Canvas* dc, const preview_colours& c);
// The sample graph: its area in the graph colour with 15 ticks on the left
// and top edges in the inverse colour, and the five sample traces; bh is
// the button height of the layout (the traces' offset).
void Preview_graph_colours(Canvas* dc, const preview_colours& c, int32_t bh);
// One icon stretched to (cw x icon width) x (lh x icon height - lh / 3);
// false when the icon is unknown.
bool Preview_icon(Canvas* dc, int id, int image, int32_t x, int32_t y, int state,
                  const preview_colours& c, int32_t cw, int32_t lh);
// The trace samples (5 traces of 15 points) and each trace's band.
extern const uint8_t preview_trace[5][15];
extern const int preview_trace_band[5];
