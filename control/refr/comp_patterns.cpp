/*
 * Turns the capacity steps of a compressor group into a table of on/off masks ordered by capacity.
 * Pattern_set_steps checks a configuration and fills the shared pgen; Pattern_set_build then lists
 * the usable masks, sorts them, drops equal capacities, thins the list to the table size and
 * copies it out. With an inverter it also works out the speeds at which to enter and leave a
 * pattern. The inverter build scales steps in pgen, so Pattern_set_steps has to run again before
 * each further build.
 */
#include "control/refr/comp_patterns.h"

#include <cstring>

#include "slib/msgbuf.h"

pattern_gen pgen;

namespace {

int fail_take = -1;  // takes until the one that fails, -1 none

void* Take(uint32_t bytes) {
  // Fails one take and then disarms itself: a count of 2 lets two takes through, fails the third
  // and ends at -1.
  if (fail_take >= 0 && fail_take-- == 0) return nullptr;
  void* p = nullptr;
  uint32_t got = 0;
  if (Alloc_memory(bytes, &p, &got) != 0) return nullptr;
  return p;
}

void Give(void* p) {
  if (p) Free_memory(p);
}

// First bit of compressor c (1-based) in the step layout.
int First_bit(int c) {
  // A compressor takes one bit, followed by one for each unloader. With 2, 0 and 1 unloaders, the
  // compressors start at bits 0, 3 and 4.
  int b = 0;
  for (int k = 1; k < c; k++) b += 1 + pgen.unld[k];
  return b;
}

// Stable ascending sort of entries [lo, hi) by capacity: a pattern moves
// below another only when its capacity is strictly less, so equal capacities
// keep the order in which they were generated.
void Merge_sort(uint16_t* list, float* cap, uint16_t* tl, float* tc, int lo, int hi) {
  for (int width = 1; width < hi - lo; width *= 2) {
    for (int a = lo; a < hi; a += 2 * width) {
      int mid = a + width < hi ? a + width : hi;
      int end = a + 2 * width < hi ? a + 2 * width : hi;
      int i = a, j = mid, o = a;
      while (i < mid && j < end) {
        if (cap[j] < cap[i]) {
          tl[o] = list[j];
          tc[o++] = cap[j++];
        } else {
          tl[o] = list[i];
          tc[o++] = cap[i++];
        }
      }
      while (i < mid) {
        tl[o] = list[i];
        tc[o++] = cap[i++];
      }
      while (j < end) {
        tl[o] = list[j];
        tc[o++] = cap[j++];
      }
    }
    // The next, wider pass reads its runs from list and cap, so each pass has to be copied back.
    std::memcpy(list + lo, tl + lo, sizeof(uint16_t) * (hi - lo));
    std::memcpy(cap + lo, tc + lo, sizeof(float) * (hi - lo));
  }
}

uint16_t Inverter_mask() { return static_cast<uint16_t>((1u << (pgen.unld[1] + 1)) - 1); }

}  // namespace

void Patterns_fail_alloc(int after) { fail_take = after; }

int Pattern_set_steps(int ncomp, const float* btus, const uint8_t* nunld,
                      const uint8_t (*unld_pct)[4]) {
  if (ncomp < 0 || ncomp > PATTERN_MAX_COMP) return -1;
  int n = 0;
  for (int c = 1; c <= ncomp; c++) {
    if (nunld[c] > 4) return -1;
    n += 1 + nunld[c];
  }
  if (n > PATTERN_MAX_STEPS) return -1;

  pgen = pattern_gen{};
  pgen.ncomp = ncomp;
  n = 0;
  for (int c = 1; c <= ncomp; c++) {
    float cap = btus[c];
    pgen.step[n] = cap;
    int u_count = nunld[c];
    for (int u = 1; u <= u_count; u++) {
      pgen.step[n + u] = unld_pct[c][u - 1] * cap / 100;
      // An unloader's share comes out of its compressor's own step, so the steps still add up to
      // the full capacity: 100 with unloaders of 30 and 20 percent gives 50, 30 and 20.
      pgen.step[n] = pgen.step[n] - pgen.step[n + u];
    }
    n += u_count + 1;
    pgen.unld[c] = static_cast<uint8_t>(u_count);
  }
  pgen.n = n;
  pgen.sequential = true;
  for (int i = 0; i + 1 < n; i++)
    if (!(pgen.step[i] == pgen.step[i + 1])) pgen.sequential = false;
  return n;
}

