// What control code needs of the field-device network until that subsystem is
// built: the value smoothing of its point filters.
#pragma once

// value = sample / n + value * (n - 1) / n, in single precision.
void Smooth_value(float* value, float sample, float n);
