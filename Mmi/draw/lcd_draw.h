// Inside the vector drawing: a pen walking a line style's pattern.
#pragma once
#include "Mmi/draw/lcd_lines.h"

struct lcd_pen {
  const line_style_rec* style;
  int next;  // index of the next pattern colour
};

lcd_pen Pen_of_style(int style);
// Takes the pen's next colour (also for pixels outside the clip) and sets the
// pixel in the drawing layer when it lies inside the clip and the screen.
void Plot(lcd_pen* pen, const lcd_rect& clip, int x, int y);
