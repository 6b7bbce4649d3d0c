// Inside the canvas files only: fonts found through fontconfig and sized by
// Pango so that a face asked for with a cell height gets that height.
#pragma once
#include <pango/pangocairo.h>

#include "platform/ui_font.h"

struct loaded_font {
  PangoFontDescription* desc;
  font_metrics metrics;  // in pixels, height as asked
  double x_scale;        // stretch for an asked average width
};

// The font, loaded once and kept; null when no font can be made.
const loaded_font* Load_font(const char* face, int32_t height, int32_t width, int32_t weight);
// The font map every canvas lays its text out with.
PangoFontMap* Canvas_font_map();
