// The device library: device list file, emergency files, sorting.
#include "devices/device_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Database/engine/db.h"
#include "Database/pnums.h"
#include "devices/device_load.h"
#include "devices/device_parse.h"
#include "devices/device_slot.h"
#include "devices/tagged_text.h"
#include "slib/files.h"
#include "slib/util.h"

namespace {

constexpr const char* DEVICE_LIST_FILE = "device.lst";
constexpr int INFO_LEN = 40;
constexpr int EMF_NAME_MAX = 20;

// Text of a library parameter at entry k (buffers hold every row's size).
std::string Entry_text(int32_t pnum, int k) {
  char buf[64] = "";
  Db_gets(buf, pnum, k);
  return buf;
}

// Where tag begins in [from, to), or none.
const char* Tag_start(const char* from, const char* to, const char* tag) {
  const char* p = Find_tag_end(from, to, tag);
  // Find_tag_end gives the place after the tag, so the tag's length is taken off again.
  return p ? p - strlen(tag) : nullptr;
}

// The entry's information text: column 0, then a nonempty column of the
// display language; reading stops at the first missing field.
void Read_info(char* info, const char* p, const char* end, int col) {
  char t[INFO_LEN + 1];
  for (int c = 0; c < DEV_LANG_COLUMNS; ++c) {
    // Each call goes on from where the previous column ended, so the columns before the wanted one
    // have to be read even though they are not used.
    p = Get_tag_value_text(t, p, end, INFO_LEN);
    if (!p) return;
    // Column 0 is the fallback: with col 2, a blank column 2 leaves the text of column 0 in place.
    // The caller's buffer must hold INFO_LEN + 1 bytes.
    if (t[0] && (c == 0 || c == col)) snprintf(info, INFO_LEN + 1, "%s", t);
  }
}

}  // namespace

char* Get_device_list_name(char* out) {
  // The caller's buffer needs at least 11 bytes, ten characters and the NUL.
  strcpy(out, DEVICE_LIST_FILE);
  return out;
}

bool Store_device_list_entry(const char* model, const char* version, const char* name,
                             const char* file_name, int category, int subcategory,
                             const char* info) {
  const int32_t n = Db_getval(octl_generic_devlist_num);
  if (n < 0 || n >= DEVLIST_MAX) {
    Device_view_printf("Device library full: %s_%s not stored\n", model, version);
    return false;
  }
  char id[DEV_ID_LEN + 1], shown[DEV_NAME_LEN + 1], file[DEV_FILE_LEN + 1], text[INFO_LEN + 1];
  // Each text is cut to the size of its field here. Model "AB12" with version "1.0" gives the id
  // "AB12_1.0", while the display name joins its parts with a dash.
  snprintf(id, sizeof id, "%s_%s", model, version);
  snprintf(shown, sizeof shown, "%s-%s", name, version);
  snprintf(file, sizeof file, "%s", file_name);
  snprintf(text, sizeof text, "%s", info);
  const int32_t k = n + 1;
  Db_puts(id, octl_generic_devlist_id, k);
  Db_puts(shown, octl_generic_devlist_name, k);
  Db_puts(file, octl_generic_devlist_filename, k);
  Db_puts(text, octl_generic_devlist_info, k);
  Db_putval(category, octl_generic_devlist_category, k, 1);
  Db_putval(subcategory, octl_generic_devlist_category, k, 2);
  // The count is raised last, so an entry is counted only once all its fields are stored.
  Db_putval(k, octl_generic_devlist_num);
  return true;
}

