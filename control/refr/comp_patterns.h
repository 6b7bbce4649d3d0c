// Compressor patterns of a suction group: 16-bit masks with one bit per
// capacity step (a compressor or one of its unloaders), ordered by capacity.
// The suction control moves an index up and down the table; the staging
// switches outputs to the bits of the current pattern.
#pragma once
#include <cstdint>

constexpr int PATTERN_MAX_STEPS = 16;    // mask width
constexpr int PATTERN_MAX_COUNT = 80;    // patterns kept per set
constexpr int PATTERN_SPEED_SLOTS = 16;  // patterns whose inverter speeds are stored
constexpr int PATTERN_MAX_COMP = 9;

// Generator working state: the step capacities of the group being built.
struct pattern_gen {
  float step[PATTERN_MAX_STEPS];
  uint8_t unld[PATTERN_MAX_COMP + 1];  // unloaders per compressor 1..9
  int ncomp;
  int n;            // steps
  bool sequential;  // all steps exactly equal: patterns 0, 1, 3, 7, ...
};
extern pattern_gen pgen;

// One generated set.
struct pattern_set {
  int count;
  uint16_t mask[PATTERN_MAX_COUNT];
  float capacity[PATTERN_MAX_COUNT];   // inverter steps at maximum speed
  float startup[PATTERN_MAX_COUNT];    // inverter start-up speed, %
  float downstart[PATTERN_MAX_COUNT];  // inverter down-start speed, %
};

// Status of Pattern_set_build.
enum : int { PATTERNS_OK = 0, PATTERNS_NO_LIST_MEMORY = 1, PATTERNS_NO_SPEED_MEMORY = 2 };

// Steps of a configuration: compressors with their capacities, unloader
// counts and unloader shares (percent). Returns the step count, or -1 when
// the configuration has more steps than the mask holds (pgen is then left
// as it was).
int Pattern_set_steps(int ncomp, const float* btus, const uint8_t* nunld,
                      const uint8_t (*unld_pct)[4]);

float Pattern_capacity(uint16_t mask);
bool Pattern_is_valid(uint16_t mask);
// Builds a set from pgen. *bytes receives the size of the buffer that could
// not be taken on failure. Scales the inverter's steps in pgen when inverter.
int Pattern_set_build(pattern_set* out, int inverter, float min_speed, float max_speed, int* bytes);

// Parts of the build, on caller buffers (list entries 0..count-1).
int Enumerate_patterns(uint16_t* list, float* cap, int inverter);
int Drop_equal_capacities(uint16_t* list, float* cap, int count);
// speeds: [0] min, [1] max, then {start-up, down-start} per entry.
void Compute_inverter_speeds(const uint16_t* list, int count, float* speeds);
int Thin_inverter_patterns(uint16_t* list, float* cap, int count, float* speeds);
int Thin_patterns(uint16_t* list, float* cap, int count);

// Tests: the buffer take after `after` successful ones fails (-1: none).
void Patterns_fail_alloc(int after);

// ---- Database side: configuration in, tables out -----------------------
void Build_patterns();
void Prepare_step_capacities();
void Generate_pattern(int inverter, int alternate);

// Lookups for the current suction_group.
uint8_t Max_pattern();
uint16_t Current_pattern();
uint16_t Next_pattern(int k);
uint16_t Previous_pattern(int k);
int Current_pattern_bit(int offset);