float Pattern_capacity(uint16_t mask) {
  float sum = 0;
  for (int i = 0; i < pgen.n; i++)
    if (mask & (1u << i)) sum += pgen.step[i];
  return sum;
}

bool Pattern_is_valid(uint16_t mask) {
  for (int c = 1; c <= pgen.ncomp; c++) {
    int b = First_bit(c);
    if (mask & (1u << b)) continue;
    for (int u = 1; u <= pgen.unld[c]; u++)
      if (mask & (1u << (b + u))) return false;
  }
  return true;
}

int Enumerate_patterns(uint16_t* list, float* cap, int inverter) {
  list[0] = 0;
  cap[0] = 0;
  int count = 1;
  if (pgen.sequential) {
    for (int i = 1; i <= pgen.n; i++) {
      list[i] = static_cast<uint16_t>(list[i - 1] * 2 + 1);
      cap[i] = Pattern_capacity(list[i]);
    }
    return pgen.n + 1;
  }
  uint32_t end = 1u << pgen.n;
  for (uint32_t j = 1; j < end; j++) {
    uint16_t m = static_cast<uint16_t>(j);
    // The inverter, bit 0, is on in every running pattern. This makes duplicates, since 2 and 3
    // both become 3; they have equal capacity and go in Drop_equal_capacities.
    if (inverter == 1) m |= 1;
    if (!Pattern_is_valid(m)) continue;
    list[count] = m;
    cap[count] = Pattern_capacity(m);
    count++;
  }
  return count;
}

int Drop_equal_capacities(uint16_t* list, float* cap, int count) {
  if (count <= 0) return count;
  int w = 0;
  for (int r = 1; r < count; r++) {
    // Fractions are cut off before comparing, so 99.2 and 99.8 are equal and the first one stays.
    // Only neighbours are compared, so the list must already be in order.
    if (static_cast<int32_t>(cap[r]) == static_cast<int32_t>(cap[w])) continue;
    ++w;
    list[w] = list[r];
    cap[w] = cap[r];
  }
  return w + 1;
}

// Start-up is the speed at which a pattern matches the one below at full speed; down-start is
// where it matches the one above at minimum speed. With speeds 30 to 100, an inverter step of 60
// and a fixed step of 40, pattern 3 starts at (60 - 40) * 100 / 60 = 33.3, and pattern 1 has a
// down-start of (40 + 18) * 100 / 60 = 96.7. The inverter steps must already be scaled to maximum
// speed.
void Compute_inverter_speeds(const uint16_t* list, int count, float* speeds) {
  float min = speeds[0], max = speeds[1];
  uint16_t inv = Inverter_mask();
  uint16_t fixed = static_cast<uint16_t>(~inv);
  auto cf = [&](int e) { return Pattern_capacity(list[e] & fixed); };
  auto ci = [&](int e) {
    float c = Pattern_capacity(list[e] & inv);
    return max != 0 ? c * 100 / max : c;
  };
  float* pair = speeds + 2;
  if (count > 0) {
    pair[0] = min;
    pair[1] = max;
  }
  for (int e = 1; e < count; e++) {
    float s;
    if (e == 1) {
      s = min;
    } else {
      s = (Pattern_capacity(list[e - 1]) - cf(e)) * 100;
      float c = ci(e);
      if (c != 0) s /= c;
      if (min > s) s = min;
    }
    float d;
    if (e == count - 1) {
      d = 0;
    } else {
      float t = cf(e + 1) + ci(e + 1) * min / 100;
      if (t - cf(e) > 0) {
        d = (t - cf(e)) * 100;
        float c = ci(e);
        if (c != 0) d /= c;
        if (d < min) d = min;
      } else {
        d = min;
      }
      if (d >= max) d = max;
    }
    pair[2 * e] = s;
    pair[2 * e + 1] = d;
  }
}

int Thin_inverter_patterns(uint16_t* list, float* cap, int count, float* speeds) {
  float min = speeds[0], max = speeds[1];
  float x = 0.05f;
  float* pair = speeds + 2;
  do {
    if (count <= 2) break;
    int w = 0;
    for (int r = 1; r < count; r++) {
      bool last = r == count - 1;
      // Drops patterns with little speed range left: with limits of 30 and 100, a start-up of 95
      // or more or a down-start of 31.5 or less. The first and last entries stay. Neighbours
      // change with each pass, so the speeds are worked out again.
      if (!last && (pair[2 * r] >= (1 - x) * max || pair[2 * r + 1] <= (1 + x) * min)) continue;
      ++w;
      list[w] = list[r];
      cap[w] = cap[r];
      pair[2 * w] = pair[2 * r];
      pair[2 * w + 1] = pair[2 * r + 1];
    }
    count = w + 1;
    if (count > PATTERN_MAX_COUNT) x += 0.05f;
    Compute_inverter_speeds(list, count, speeds);
  } while (count > PATTERN_MAX_COUNT);
  return count;
}

