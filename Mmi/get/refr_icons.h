// What the icon value functions of the refrigeration overview share.
#pragma once

// The bit of compressor c of suction group g in a rack pattern word: each
// compressor before it owns one bit and one per unloader.
int Pattern_bit(int g, int c);
// The image an animated icon shows this second (image 0 for an icon of no
// images).
int Animated_image(int icon);
// The one-line summary of the context circuit: mode 1 its name with the
// temperature from column 17, mode 2 its state.
#include <cstddef>
void Circuit_summary_text(char* out, size_t n, int mode);
