// What a description slot holds after any load or section read: counts within
// their arrays (the readers of a slot walk them) and terminated texts.
#pragma once
#include <cstdlib>
#include <cstring>

#include "Database/engine/dim_sizes.h"
#include "devices/device_slot.h"

namespace fuzz_slot_detail {

// Aborts the run when a description slot breaks a bound its readers rely on. Check_device_slot
// tests counts first, then passes texts to Terminated, whose form for one text or for rows is
// chosen by the array's type. The slot is only read, so the check can follow a failed load too.
template <size_t N>
inline void Terminated(const char (&text)[N]) {
  if (strnlen(text, N) >= N) abort();
}

// Must stay below the single-text form: char arrays add no namespace to the lookup, so the inner
// call finds only earlier declarations.
template <size_t M, size_t N>
inline void Terminated(const char (&texts)[M][N]) {
  for (const auto& t : texts) Terminated(t);
}

// Lists whose readers walk their count.
inline void Quill_counts(const device_desc_slot& s) {
  const device_designations& d = s.designations;
  if (s.quill_alarm_list.count > DEV_QUILL_LIST) abort();
  for (int i = 0; i < 4; ++i)
    if (d.case_alarm_list[i].count > DEV_QUILL_LIST ||
        d.temp_alarm_hi_list[i].count > DEV_QUILL_LIST ||
        d.temp_alarm_lo_list[i].count > DEV_QUILL_LIST)
      abort();
}

}  // namespace fuzz_slot_detail

inline void Check_device_slot(const device_desc_slot& s) {
  using namespace fuzz_slot_detail;
  // A count equal to its limit passes, as a full array is valid; a summary_set_count of 49 aborts.
  if (s.group_count > DIM_GROUP || s.param_count > DEV_PARMS || s.alarm_count > DEV_ALARMS ||
      s.xml_count > DEV_XML || s.bool_info.count > DEV_BOOL_CODES ||
      s.io_offset_count > DEV_PARMS || s.summary_set_count > 48 || s.summary_msr_count > 48 ||
      s.oi_bdpt.count > 8 || s.si_bdpt.count > 8 || s.ro_bdpt.count > 8 || s.vo_bdpt_count > 4)
    abort();
  Quill_counts(s);
  Terminated(s.device_id);
  Terminated(s.device_name);
  Terminated(s.file_name);
  Terminated(s.group_text);
  Terminated(s.work_group_text);
  Terminated(s.param_name);
  Terminated(s.work_param_name);
  Terminated(s.alarm_text);
  Terminated(s.work_alarm_text);
  // Walks the whole array, not just xml_count entries, so unused entries must be terminated too.
  for (const dev_xml_name& x : s.xml) {
    Terminated(x.name);
    Terminated(x.text);
    if (x.parm > DEV_PARMS) abort();
  }
  for (int i = 0; i < DEV_LISTS; ++i) {
    const dev_text_list& l = s.text_list[i];
    if (l.count > DEV_LIST_ITEMS || s.work_text_list[i].count > DEV_LIST_ITEMS) abort();
    Terminated(l.name);
    Terminated(l.text);
    Terminated(s.work_text_list[i].text);
  }
}
