// The .edf form: base description, modification blocks and section readers.
// Every count and index from the file is checked against its array first.
#include "devices/device_parse.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/dim_sizes.h"
#include "Database/pnums.h"
#include "devices/device_load.h"
#include "devices/device_slot.h"
#include "devices/tagged_text.h"

// Turns a tagged description text into the records of one slot. Parse_device_description bounds
// the text and stores that bound in this pointer, which the section searches use, so it must be
// set before a reader runs. It then runs a table of readers over the base description, a second
// table over the modification block whose id matches the device, and at the end copies the result
// into the working copy. Each reader opens its section through Open and takes the comma fields
// strictly in order through one cursor. The mode decides whether values go to the base copy or,
// for PARSE_USER, to the work_ arrays.
const char* device_text_end;

namespace {

// Reads comma fields in order from p, each ending before end.
struct fields {
  fields(const char* from, const char* to) : p(from), end(to) {}
  const char* p;
  const char* end;
  char buf[64] = {};
  // Latched: once a field cannot be read, later calls no longer move p and give empty text, 0 or
  // '\0'. A reader can therefore take several fields in a row and test ok once, as long as it does
  // so before using a value as an index.
  bool ok = true;

  const char* Text(int max) {
    const char* q = ok ? Get_tag_value_text(buf, p, end, max) : nullptr;
    if (!q) {
      ok = false;
      buf[0] = '\0';
    } else {
      p = q;
    }
    // The text lives in buf until the next call on the same cursor, so a caller that needs it
    // longer must copy it. The longest request is an alarm text of 40 characters, which fits with
    // its end mark.
    return buf;
  }
  // Twelve characters are enough for the longest int32 with its sign, -2147483648, which takes 11.
  int32_t Num() { return Field_number(Text(12)); }
  float Real() { return strtof(Text(12), nullptr); }
  char Char() { return Text(12)[0]; }
};

}  // namespace

const char* Tag_after(const char* from, const char* to, const char* tag) {
  return Find_tag_end(from, to, tag);
}

int Section_limit_fail(const char* what, long value, int limit) {
  Device_view_printf("%s %ld above %d\n", what, value, limit);
  return PARSE_FAIL;
}

namespace {

// A mark counts wherever it stands in the range, also as its last word.
bool Has(const char* from, const char* to, const char* tag) { return Find_tag_end(from, to, tag); }

// Opens a section: 1 read on from *body, 0 skipped or optional and missing,
// 128 failed.
int Open(const char* rs, const char* re, int mode, const char* start_tag, const char* end_tag,
         const char* mod_tag, bool required, const char** body, const char** body_end) {
  if (!rs || !re) return PARSE_FAIL;
  // Only modification and user ranges can carry the skip mark, and it wins over a section that is
  // present as well.
  if (mode != PARSE_BASE && mod_tag && Has(rs, re, mod_tag)) return 0;
  // The tags are sought from rs up to the end of the whole text; re bounds only the skip mark here
  // and, later, the fields the readers take.
  const char* text_end = device_text_end ? device_text_end : re;
  *body = Tag_after(rs, text_end, start_tag);
  *body_end = Tag_after(rs, text_end, end_tag);
  // One tag without the other counts as a missing section.
  if (!*body || !*body_end) return required ? PARSE_FAIL : 0;
  return 1;
}

// Seven language columns into dst (max characters): column 0 then the
// display column when nonempty; in user mode only the display column.
void Columns(fields& f, char* dst, int max, int mode) {
  const int col = Get_language_index(sram_language);
  // All seven columns are read even when they are not stored, because the next record starts right
  // after them.
  for (int c = 0; c < DEV_LANG_COLUMNS && f.ok; ++c) {
    const char* t = f.Text(max);
    // An empty column leaves dst alone, so a modification without a text keeps the base text.
    if (!f.ok || !t[0]) continue;
    // With display column 3, column 0 is stored first and column 3 then replaces it; if column 3
    // is empty, the text of column 0 stays. User mode has no such fallback and leaves the working
    // text as it was.
    if (mode == PARSE_USER ? c == col : (c == 0 || c == col)) {
      const size_t n = strnlen(t, static_cast<size_t>(max));
      memcpy(dst, t, n);
      dst[n] = '\0';
    }
  }
}

}  // namespace

