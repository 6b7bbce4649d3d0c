/*
 * Moves a running value 1/n towards each sample: value 10, sample 20, n 4 give 12.5.
 */
#include "devices/ioid_min.h"

void Smooth_value(float* value, float sample, float n) {
  *value = sample / n + *value * (n - 1) / n;
}
