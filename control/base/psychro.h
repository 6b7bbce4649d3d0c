// Dew point and wet-bulb temperature from dry bulb and relative humidity.
// Inputs and results in degrees F; the formulas work in degrees C.
#pragma once

float Calc_dewpoint(float dry_bulb_f, float rh_pct);
float Calc_wetbulb(float dry_bulb_f, float rh_pct);
float Wetbulb_bisect(float t_c, float td_c, float p_hpa);
// Saturation vapour pressure over water, hPa, at t degrees C.
float Sat_vapour_hpa(float t_c);
