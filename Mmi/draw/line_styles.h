// The line styles of the display: each a colour or a pattern of colours
// that lines and frames are drawn with; the renderers take a style's first
// colour for a glyph's ring.
#pragma once
#include <cstdint>

constexpr int LINE_STYLES = 29;
constexpr int STYLE_PENS = 12;
// Pattern position: -2 solid (first colour), -1 restart at the first colour
// on every drawing, n >= 0 start at colour n + 2.
constexpr int32_t POS_SOLID = -2;
constexpr int32_t POS_RESTART = -1;

struct line_style_rec {
  int32_t pen[STYLE_PENS];
  int32_t position;
};
extern line_style_rec line_style[LINE_STYLES];

// The pen of a style's first colour (also the frame colour of an attribute).
int Line_style_pen(int style);