// Entries are stored as they are read, so those before a faulty entry stay in the library when an
// error code is returned. The library is not emptied first; new entries go after those already
// there.
int Load_device_list() {
  const int col = Get_language_index(sram_language);
  int bom = 0;
  const int len = Read_device_file(DEVICE_LIST_FILE, &bom);
  if (len <= 0) {
    Device_view_printf("Could not read device.lst file!\n");
    return DL_UNREADABLE;
  }
  // The pointers below all point into the shared read buffer and hold only until another file is
  // read into it.
  const char* text = tagged_text_state.read_file_buffer;
  const char* text_end = text + len;
  const char* rev = Find_tag_end(text, text_end, "<CORVANE DEVICE LIB REVISION>");
  if (!rev) return DL_NO_REVISION_TAG;
  const char* start = Find_tag_end(text, text_end, "<START>");
  if (!start) return DL_NO_START;
  // The end is the start of the end tag, which bounds the searches for entries below.
  const char* end = Tag_start(text, text_end, "<END>");
  if (!end) return DL_NO_END;
  char tok[INFO_LEN + 1];
  // The revision only has to be present; its text is not kept, and tok is used again for the
  // layout.
  if (!Get_next_token(tok, rev, end, 6)) return DL_NO_REVISION;
  // The layout tag counts only when it stands before the start tag, hence the step back over that
  // tag.
  if (!Get_tag_text(tok, text, start - strlen("<START>"), 12, "<LST_FILE_LAYOUT_TYPE>"))
    return DL_NO_LAYOUT;
  if (Field_number(tok) != 1) return DL_BAD_LAYOUT;

  const char* p = start;
  // Besides the limit on entries, the loop ends when no further model tag was found, which leaves
  // p null.
  for (int entries = 0; entries < DEVLIST_READ_MAX && p && p < end; ++entries) {
    char model[9], name[12], version[5], file[DEV_FILE_LEN + 1];
    const char* q = Get_tag_text(model, p, end, 8, "<MODEL>");
    if (!q) return DL_NO_MODEL;
    if (!(q = Get_tag_text(name, q, end, 11, "<NAME>"))) return DL_NO_NAME;
    if (!(q = Get_tag_text(tok, q, end, 2, "<CATEGORY>"))) return DL_NO_CATEGORY;
    const int category = Field_number(tok);
    if (!(q = Get_tag_text(tok, q, end, 2, "<SUBCATEGORY>"))) return DL_NO_SUBCATEGORY;
    const int subcategory = Field_number(tok);
    // The entry ends at the next model (or the end tag); its version lies
    // inside it.
    const char* next = Tag_start(q, end, "<MODEL>");
    const char* entry_end = next ? next : end;
    const char* v = Find_tag_end(q, entry_end, "<VERSION>");
    // An entry without a version ends the reading, yet the result is the one for success, with the
    // earlier entries stored.
    if (!v) return DL_READ;
    if (!(q = Get_next_token(version, v, end, 4))) return DL_NO_VERSION;
    if (!(q = Get_tag_text(file, q, end, DEV_FILE_LEN, "<FILENAME>"))) return DL_NO_FILENAME;
    // "<INFO>" is looked for inside the entry only, so an entry without it
    // keeps a blank and does not take the next entry's texts.
    char info[INFO_LEN + 1] = " ";
    if (const char* i = Find_tag_end(q, entry_end, "<INFO>")) Read_info(info, i, entry_end, col);
    // A full library also ends the reading without an error code; the call has already reported
    // it.
    if (!Store_device_list_entry(model, version, name, file, category, subcategory, info)) break;
    p = next;
  }
  return DL_READ;
}

