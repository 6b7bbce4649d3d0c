// The manual defrost of a circuit and the rack's limit on electric defrosts
// running at the same minute.
#pragma once
#include <cstdint>

constexpr int MINUTES_PER_DAY = 1440;

// Counts, per minute of the day, the scheduled electric defrosts of every
// circuit of the rack except circuit c of group g (a defrost running past
// midnight counts on after 00:00), then adds that circuit's manual defrost
// from the current minute on. True as soon as a minute exceeds the group's
// limit of concurrent defrosts. count has MINUTES_PER_DAY entries.
bool Defrost_limit_exceeded(int rack, int g, int c, uint16_t* count);
// Put function of the manual defrost state of the context's circuit.
void Set_manual_defrost(int);
