// Refrigeration control lies above the database; the on-put hooks of its
// settings reach it through these calls, which control installs with its
// task. While a call is null the hook leaves control alone.
#pragma once

struct refr_links {
  // The group (1..5) stages on its normal pattern set again.
  void (*use_normal_patterns)(int group);
};
extern refr_links refr_link;