// Works through the matching files one by one. A file that is empty, cannot be read or lacks a
// needed tag ends the scan, and what was done for the files before it stays.
void Load_emf_files() {
  std::vector<std::string> names;
  // The lambda captures nothing so that it can serve as a plain callback; the list reaches it
  // through the out pointer. Names beyond EMF_SCAN_MAX or longer than EMF_NAME_MAX are passed
  // over.
  auto each = [](const char* name, void* out) {
    auto* names = static_cast<std::vector<std::string>*>(out);
    if (names->size() < EMF_SCAN_MAX && strlen(name) <= EMF_NAME_MAX &&
        Match_file_masks("*.emf", name) == 0)
      names->emplace_back(name);
  };
  if (File_list(Device_dir(), each, &names) != 0) return;

  // The names are taken in the reverse of the order in which they were listed, so new entries are
  // appended in that reverse order too.
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    int bom = 0;
    const int len = Read_device_file(it->c_str(), &bom);
    if (len <= 0) return;
    const char* text = tagged_text_state.read_file_buffer;
    const char* text_end = text + len;
    const char* bi = Tag_start(text, text_end, "<BASICINFO_SECTION_START>");
    const char* bi_end = Tag_start(text, text_end, "<BASICINFO_SECTION_END>");
    if (!bi || !bi_end) return;
    char layout[13], model[9], cat[13], subcat[13], version[9];
    // The layout must stand before the basic information section, and the model is then looked for
    // from there on. Category and subcategory are searched from the start of the text, so they may
    // stand before the model.
    const char* after_layout = Get_tag_text(layout, text, bi, 12, "<EDF_FILE_LAYOUT_TYPE>");
    if (!after_layout || Field_number(layout) != 1) return;
    if (!Get_tag_text(model, after_layout, bi_end, 8, "<MODEL>")) return;
    if (!Get_tag_text(cat, text, bi_end, 12, "<CATEGORY>")) return;
    const char* after_sub = Get_tag_text(subcat, text, bi_end, 12, "<SUBCATEGORY>");
    if (!after_sub || !Get_tag_text(version, after_sub, bi_end, 8, "<VERSION>")) return;

    char id[24];
    // At most 8 + 1 + 8 = 17 characters are written, which fits the buffer.
    snprintf(id, sizeof id, "%s_%s", model, version);
    id[DEV_ID_LEN] = '\0';  // the id as the library stores it
    const int32_t n = Db_getval(octl_generic_devlist_num);
    // Library entries count from 1. When the id is not found, k ends one past the last entry
    // searched, which the test below recognises.
    int32_t k = 1;
    while (k <= n && k <= DEVLIST_MAX && Entry_text(octl_generic_devlist_id, k) != id) ++k;
    if (k > n || k > DEVLIST_MAX) {
      // The model serves as the name too, so the display name becomes model-version, and the
      // information text marks the entry as coming from an emergency file.
      Store_device_list_entry(model, version, model, it->c_str(), Field_number(cat),
                              Field_number(subcat), "Emergency");
      continue;
    }
    // A known device type: the slot that uses it takes the library's entry.
    for (int s = 1; s <= DEV_SLOTS; ++s) {
      // Only the first slot with this id is refreshed, since the loop is left after it.
      if (Entry_text(octl_generic_device_id, s) != id) continue;
      Db_puts(Entry_text(octl_generic_devlist_id, k).c_str(), octl_generic_device_id, s);
      Db_puts(Entry_text(octl_generic_devlist_name, k).c_str(), octl_generic_device_name, s);
      Db_puts(Entry_text(octl_generic_devlist_filename, k).c_str(), octl_generic_filename, s);
      // Column 1 is the category and column 2 the subcategory, in the library and in the slot
      // alike.
      for (int c = 1; c <= 2; ++c)
        Db_putval(Db_getval(octl_generic_devlist_category, k, c), octl_generic_category, s, c);
      break;
    }
  }
}

void Sort_device_list() {
  struct entry {
    std::string id, name, file, info;
    int32_t category, subcategory;
  };
  int32_t n = Db_getval(octl_generic_devlist_num);
  // The count comes from the database, so it is held to the library's size before it is used as an
  // index. With a count of zero or less both loops do nothing.
  if (n > DEVLIST_MAX) n = DEVLIST_MAX;
  // The fields of an entry lie in separate parameters. Sorting whole entries in memory and then
  // writing them all back keeps each entry's fields together; a field added to the library must be
  // added to the struct and to both loops.
  std::vector<entry> list;
  for (int32_t k = 1; k <= n; ++k)
    list.push_back(
        {Entry_text(octl_generic_devlist_id, k), Entry_text(octl_generic_devlist_name, k),
         Entry_text(octl_generic_devlist_filename, k), Entry_text(octl_generic_devlist_info, k),
         Db_getval(octl_generic_devlist_category, k, 1),
         Db_getval(octl_generic_devlist_category, k, 2)});
  std::stable_sort(list.begin(), list.end(), [](const entry& a, const entry& b) {
    return Str_icmp(a.name.c_str(), b.name.c_str()) < 0;
  });
  for (int32_t k = 1; k <= n; ++k) {
    // The list counts from 0, the database entries from 1.
    const entry& e = list[static_cast<size_t>(k - 1)];
    Db_puts(e.id.c_str(), octl_generic_devlist_id, k);
    Db_puts(e.name.c_str(), octl_generic_devlist_name, k);
    Db_puts(e.file.c_str(), octl_generic_devlist_filename, k);
    Db_puts(e.info.c_str(), octl_generic_devlist_info, k);
    Db_putval(e.category, octl_generic_devlist_category, k, 1);
    Db_putval(e.subcategory, octl_generic_devlist_category, k, 2);
  }
}
