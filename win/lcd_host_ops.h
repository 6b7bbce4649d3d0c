// The host back end of the display in host mode (bZovStyle clear). There is
// no display window yet: each operation records its call, for tests, and
// draws nothing.
#pragma once
#include <string>
#include <vector>

#include "Mmi/draw/lcd_host.h"

void Lcd_pie(int x, int y, const uint8_t* text, int len, int attr);
int Lcd_icon(int id, int image, int x, int y, int attr, int option);
void Lcd_polyline(const shape* s);
void Lcd_fill_pattern(const shape* s);
void Lcd_gauge(const lcd_gauge_rec* r, int kind, int label_value, const char* label);
void Lcd_axis_label(int value, int col, int y);

// Installs the operations above as the screen engine's host back end.
void Lcd_host_install();

// The calls recorded so far, one line each ("Lcd_pie 8 20 \"AB\" 0").
extern std::vector<std::string> lcd_host_calls;
