// What the value functions of the alarm screens share (kept with the alarm log's values).
#pragma once

// NN * 10000 + NNNN of the screen shown (41000 for 04-1000), 0 for none.
int Shown_screen_number();
// The slot (0..99) of the row-th record (1 = the newest) of the network
// alarm list that screen 04-0402, 04-0403 or 04-0404 shows; -1 when there
// is none or another screen is given.
int Find_network_alarm(int row, int screen);
