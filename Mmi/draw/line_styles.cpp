// The line styles' table.
#include "Mmi/draw/line_styles.h"

// Holds twelve pens for each line style and gives the first of them on request; a solid style
// repeats one pen.
#define SOLID(c) \
  { {c, c, c, c, c, c, c, c, c, c, c, c}, POS_SOLID }
// The patterns used repeat after 2, 3, 4 or 6 pens, which all divide 12, so going round the array
// leaves no seam.
#define PATTERN(...) \
  { {__VA_ARGS__}, POS_RESTART }

line_style_rec line_style[LINE_STYLES] = {
    SOLID(8),
    SOLID(1),
    SOLID(2),
    SOLID(3),
    PATTERN(4, 12, 4, 12, 4, 12, 4, 12, 4, 12, 4, 12),
    PATTERN(5, 13, 13, 5, 13, 13, 5, 13, 13, 5, 13, 13),
    PATTERN(6, 6, 14, 14, 6, 6, 14, 14, 6, 6, 14, 14),
    PATTERN(7, 7, 7, 15, 15, 15, 7, 7, 7, 15, 15, 15),
    SOLID(8),
    SOLID(9),
    SOLID(10),
    SOLID(8),
    SOLID(8),
    SOLID(8),
    SOLID(8),
    SOLID(10),
    SOLID(8),
    SOLID(8),
    SOLID(1),
    SOLID(5),
    PATTERN(5, 13, 5, 13, 5, 13, 5, 13, 5, 13, 5, 13),
    PATTERN(5, 13, 13, 5, 13, 13, 5, 13, 13, 5, 13, 13),
    PATTERN(5, 5, 13, 13, 5, 5, 13, 13, 5, 5, 13, 13),
    PATTERN(5, 5, 5, 13, 13, 13, 5, 5, 5, 13, 13, 13),
    SOLID(10),
    SOLID(10),
    SOLID(10),
    SOLID(10),
    SOLID(10),
};

int Line_style_pen(int style) {
  // The top bit is ignored: 0x85 means style 5. Numbers past the table fall back to style 0, pen
  // 8.
  style &= 0x7F;
  if (style >= LINE_STYLES) style = 0;
  return line_style[style].pen[0] & 0x0F;
}