int32_t Field_number(const char* s) {
  while (*s && Is_text_blank(static_cast<uint8_t>(*s))) ++s;
  bool neg = false;
  if (*s == '-' || *s == '+') neg = *s++ == '-';
  int64_t v = 0;
  // Digits stop counting once v has passed INT32_MAX, so v stays below about 2.2e10 and cannot
  // overflow 64 bits. For 99999999999 the tenth digit passes the limit, the eleventh is ignored
  // and the result is 2147483647.
  for (; *s >= '0' && *s <= '9'; ++s)
    if (v <= INT32_MAX) v = v * 10 + (*s - '0');
  // The sign is applied before the limits, so -2147483648 comes through exactly.
  if (neg) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int Report_section_error(const char* msg) {
  Report_device_error(msg, nullptr);
  return PARSE_FAIL;
}

int Parse_basic_info(int, const char*, const char*) { return 0; }

int Parse_group_texts(int slot, const char* rs, const char* re, int mode) {
  const char *b, *be;
  const int o = Open(rs, re, mode, "<GROUPTEXT_SECTION_START>", "<GROUPTEXT_SECTION_END>",
                     "<NO_GROUP_MOD>", true, &b, &be);
  if (o != 1) return o;
  device_desc_slot& s = device_slots[slot];
  fields f{b, re};
  const int32_t n = f.Num();
  if (!f.ok) return PARSE_FAIL;
  // n is the number of records that follow, not the highest group number; each record names its
  // own group, so a modification may list just a few, in any order.
  if (n < 0 || n > DIM_GROUP) return Section_limit_fail("group count", n, DIM_GROUP);
  // Modifications change entries of the base description but leave its count as it is.
  if (mode == PARSE_BASE) s.group_count = static_cast<uint16_t>(n);
  for (int r = 0; r < n; ++r) {
    const int32_t g = f.Num();
    if (!f.ok || g < 1 || g > DIM_GROUP) return PARSE_FAIL;
    // The flags field exists only in base and modification records; a user record goes straight
    // from the group number to the texts.
    if (mode != PARSE_USER) s.group_flags[g - 1] = static_cast<uint16_t>(f.Num());
    Columns(f, mode == PARSE_USER ? s.work_group_text[g - 1] : s.group_text[g - 1], DEV_GROUP_TEXT,
            mode);
    if (!f.ok) return PARSE_FAIL;
  }
  return 0;
}

int Parse_parameters(int slot, const char* rs, const char* re, int mode) {
  const char *b, *be;
  const int o = Open(rs, re, mode, "<PARAMETER_SECTION_START>", "<PARAMETER_SECTION_END>",
                     "<NO_PARAMETER_MOD>", true, &b, &be);
  if (o != 1) return o;
  device_desc_slot& s = device_slots[slot];
  fields f{b, re};
  const int32_t n = f.Num();
  if (!f.ok) return PARSE_FAIL;
  if (n < 0 || n > DEV_PARMS) return Section_limit_fail("parameter count", n, DEV_PARMS);
  if (mode == PARSE_BASE) s.param_count = static_cast<uint16_t>(n);
  const bool user = mode == PARSE_USER;
  for (int r = 0; r < n; ++r) {
    const int32_t num = f.Num();
    if (!f.ok || num < 1 || num > DEV_PARMS) return PARSE_FAIL;
    const int i = num - 1;
    // A user record holds only number, flags, one value and the seven names. Unit, type and
    // decimals then come from the slot, so the base must have been parsed before user data is.
    if (!user) s.param_unit[i] = static_cast<uint8_t>(f.Num());
    const int32_t flags = f.Num();
    if (!user) {
      s.param_list[i] = static_cast<uint8_t>(f.Num());
      s.param_extra[i] = static_cast<uint8_t>(f.Num());
      s.param_addr[i] = static_cast<uint16_t>(f.Num());
      s.param_subaddr[i] = static_cast<uint16_t>(f.Num());
      s.param_mark[i] = f.Char();
      s.param_type[i] = f.Char();
    }
    // Type and unit are taken from the slot after a base or modification record has stored its
    // own, which makes this line work for all three modes.
    const bool frac = s.param_type[i] == 'F';
    const int unit = s.param_unit[i];
    float fv[3] = {};
    int32_t wv[3] = {};
    const int nv = user ? 1 : 3;
    for (int k = 0; k < nv; ++k) {
      // Fractions wait in fv because the number of decimals that scales them comes later in the
      // record; whole values can be converted at once.
      if (frac) fv[k] = f.Real();
      else wv[k] = Unit_convert_whole(f.Num(), unit);
    }
    if (!user) {
      const int32_t g = f.Num();
      // The file counts groups from 0 and the slot from 1, so file group 0 is stored as 1.
      if (f.ok && (g < 0 || g >= DIM_GROUP)) return PARSE_FAIL;
      s.param_group[i] = static_cast<uint8_t>(g + 1);
      const int32_t d = f.Num();
      // Only 1, 2 and 255 are kept; another value becomes 1. 255 means no scaling in the step
      // below.
      s.param_decimals[i] = static_cast<uint8_t>(d == 2 || d == 255 ? d : 1);
      s.param_access[i] = f.Char();
    }
    if (frac) {
      const int dec = s.param_decimals[i];
      const float scale = dec == 1 ? 10.0f : dec == 2 ? 100.0f : 1.0f;
      // Scaling comes before the unit conversion, since Unit_convert_scaled expects scaled values.
      // With unit 2 and one decimal, 1.5 becomes 15, then 15 * 14.5 = 217.5, cut to 217.
      for (int k = 0; k < nv; ++k) wv[k] = Unit_convert_scaled(Cut_float(fv[k] * scale), unit);
    }
    if (!f.ok) return PARSE_FAIL;
    if (user) {
      s.work_param_value[i] = wv[0];
      // The user's choice counts only while the base leaves it open: a parameter hidden in the
      // base stays hidden, and a base hist with bit 0 set is not replaced.
      if (!s.param_hidden[i]) s.work_param_hidden[i] = flags & 1;
      if (!(s.param_hist[i] & 1)) s.work_param_hist[i] = (flags >> 1) & 3;
    } else {
      s.param_value[i] = wv[0], s.param_min[i] = wv[1], s.param_max[i] = wv[2];
      // The flags are packed bits: bit 0 hidden, bits 1 and 2 hist, bit 3 flag3, bit 4 flag4. A
      // value of 13 (binary 01101) gives hidden 1, hist 2, flag3 1 and flag4 0.
      s.param_hidden[i] = flags & 1;
      s.param_hist[i] = (flags >> 1) & 3;
      s.param_flag3[i] = (flags >> 3) & 1;
      s.param_flag4[i] = (flags >> 4) & 1;
    }
    Columns(f, user ? s.work_param_name[i] : s.param_name[i], DEV_PARM_NAME, mode);
    if (!f.ok) return PARSE_FAIL;
  }
  return 0;
}

void Sort_xml_names(int slot, int count) {
  dev_xml_name* x = device_slots[slot].xml;
  if (count > DEV_XML) count = DEV_XML;
  // A Shell sort in byte order of the names; 5 entries use gaps 2 and 1, and fewer than two
  // entries need no pass. Whole records are swapped, so parameter and text stay with their name,
  // but positions noted before the sort are no longer valid.
  for (int gap = count / 2; gap > 0; gap /= 2)
    for (int i = gap; i < count; ++i)
      for (int j = i - gap; j >= 0 && strcmp(x[j].name, x[j + gap].name) > 0; j -= gap) {
        const dev_xml_name t = x[j];
        x[j] = x[j + gap];
        x[j + gap] = t;
      }
}

int Parse_xml_names(int slot, const char* rs, const char* re, int mode) {
  device_desc_slot& s = device_slots[slot];
  const char *b, *be;
  const int o = Open(rs, re, mode, "<XMLNAME_SECTION_START>", "<XMLNAME_SECTION_END>",
                     "<NO_XMLNAME_MOD>", false, &b, &be);
  if (o == PARSE_FAIL) return o;
  if (o == 0) {
    // Only the skip mark keeps the names already in the slot. A base without the section, or a
    // later range with neither section nor mark, ends with no names.
    if (!rs || !re || mode == PARSE_BASE || !Has(rs, re, "<NO_XMLNAME_MOD>")) s.xml_count = 0;
    return 0;
  }
  if (mode == PARSE_USER) return 0;
  fields f{b, re};
  const int32_t n = f.Num();
  if (!f.ok) return PARSE_FAIL;
  if (n < 0 || n > DEV_XML) return Section_limit_fail("XML name count", n, DEV_XML);
  // A modification replaces the whole list instead of patching it. Without the clearing, an empty
  // text column would show the text of the old entry at the same position.
  if (mode == PARSE_MOD && s.xml_count) memset(s.xml, 0, sizeof s.xml);
  s.xml_count = static_cast<uint16_t>(n);
  for (int r = 0; r < n; ++r) {
    dev_xml_name& x = s.xml[r];
    strcpy(x.name, f.Text(DEV_PARM_NAME));
    const int32_t p = f.Num();
    // Parameter 0 is allowed and means that the name belongs to no parameter.
    if (f.ok && (p < 0 || p > DEV_PARMS)) return Section_limit_fail("XML parameter", p, DEV_PARMS);
    x.parm = static_cast<uint16_t>(p);
    Columns(f, x.text, DEV_PARM_NAME, mode);
    if (!f.ok) return PARSE_FAIL;
  }
  Sort_xml_names(slot, n);
  // Built after the sort because it stores positions, counted from 1 so that 0 can mean no name.
  // An entry at index 4 for parameter 12 gives param_xml[11] = 5; if two names share a parameter,
  // the later one in sort order wins.
  memset(s.param_xml, 0, sizeof s.param_xml);
  for (int i = 0; i < n; ++i)
    if (s.xml[i].parm) s.param_xml[s.xml[i].parm - 1] = static_cast<uint8_t>(i + 1);
  return 0;
}

int Parse_alarms(int slot, const char* rs, const char* re, int mode) {
  const char *b, *be;
  const int o = Open(rs, re, mode, "<ALARM_SECTION_START>", "<ALARM_SECTION_END>", "<NO_ALARM_MOD>",
                     true, &b, &be);
  if (o != 1) return o;
  device_desc_slot& s = device_slots[slot];
  fields f{b, re};
  const int32_t n = f.Num();
  if (!f.ok) return PARSE_FAIL;
  if (n < 0 || n > DEV_ALARMS) return Section_limit_fail("alarm count", n, DEV_ALARMS);
  int32_t m = n;
  // An optional second block inside the section continues the list. Its count m is the new total,
  // not the number of extra records.
  const char* exp = Tag_after(f.p, be, "<ALARM_EXPANDED_SUPPORT>");
  fields x{exp, re};
  if (exp) {
    m = x.Num();
    if (!x.ok) return PARSE_FAIL;
    if (m < 0 || m > DEV_ALARMS) return Section_limit_fail("expanded alarm count", m, DEV_ALARMS);
  }
  if (mode == PARSE_BASE) s.alarm_count = static_cast<uint16_t>(m);
  const bool user = mode == PARSE_USER;
  // The record index runs on across both cursors: with n = 250 and m = 300, records 0 to 249 come
  // from f and 250 to 299 from x. x is read only when the block exists.
  for (int r = 0; r < n || (exp && r < m); ++r) {
    fields& g = r < n ? f : x;
    const int32_t a = g.Num();
    if (!g.ok || a < 1 || a > DEV_ALARMS) return PARSE_FAIL;
    // Read in each mode to keep the cursor in step; a user setting is then stored only while bit 0
    // of the base setting is clear.
    const int32_t set = g.Num();
    if (!user) s.alarm_setting[a - 1] = static_cast<uint8_t>(set);
    else if (!(s.alarm_setting[a - 1] & 1)) s.work_alarm_setting[a - 1] = static_cast<uint8_t>(set);
    Columns(g, user ? s.work_alarm_text[a - 1] : s.alarm_text[a - 1], DEV_ALARM_TEXT, mode);
    if (!g.ok) return PARSE_FAIL;
  }
  s.alarms_loaded = 1;
  return 0;
}

int Parse_mirex_alarms(int slot, const char* rs, const char* re, int mode) {
  const char *b, *be;
  const int o = Open(rs, re, mode, "<ALARM_SECTION_Mirex_START>", "<ALARM_SECTION_Mirex_END>",
                     nullptr, false, &b, &be);
  // A missing section is no failure here, and outside base mode a section that is present is left
  // unread.
  if (o != 1 || mode != PARSE_BASE) return o == PARSE_FAIL ? o : 0;
  device_desc_slot& s = device_slots[slot];
  fields f{b, re};
  const int32_t n = f.Num();
  if (!f.ok) return PARSE_FAIL;
  if (n < 0 || n > DEV_ALARMS) return Section_limit_fail("Mirex alarm count", n, DEV_ALARMS);
  for (int r = 0; r < n; ++r) {
    const int32_t a = f.Num();
    if (!f.ok || a < 1 || a > DEV_ALARMS) return PARSE_FAIL;
    s.mirex_alarm_a[a - 1] = static_cast<uint8_t>(f.Num());
    s.mirex_alarm_b[a - 1] = static_cast<uint8_t>(f.Num());
    if (!f.ok) return PARSE_FAIL;
  }
  s.mirex_alarms_present = s.alarms_loaded = 1;
  return 0;
}

int Parse_io_offsets(int slot, const char* rs, const char* re, int mode) {
  const char *b, *be;
  const int o = Open(rs, re, mode, "<SP_IO_FUNC1_SECTION_START>", "<SP_IO_FUNC1_SECTION_END>",
                     nullptr, false, &b, &be);
  if (o != 1 || mode != PARSE_BASE) return o == PARSE_FAIL ? o : 0;
  device_desc_slot& s = device_slots[slot];
  fields f{b, re};
  const int32_t n = f.Num();
  if (!f.ok) return PARSE_FAIL;
  if (n < 0 || n > DEV_PARMS) return Section_limit_fail("offset count", n, DEV_PARMS);
  for (int r = 0; r < n; ++r) {
    const int32_t p = f.Num();
    if (!f.ok || p < 1 || p > DEV_PARMS) return PARSE_FAIL;
    s.io_offset[p - 1] = static_cast<uint8_t>(f.Num());
    if (!f.ok) return PARSE_FAIL;
  }
  // Stored after the last record, so a failure on the way leaves the count untouched.
  s.io_offset_count = static_cast<uint32_t>(n);
  return 0;
}

int Parse_io_booleanize(int slot, const char* rs, const char* re, int mode) {
  device_desc_slot& s = device_slots[slot];
  const char *b, *be;
  const int o = Open(rs, re, mode, "<SP_IO_FUNC2_SECTION_START>", "<SP_IO_FUNC2_SECTION_END>",
                     nullptr, false, &b, &be);
  // Clears what an earlier load into the same slot may have left, as a missing section is valid.
  if (o == 0 && mode == PARSE_BASE) s.bool_info.present = 0;
  if (o != 1 || mode != PARSE_BASE) return o == PARSE_FAIL ? o : 0;
  fields f{b, re};
  s.bool_info.value1 = static_cast<uint16_t>(f.Num());
  s.bool_info.value2 = static_cast<uint16_t>(f.Num());
  const int32_t n = f.Num();
  if (!f.ok) return PARSE_FAIL;
  if (n < 0 || n > DEV_BOOL_CODES) return Section_limit_fail("booleanize codes", n, DEV_BOOL_CODES);
  s.bool_info.count = static_cast<uint8_t>(n);
  // No test is needed inside the loop: a failed read gives 0 and latches, and the check below
  // catches it before present is set.
  for (int i = 0; i < n; ++i) s.bool_info.codes[i] = static_cast<uint8_t>(f.Num());
  if (!f.ok) return PARSE_FAIL;
  s.bool_info.present = 1;
  return 0;
}

int Parse_dyn_lists(int slot, const char* rs, const char* re, int mode) {
  const char *b, *be;
  const int o =
      Open(rs, re, mode, "<DYN_LIST_START>", "<DYN_LIST_END>", "<NO_DYNLIST_MOD>", true, &b, &be);
  if (o != 1) return o;
  device_desc_slot& s = device_slots[slot];
  fields f{b, re};
  const int32_t n = f.Num();
  if (!f.ok) return PARSE_FAIL;
  if (n < 0 || n > 280) return Section_limit_fail("list entry count", n, 280);
  s.list_entry_count = static_cast<uint16_t>(n);
  const int col = Get_language_index(sram_language);
  const bool user = mode == PARSE_USER;
  for (int e = 0; e < n; ++e) {
    // A list can appear several times, once for each language column; kind is that column.
    const int32_t l = f.Num();
    const int32_t kind = f.Num();
    char name[DEV_ITEM_TEXT + 1];
    // Copied because the next field overwrites the cursor's buffer.
    strcpy(name, f.Text(DEV_ITEM_TEXT));
    const int32_t items = f.Num();
    if (!f.ok || l < 1 || l > DEV_LISTS || kind < 0 || kind > 6) return PARSE_FAIL;
    if (items < 0 || items > DEV_LIST_ITEMS)
      return Section_limit_fail("list items", items, DEV_LIST_ITEMS);
    dev_text_list& base = s.text_list[l - 1];
    dev_work_list& work = s.work_text_list[l - 1];
    // With display column 3, entries of kind 0 and 3 are applied to the base copy and the one
    // later in the file wins; kind 1 is read past. User data applies only the display column.
    const bool apply = (kind == 0 && !user) || kind == col;
    for (int i = 0; i < items; ++i) {
      const char* t = f.Text(DEV_ITEM_TEXT);
      char text[DEV_ITEM_TEXT + 1];
      strcpy(text, t);
      const int32_t v = f.Num();
      if (!f.ok) return PARSE_FAIL;
      if (!apply) continue;
      // An empty item text keeps the text stored before, while its value is still replaced.
      if (text[0]) strcpy(user ? work.text[i] : base.text[i], text);
      (user ? work.value[i] : base.value[i]) = v;
    }
    (user ? work.count : base.count) = static_cast<uint8_t>(items);
    if (kind == 0 && !user) {
      const size_t len = strlen(name);
      // Names shorter than two characters are replaced by a numbered one, such as "List 7" for
      // list 7.
      if (len >= 2) strcpy(base.name, name);
      else snprintf(base.name, sizeof base.name, "List %d", static_cast<int>(l));
    }
  }
  return 0;
}

int Parse_device_description(int slot, int length) {
  if (length < 1) return PARSE_FAIL;
  char* text = tagged_text_state.read_file_buffer;
  char* end = text + length;
  const char* eof = Tag_after(text, end, "<EDF_EOF>");
  if (!eof) return PARSE_FAIL;
  // What follows the end mark is ignored. The closing zero goes right behind the mark, so if the
  // mark ends the text, the buffer needs one byte beyond length.
  end = const_cast<char*>(eof);
  *end = '\0';
  device_text_end = end;
  const char* base = Tag_after(text, end, "<BASE_DESCRIPTION_START>");
  const char* base_end = Find_tag_value(text, end, "<BASE_DESCRIPTION_END>");
  if (!base || !base_end) return PARSE_FAIL;
  // Tag_after points behind the tag; stepping back to its first character lets the layout search
  // below cover exactly the text ahead of the base description.
  base -= strlen("<BASE_DESCRIPTION_START>");
  base_end = Tag_after(text, end, "<BASE_DESCRIPTION_END>") - strlen("<BASE_DESCRIPTION_END>");
  char layout[13];
  const char* after_layout = Get_tag_text(layout, text, base, 12, "<EDF_FILE_LAYOUT_TYPE>");
  if (!after_layout || Field_number(layout) != 1) return 5;

  struct step {
    const char* progress;
    int (*reader)(int, const char*, const char*, int);
    const char* fail;
  };
  static const step base_steps[] = {
      {"Parsing group info...", Parse_group_texts, "Could not install group info!"},
      {"Parsing parameters...", Parse_parameters, "Could not install param info!"},
      {"Parsing XML data...", Parse_xml_names, "Could not install XML name info!"},
      {"Parsing alarm data...", Parse_alarms, "Could not install alarm data!"},
      {nullptr, Parse_mirex_alarms, "Could not install Mirex alarm info!"},
      {nullptr, Parse_io_offsets, "Could not install offset info!"},
      {nullptr, Parse_io_booleanize, "Could not install booleanize info!"},
      {nullptr, Parse_dyn_lists, "Could not install text list info!"},
      {"Parsing device data...", Parse_device_specific, "Could not install device specific info!"},
  };
  Show_device_progress("Parsing base info...", nullptr);
  Parse_basic_info(slot, base, base_end);
  // The first reader that fails ends the parse, before the working copy is refreshed and loaded is
  // set.
  for (const step& st : base_steps) {
    if (st.progress) Show_device_progress(st.progress, nullptr);
    if (st.reader(slot, base, base_end, PARSE_BASE)) return Report_section_error(st.fail);
  }

  char id[DEV_ID_LEN + 3] = "";
  // The database counts these devices from 1, so slot 0 reads entry 1.
  Db_gets(id, octl_generic_device_id, slot + 1);
  const char* block = nullptr;
  // Walks through the device ids after the layout tag and takes the first whose leading 13
  // characters match. Without a match block stays null and the base description is used alone,
  // which is not an error.
  for (const char* p = after_layout; p;) {
    const char* v = Find_tag_value(p, end, "<EDF_DEVICE_ID>");
    if (!v) break;
    char tok[DEV_ID_LEN + 1];
    if (Get_next_token(tok, v, end, DEV_ID_LEN) && strncmp(tok, id, DEV_ID_LEN) == 0) {
      block = v;
      break;
    }
    p = v;
  }
  const char* ms = block ? Tag_after(block, end, "<BASE_MODIFICATIONS_START>") : nullptr;
  const char* me = block ? Find_tag_value(block, end, "<BASE_MODIFICATIONS_END>") : nullptr;
  if (ms && me) {
    me = Tag_after(block, end, "<BASE_MODIFICATIONS_END>") - strlen("<BASE_MODIFICATIONS_END>");
    Device_view_printf("Read mod info for %s\n", id);
    Show_device_progress("Processing user data...", nullptr);
    // Mirex alarms, offsets and booleanize data are missing from this table because their readers
    // store only in base mode.
    static const step mod_steps[] = {
        {nullptr, Parse_group_texts, "Could not install mod group info!"},
        {nullptr, Parse_xml_names, "Could not install mod XML name info!"},
        {nullptr, Parse_parameters, "Could not install mod parameter info!"},
        {nullptr, Parse_alarms, "Could not install mod alarm info!"},
        {nullptr, Parse_dyn_lists, "Could not install mod text list info!"},
        {nullptr, Parse_device_specific, "Could not install mod device info!"},
    };
    for (const step& st : mod_steps)
      if (st.reader(slot, ms, me, PARSE_MOD)) return Report_section_error(st.fail);
  }
  Show_device_progress("Initializing...", nullptr);
  // Must follow the modifications, so that the working copy starts from the modified base.
  Restore_device_slot_base(slot);
  device_slots[slot].loaded = 1;
  Report_device_error(nullptr, nullptr);
  return 0;
}
