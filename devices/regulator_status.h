// The states a case controller's regulator reports (octl_regulator_status),
// as the panel letters them and as the alarms and the PC link read them: a
// controller in defrost or ending one (dripping, waiting for its
// temperature) has no case temperature alarm and is flagged as defrosting.
#pragma once

#include <cstdint>

struct regulator_state {
  uint8_t status;
  char letter;   // the evaporator overview's letter
  bool defrost;  // in defrost or one of its ends
};

inline constexpr regulator_state regulator_states[] = {
    {0, 'O', false},  {3, 'I', false},  {4, 'D', true},   {5, 'T', true},
    {6, 'T', true},   {7, 'A', false},  {8, 'A', false},  {9, 'M', false},
    {10, 'S', false}, {11, 'S', false}, {12, 'S', false}, {17, 'D', true},
};

inline const regulator_state* Regulator_state(int32_t status) {
  for (const regulator_state& s : regulator_states)
    if (s.status == status) return &s;
  return nullptr;
}

inline bool Regulator_in_defrost(int32_t status) {
  const regulator_state* s = Regulator_state(status);
  return s && s->defrost;
}

inline char Regulator_letter(int32_t status) {
  const regulator_state* s = Regulator_state(status);
  return s ? s->letter : ' ';
}
