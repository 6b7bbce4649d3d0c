// The alarm checks of the control routines, captured through the control
// tasks' alarm link: install Capture_value and Capture_onoff there and read
// `checks` in call order (names brought in with `using namespace captured`).
#pragma once
#include <cmath>
#include <vector>

#include "Database/engine/alarm_ids.h"

// A namespace of its own: other test environments define a Check of their own.
namespace captured {

struct Check {
  alm_type alm;
  int i1, i2;
  double value;
  bool operator==(const Check& o) const {
    return alm == o.alm && i1 == o.i1 && i2 == o.i2 && std::fabs(value - o.value) < 0.01;
  }
};
inline std::vector<Check> checks;

inline void Capture_value(alm_type alm, int i1, int i2, int, double v) {
  checks.push_back({alm, i1, i2, v});
}
inline void Capture_onoff(alm_type alm, int i1, int i2, int, int v) {
  checks.push_back({alm, i1, i2, double(v)});
}

}  // namespace captured
