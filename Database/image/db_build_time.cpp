// The program's build time, seconds since 1970: SOURCE_DATE_EPOCH when the
// build was configured with it (QX_SOURCE_DATE_EPOCH), so two builds of one
// tree are alike; otherwise the compiler's date and time of this file.
#include <cstdint>

#ifndef QX_SOURCE_DATE_EPOCH
namespace {

constexpr int Month_of(const char* m) {
  const char* names = "JanFebMarAprMayJunJulAugSepOctNovDec";
  for (int i = 0; i < 12; ++i)
    if (names[3 * i] == m[0] && names[3 * i + 1] == m[1] && names[3 * i + 2] == m[2]) return i + 1;
  return 1;
}
constexpr int Num(const char* s, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (s[i] == ' ' ? 0 : s[i] - '0');
  return v;
}
constexpr int64_t Days_from_civil(int y, int m, int d) {
  y -= m <= 2;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return static_cast<int64_t>(era) * 146097 + doe - 719468;
}
constexpr uint32_t Build_secs(const char* date, const char* time) {
  // date "Mmm dd yyyy", time "hh:mm:ss"
  return static_cast<uint32_t>(Days_from_civil(Num(date + 7, 4), Month_of(date), Num(date + 4, 2)) *
                                   86400 +
                               Num(time, 2) * 3600 + Num(time + 3, 2) * 60 + Num(time + 6, 2));
}

}  // namespace
#endif

extern const uint32_t db_software_time;
#ifdef QX_SOURCE_DATE_EPOCH
const uint32_t db_software_time = static_cast<uint32_t>(QX_SOURCE_DATE_EPOCH);
#else
const uint32_t db_software_time = Build_secs(__DATE__, __TIME__);
#endif
