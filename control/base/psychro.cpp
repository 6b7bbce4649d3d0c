#include "control/base/psychro.h"

#include <cmath>

float Sat_vapour_hpa(float t) { return 6.1078f * std::exp(17.27f * t / (t + 237.3f)); }

float Calc_dewpoint(float dry_bulb, float rh) {
  if (rh < 0.1f) rh = 0.1f;
  float t = (dry_bulb - 32) / 1.8f;
  float g = (17.27f * t / (237.3f + t) + std::log(rh / 100)) / 17.27f;
  if (g == 1.0f) return 0.0f;
  float dp = 237.3f * g / (1 - g);
  return dp * 1.8f + 32;
}

float Calc_wetbulb(float dry_bulb, float rh) {
  if (rh < 0) rh = 0;
  else if (rh > 100) rh = 100;
  if (dry_bulb < -50) dry_bulb = -50;
  else if (dry_bulb > 150) dry_bulb = 150;
  float dp = Calc_dewpoint(dry_bulb, rh);
  float wb = Wetbulb_bisect((dry_bulb - 32) / 1.8f, (dp - 32) / 1.8f, 0);
  return wb * 1.8f + 32;
}

float Wetbulb_bisect(float t, float td, float p) {
  float low = td < t ? td : t;
  float high = td < t ? t : td;
  float e = Sat_vapour_hpa(td);
  if (p == 0) p = 1013;
  // Halving stops shrinking the interval once it is one float step wide;
  // a sensor fault (NaN) would never meet the tolerance. Either way the
  // loop must end: 200 halvings is far beyond what a float interval needs.
  float m = (low + high) / 2;
  for (int i = 0; i < 200; i++) {
    m = (low + high) / 2;
    float r = 0.00066f * (1 + 0.00115f * m) * p * (t - m) - Sat_vapour_hpa(m) + e;
    if (std::fabs(r) < 0.01f) return m;
    if (r < 0) high = m;
    else low = m;
  }
  return m;
}