int Thin_patterns(uint16_t* list, float* cap, int count) {
  float total = 0;
  for (int i = 0; i < pgen.n; i++) total += pgen.step[i];
  // The threshold must grow for the loop to end, whatever the steps are.
  if (!(total > 0)) total = 1;
  float a = 0.2f;
  while (count > PATTERN_MAX_COUNT) {
    int w = -1;
    int cur = 0;
    for (int r = 1; r < count; r++) {
      // cur is held back until the next pattern is far enough above it; otherwise the upper one
      // takes its place. For a total of 1000 the gap needed is 2 on the first pass, 4 on the
      // second.
      if (total * a / 100 > cap[r] - cap[cur]) {
        // The all-off pattern stays first: when it is the lower of
        // the pair, the upper one goes instead.
        if (w < 0 && cur == 0) continue;
        cur = r;
        continue;
      }
      ++w;
      list[w] = list[cur];
      cap[w] = cap[cur];
      cur = r;
    }
    // The last candidate is still unwritten when the loop ends.
    ++w;
    list[w] = list[cur];
    cap[w] = cap[cur];
    count = w + 1;
    a += 0.2f;
  }
  return count;
}

int Pattern_set_build(pattern_set* out, int inverter, float min_speed, float max_speed,
                      int* bytes) {
  int count = pgen.sequential ? pgen.n + 1 : 1 << pgen.n;
  int list_bytes = 2 * count + 20;
  uint16_t* list = static_cast<uint16_t*>(Take(list_bytes));
  // Capacities ride along with the masks, and the sort needs room for
  // both; these belong to the pattern buffer.
  uint8_t* work = static_cast<uint8_t*>(Take(static_cast<uint32_t>(count) * 10 + 20));
  if (!list || !work) {
    Give(list);
    Give(work);
    *bytes = list_bytes;
    return PATTERNS_NO_LIST_MEMORY;
  }
  // The ten bytes per entry are two floats and one mask. The floats come first so that they stay
  // aligned.
  float* cap = reinterpret_cast<float*>(work);
  float* tc = cap + count;
  uint16_t* tl = reinterpret_cast<uint16_t*>(tc + count);

  count = Enumerate_patterns(list, cap, inverter);
  // Sorting from entry 1 keeps the all-off pattern first. Sequential patterns are generated in
  // ascending order already.
  if (!pgen.sequential) Merge_sort(list, cap, tl, tc, 1, count);
  count = Drop_equal_capacities(list, cap, count);

  float* speeds = nullptr;
  if (inverter == 1) {
    int speed_bytes = 8 * count + 100;
    speeds = static_cast<float*>(Take(speed_bytes));
    if (!speeds) {
      Give(list);
      Give(work);
      *bytes = speed_bytes;
      return PATTERNS_NO_SPEED_MEMORY;
    }
    speeds[0] = min_speed;
    speeds[1] = max_speed;
    for (int i = 0; i <= pgen.unld[1] && i < pgen.n; i++)
      pgen.step[i] = pgen.step[i] * max_speed / 100;
    Compute_inverter_speeds(list, count, speeds);
    if (!pgen.sequential) count = Thin_inverter_patterns(list, cap, count, speeds);
  } else {
    count = Thin_patterns(list, cap, count);
  }

  out->count = count;
  for (int p = 0; p < count; p++) {
    out->mask[p] = list[p];
    // Worked out afresh because cap still holds the inverter steps as they were before scaling to
    // maximum speed.
    out->capacity[p] = Pattern_capacity(list[p]);
    out->startup[p] = speeds ? speeds[2 + 2 * p] : 0;
    out->downstart[p] = speeds ? speeds[3 + 2 * p] : 0;
  }
  if (speeds && count > 0) {
    out->startup[0] = min_speed;
    out->downstart[0] = max_speed;
  }
  Give(speeds);
  Give(list);
  Give(work);
  return PATTERNS_OK;
}
