/*
 * Holds the current equipment indices; each setter writes both the byte variable and its dims
 * entry, so changing one directly would leave the two disagreeing.
 */
#include "control/refr/refr_ctx.h"

uint8_t rack = 1;
uint8_t suction_group = 1;
uint8_t compressor = 1;
uint8_t unloader = 0;
uint8_t circuit = 1;
int32_t dims[NUM_DIM_KINDS];
uint8_t alternate_pattern[6];

void Set_current_rack(int r) {
  rack = static_cast<uint8_t>(r);
  dims[DK_RK] = r;
}

void Set_current_group(int g) {
  suction_group = static_cast<uint8_t>(g);
  dims[DK_SG] = g;
}

void Set_current_compressor(int c) {
  compressor = static_cast<uint8_t>(c);
  dims[DK_CP] = c;
}

void Set_current_circuit(int c) {
  circuit = static_cast<uint8_t>(c);
  dims[DK_CT] = c;
}
