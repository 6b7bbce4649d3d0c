// Sun rise and set from the sun's orbital elements (a diagnostic report).
#include <cmath>

#include "platform/log.h"
#include "slib/rtim.h"
#include "slib/rtim_db.h"
#include "slib/rtim_internal.h"

namespace {

// Angles are in degrees throughout; the helpers below convert at each call.
constexpr double RADEG = 180.0 / M_PI;
constexpr double DEGRAD = M_PI / 180.0;

// The place of the report: the store's region.
constexpr double REPORT_LONGITUDE = -84.39;
constexpr double REPORT_LATITUDE = 33.75;

double Sind(double x) { return std::sin(x * DEGRAD); }
double Cosd(double x) { return std::cos(x * DEGRAD); }
double Atan2d(double y, double x) { return RADEG * std::atan2(y, x); }
double Acosd(double x) { return RADEG * std::acos(x); }
double Revolution(double x) { return x - 360.0 * std::floor(x / 360.0); }
// Brings an angle into -180 up to but not including 180, so 350 becomes -10. Revolution brings it
// into 0 up to 360 instead.
double Rev180(double x) { return x - 360.0 * std::floor(x / 360.0 + 0.5); }

// Days from 2000 January 0.0.
long Day_number(int y, int m, int d) {
  // The divisions must stay integer ones, as their truncation accounts for month lengths and leap
  // years. 1 January 2000 gives 734000 - 3500 + 30 + 1 - 730530 = 1.
  return 367L * y - 7L * (y + (m + 9) / 12) / 4 + 275L * m / 9 + d - 730530L;
}

// Ecliptic longitude and distance of the sun.
void Sun_position(double d, double* lon, double* r) {
  const double m = Revolution(356.0470 + 0.9856002585 * d);
  const double w = 282.9404 + 4.70935E-5 * d;
  const double e = 0.016709 - 1.151E-9 * d;
  // One correction step from mean to eccentric anomaly, without iteration; the orbit's
  // eccentricity of about 0.017 is small enough for that.
  const double ea = m + e * RADEG * Sind(m) * (1.0 + e * Cosd(m));
  const double x = Cosd(ea) - e;
  const double y = std::sqrt(1.0 - e * e) * Sind(ea);
  *r = std::sqrt(x * x + y * y);
  *lon = Revolution(Atan2d(y, x) + w);
}

// Turns the ecliptic position into right ascension and declination. The sun is taken to lie in the
// ecliptic plane, so z comes from tilting y alone, and it must be computed before y is
// overwritten.
void Sun_ra_dec(double d, double* ra, double* dec, double* r) {
  double lon = 0;
  Sun_position(d, &lon, r);
  double x = *r * Cosd(lon);
  double y = *r * Sind(lon);
  const double obl = 23.4393 - 3.563E-7 * d;
  const double z = y * Sind(obl);
  y = y * Cosd(obl);
  *ra = Atan2d(y, x);
  *dec = Atan2d(z, std::sqrt(x * x + y * y));
}

// Cosine of the sun's hour angle at the altitude, at local noon of the day.
double Hour_angle_cos(int year, int month, int day, double lon, double lat, double altitude,
                      bool upper_limb, double* tsouth) {
  // Longitude is positive to the east. At -84.39 the term adds 0.234 of a day to the 0.5, which
  // puts local noon at about 17.6 h UT.
  const double d = static_cast<double>(Day_number(year, month, day)) + 0.5 - lon / 360.0;
  const double sidtime = Revolution(818.9874 + 0.985647352 * d + 180.0 + lon);
  double ra = 0, dec = 0, r = 1;
  Sun_ra_dec(d, &ra, &dec, &r);
  // The sky turns 15 degrees an hour, so the sun's distance from south in degrees becomes hours
  // before or after 12.
  if (tsouth) *tsouth = 12.0 - Rev180(sidtime - ra) / 15.0;
  // For the upper edge of the disc the centre may be lower by the sun's apparent radius, which
  // shrinks with distance.
  if (upper_limb) altitude -= 0.2666 / r;
  return (Sind(altitude) - Sind(lat) * Sind(dec)) / (Cosd(lat) * Cosd(dec));
}

}  // namespace

// Gives rise and set in hours UT, which may fall outside 0 to 24. Returns -1 when the sun stays
// below the altitude all day, 1 when it stays above, else 0. Either output pointer may be null.
int Sun_times(int year, int month, int day, double lon, double lat, double altitude,
              bool upper_limb, double* rise, double* set) {
  double tsouth = 12.0;
  const double cost = Hour_angle_cos(year, month, day, lon, lat, altitude, upper_limb, &tsouth);
  int rc = 0;
  double t = 0;
  // Both limits are tested before Acosd, which has no result beyond -1 to 1. Below the altitude,
  // rise and set coincide at the south time; above it they lie 24 hours apart.
  if (cost >= 1.0) {
    rc = -1;
  } else if (cost <= -1.0) {
    rc = 1;
    t = 12.0;
  } else {
    t = Acosd(cost) / 15.0;
  }
  if (rise) *rise = tsouth - t;
  if (set) *set = tsouth + t;
  return rc;
}

double Sun_day_length(int year, int month, int day, double lon, double lat, double altitude,
                      bool upper_limb) {
  const double cost = Hour_angle_cos(year, month, day, lon, lat, altitude, upper_limb, nullptr);
  if (cost >= 1.0) return 0.0;
  if (cost <= -1.0) return 24.0;
  return 2.0 * Acosd(cost) / 15.0;
}

void Sun_report() {
  date_time t{};
  Get_pc_clock(&t);
  double rise = 0, set = 0;
  const int rc = Sun_times(t.century * 100 + t.year, t.month, t.day, REPORT_LONGITUDE,
                           REPORT_LATITUDE, -35.0 / 60.0, true, &rise, &set);
  if (rc < 0) {
    Pc_printf("Sun below horizon\n");
    return;
  }
  if (rc > 0) {
    Pc_printf("Sun above horizon\n");
    return;
  }
  const int32_t z = rtim_db::Get(rtim::P().utc_offset);
  // Whole hours divide as integers and minutes as a fraction, both keeping the sign: -530 gives -5
  // - 0.5 = -5.5.
  const double zone = z / 100 + (z % 100) / 60.0;
  auto split = [](double h, int* hh, int* mm) {
    h = h - 24.0 * std::floor(h / 24.0);
    // Rounding can reach 1440, which the remainder turns into 0:00; 23.995 h is such a case.
    int minutes = static_cast<int>(std::lround(h * 60.0)) % 1440;
    *hh = minutes / 60;
    *mm = minutes % 60;
  };
  int rh = 0, rm = 0, sh = 0, sm = 0;
  split(rise + zone, &rh, &rm);
  split(set + zone, &sh, &sm);
  Pc_printf("Sun rises %d.%dh, sets %d.%dh\n", rh, rm, sh, sm);
}
