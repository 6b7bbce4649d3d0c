// The panel walk (see panel_walk.h).
#include "tests/Mmi/panel/panel_walk.h"

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "Database/engine/db.h"
#include "Database/engine/sram.h"
#include "Mmi/core/cursor.h"
#include "Mmi/core/keys.h"
#include "Mmi/core/screen_state.h"
#include "Mmi/draw/lcd_dump.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/fld_format.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/objects/moi.h"
#include "Mmi/objects/screen_rec.h"
#include "Mmi/text/list_phrases.h"
#include "devices/node_reply.h"
#include "flash/battery.h"
#include "platform/clock.h"
#include "qx_test_paths.h"
#include "slib/main_loop.h"
#include "slib/phrase.h"
#include "slib/util.h"
#include "tests/unit_process.h"

struct walk_pool {
  sem_t tokens;
};

walk_pool* Make_walk_pool(int tokens) {
  void* m =
      mmap(nullptr, sizeof(walk_pool), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return nullptr;
  auto* p = static_cast<walk_pool*>(m);
  if (sem_init(&p->tokens, 1, static_cast<unsigned>(std::max(tokens, 1))) != 0) return nullptr;
  return p;
}

namespace {

// A token of the pool for one more walking process: waits for one when the
// caller has none running (it has nothing else to wait for), else takes one
// only if free. Always true without a pool.
bool Take_token(walk_pool* pool, bool wait) {
  if (!pool) return true;
  if (!wait) return sem_trywait(&pool->tokens) == 0;
  while (sem_wait(&pool->tokens) != 0)
    if (errno != EINTR) return false;
  return true;
}

// A line to a report file, formatted on the stack: dprintf would take a
// stream buffer from the heap for every line, a page or two written in each
// short-lived walking process.
__attribute__((format(printf, 2, 3))) void Say(int fd, const char* fmt, ...) {
  char line[4096];
  va_list ap, again;
  va_start(ap, fmt);
  va_copy(again, ap);
  const int n = vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  std::string longer;  // a line longer than the stack's room, rare
  const char* text = line;
  if (n >= static_cast<int>(sizeof line)) {
    longer.resize(static_cast<size_t>(n) + 1);
    vsnprintf(longer.data(), longer.size(), fmt, again);
    text = longer.data();
  }
  va_end(again);
  for (size_t at = 0, len = n > 0 ? static_cast<size_t>(n) : 0; at < len;) {
    const ssize_t w = write(fd, text + at, len - at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    at += static_cast<size_t>(w);
  }
}

// Steps of a path besides Enter on field i (i >= 0).
constexpr int STEP_PGDN = -1, STEP_NEXT = -2, STEP_PREV = -3, STEP_F2 = -4, STEP_F5 = -5,
              STEP_F1 = -6, STEP_F3 = -7, STEP_F4 = -8, STEP_F9 = -9;
struct key_step_name {
  int step, key;
  const char* name;
};
const key_step_name page_keys[] = {
    {STEP_PGDN, KEY_PGDN, "PgDn"}, {STEP_NEXT, KEY_NEXT, "Next"}, {STEP_PREV, KEY_PREV, "Prev"},
    {STEP_F2, KEY_F2, "F2"},       {STEP_F5, KEY_F5, "F5"},       {STEP_F1, KEY_F1, "F1"},
    {STEP_F3, KEY_F3, "F3"},       {STEP_F4, KEY_F4, "F4"},       {STEP_F9, KEY_F9, "F9"}};

// What a key process is doing, for the report of a crash or hang: shared
// with the screen's process, which outlives it. A key process tries the
// screen's keys one after another while each leaves the unit as it found
// it: at is the key being tried, next the first one it left untried.
struct key_stage {
  char text[200];
  size_t at, next;
  int values_checked;  // the values shown were checked (Check_values) before the keys
};
constexpr size_t AT_VALUES = SIZE_MAX;  // key_stage::at while the values are checked

// The screen or dialog shown: a dialog stands for itself.
int32_t Shown_node() {
  const int32_t d = Dialog_number();
  return d ? d : Screen_number(edit_state.current_screen);
}

// The screen context (which rack, circuit, unit ... the screen is about) as
// a hash: the same screen in another context is walked again.
uint64_t Context() {
  uint64_t h = 1469598103934665603ull;
  for (int32_t v : edit_state.cur_dim) {
    h ^= static_cast<uint32_t>(v);
    h *= 1099511628211ull;
  }
  return h;
}

// Lets the unit finish what a key started: its tasks, and an answer from a
// node it asked (none comes here, so the request runs into its time-out).
void Settle() {
  Run_pending_tasks();
  for (int n = 0; n < 120 && node_reply_state.mmi_node_request.pending; n++)
    Run_message_loop_for(1000);
}

void Press(int key) {
  Post_key(key);
  Settle();
}

// The walk's options, for the processes it forks.
const panel_walk_options* walk_options = nullptr;
bool Keys_only() { return walk_options && walk_options->keys_only; }

// The fields the arrow keys reach from where the cursor is along the links
// (not where the links end on a hidden field and the cursor goes by
// position), each with the field before it and the key from there; -2
// not reached.
struct arrow_map {
  std::vector<int> prev, key;
};
arrow_map Arrow_map() {
  const int n = Num_v_flds(), from = edit_state.current_location;
  arrow_map m{std::vector<int>(n, -2), std::vector<int>(n, 0)};
  if (from >= n) return m;
  m.prev[from] = -1;
  std::deque<int> todo{from};
  while (!todo.empty()) {
    const int a = todo.front();
    todo.pop_front();
    for (int d = 0; d < 4; d++) {
      cursor_way way = CURSOR_NONE;
      const int b = Cursor_target(a, d, &way);
      if (b < 0 || way != CURSOR_LINK || m.prev[b] != -2) continue;
      m.prev[b] = a;
      m.key[b] = KEY_LEFT + d;
      todo.push_back(b);
    }
  }
  return m;
}

// Puts the cursor on field i as a click on it does, or in the walk by keys
// by the arrow keys that lead there.
bool Goto_field(int i) {
  if (edit_state.current_location == i) return true;
  if (!Keys_only()) {
    screen_state.goto_location = i;
    Press(KEY_GOTO);
    return edit_state.current_location == i;
  }
  const arrow_map m = Arrow_map();
  if (i >= static_cast<int>(m.prev.size()) || m.prev[i] == -2) return false;
  std::vector<int> keys;
  for (int b = i; m.prev[b] >= 0; b = m.prev[b]) keys.insert(keys.begin(), m.key[b]);
  // A grid takes Up and Down for its lines until its first or last one: the
  // key is pressed again until the cursor leaves it.
  for (int k : keys) {
    const int before = edit_state.current_location;
    Press(k);
    for (int n = 0;
         n < 250 && edit_state.current_location == before && edit_state.grid_process_keys; n++)
      Press(k);
  }
  return edit_state.current_location == i;
}

// Row and column of field i, and what it shows.
std::string Field_text(int i) {
  const v_fld& f = edit_state.v_flds[i];
  char buf[96];
  char name[48] = "";
  if (f.pnum) snprintf(name, sizeof name, " (parameter %d)", f.pnum);
  else if (f.phrase && f.phrase < 4020)
    snprintf(name, sizeof name, " (\"%.30s\")", Get_phrase(f.phrase));
  snprintf(buf, sizeof buf, "r%d c%d%s", f.row, f.col, name);
  return buf;
}

// A process of the walk gets processor time, not wall time, to end: on a
// loaded machine it waits longer, but only a hang uses its time up.
void Limit_cpu(int seconds) {
  const rlimit r = {static_cast<rlim_t>(seconds), static_cast<rlim_t>(seconds) + 5};
  setrlimit(RLIMIT_CPU, &r);
}

// Another key's processor time in a process that tried keys before: the
// limit is raised by key_cpu_s from what it used; false when its hard limit
// leaves no room (a new process then takes the keys on).
bool Limit_key_cpu(int seconds) {
  rusage ru{};
  rlimit r{};
  if (getrusage(RUSAGE_SELF, &ru) != 0 || getrlimit(RLIMIT_CPU, &r) != 0) return false;
  const rlim_t used = static_cast<rlim_t>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + 1;
  const rlim_t soft = used + static_cast<rlim_t>(seconds);
  if (r.rlim_max != RLIM_INFINITY && soft + 2 > r.rlim_max) return false;
  r.rlim_cur = soft;
  return setrlimit(RLIMIT_CPU, &r) == 0;
}

// The battery image as one number (FNV-1a over 64-bit words, four words
// at a time in four lanes so that the multiplications overlap), but for the
// parameters' change counts: a screen that writes a parameter as it opens
// and back as it closes counts two changes, and only the links read them.
uint64_t Digest_words(const uint8_t* p, const uint8_t* end, uint64_t (&h)[4]) {
  for (; p + 32 <= end; p += 32)
    for (int j = 0; j < 4; j++) {
      uint64_t w;
      memcpy(&w, p + 8 * j, 8);
      h[j] = (h[j] ^ w) * 1099511628211ull;
    }
  for (; p + 8 <= end; p += 8) {
    uint64_t w;
    memcpy(&w, p, 8);
    h[0] = (h[0] ^ w) * 1099511628211ull;
  }
  for (; p < end; p++) h[1] = (h[1] ^ *p) * 1099511628211ull;
  return h[0] ^ (h[1] * 3) ^ (h[2] * 5) ^ (h[3] * 7);
}

// The parameters' change counts within the image: from, to.
void Change_counts(size_t* from, size_t* to) {
  const uint8_t* end = db_region + kBatterySize;
  const uint8_t* counts =
      db_prc_base && db_prc_base >= db_region && db_prc_base < end ? db_prc_base : end;
  *from = static_cast<size_t>(counts - db_region);
  *to = static_cast<size_t>(std::min(counts + 2 * static_cast<size_t>(db_prc_count), end) -
                            db_region);
}

uint64_t Battery_digest() {
  uint64_t h[4] = {1469598103934665603ull, 2, 3, 4};
  size_t from = 0, to = 0;
  Change_counts(&from, &to);
  Digest_words(db_region, db_region + from, h);
  return Digest_words(db_region + to, db_region + kBatterySize, h);
}

// A key process tells the battery pages it wrote by its page map: a page it
// has not written is still the one it shares copy-on-write with the
// screen's process, which holds the image as the keys found it; a page it
// wrote is mapped by it alone. Only those are compared, with the screen
// process's own read from it: a key writes a few pages of the image, while
// every page a new process reads is a page fault of its own. Where the
// kernel tells no page's sharing or refuses to read a parent's memory
// (tried once as the walk starts) the image is digested in both instead.
bool battery_by_pages = false;
pid_t battery_owner = 0;  // the screen's process
constexpr size_t kPage = 4096, kBatteryPages = kBatterySize / kPage;

// The image's pages this process may have written since it was forked:
// mapped by it alone (bit 56 of a page-map entry) or not mapped. False
// when the map cannot be read.
bool Pages_written(std::vector<size_t>* out) {
  uint64_t e[kBatteryPages];
  const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = pread(fd, e, sizeof e,
                          static_cast<off_t>(reinterpret_cast<uintptr_t>(db_region) / kPage * 8));
  close(fd);
  if (n != static_cast<ssize_t>(sizeof e)) return false;
  out->clear();
  for (size_t i = 0; i < kBatteryPages; i++)
    if (!(e[i] >> 63 & 1) || (e[i] >> 56 & 1)) out->push_back(i);
  return true;
}

// Whether page i of the image holds what the screen process's does, but
// for the change counts.
bool Same_page_as_owner(size_t i) {
  uint8_t was[kPage];
  iovec local{was, kPage}, remote{db_region + i * kPage, kPage};
  if (process_vm_readv(battery_owner, &local, 1, &remote, 1, 0) != static_cast<ssize_t>(kPage))
    return false;
  size_t from = 0, to = 0;
  Change_counts(&from, &to);
  const size_t at = i * kPage;
  const size_t a = std::clamp(from, at, at + kPage) - at, b = std::clamp(to, at, at + kPage) - at;
  const uint8_t* now = db_region + at;
  return memcmp(now, was, a) == 0 && memcmp(now + b, was + b, kPage - b) == 0;
}

// The screen process reads its image to its key processes.
void Own_battery() {
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);  // fails harmlessly without the module
  battery_owner = getpid();
}

// Whether the pages tell what a child wrote: tried in a child of the unit
// that writes one page of the image.
bool Pages_tell_writes() {
  if (sysconf(_SC_PAGESIZE) != static_cast<long>(kPage)) return false;
  Own_battery();
  fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    volatile uint8_t* b = db_region + kPage;
    *b = *b;
    std::vector<size_t> w;
    _exit(Pages_written(&w) && w.size() == 1 && w[0] == 1 && Same_page_as_owner(0) &&
                  Same_page_as_owner(1)
              ? 0
              : 1);
  }
  int st = 0;
  while (pid > 0 && waitpid(pid, &st, 0) < 0)
    if (errno != EINTR) return false;
  return pid > 0 && WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// The image as the screen's process holds it, but for the change counts.
bool Battery_as_owner() {
  std::vector<size_t> written;
  if (!Pages_written(&written)) return false;
  for (size_t i : written)
    if (!Same_page_as_owner(i)) return false;
  return true;
}

std::vector<std::string> Display_rows() {
  std::vector<std::string> rows;
  for (int r = 0; r < 24; r++) rows.push_back(Lcd_text_row(r) + Lcd_attr_row(r));
  return rows;
}

// A byte copy of a record of the screen's state, to compare with later.
template <typename T>
std::unique_ptr<T> Copy_of(const T& live) {
  auto copy = std::make_unique<T>();
  memcpy(static_cast<void*>(copy.get()), &live, sizeof(T));
  return copy;
}

// The screen task's records as before a key, but for the stack's entries
// above its top (screens left since) and the field a click last chose. The
// field a rebuild of the screen keeps the cursor on counts as the same when
// it is the cursor's own: every key but Enter sets it to the cursor's field
// as it ends, and a build of another screen clears it.
bool Same_screen_state(const screen_state_rec& was) {
  if (screen_state.scr_depth != was.scr_depth) return false;
  const int saved = screen_state.dlg_save_location, was_saved = was.dlg_save_location;
  const int cursor = edit_state.current_location;
  if (saved != was_saved &&
      !((saved == -1 || saved == cursor) && (was_saved == -1 || was_saved == cursor)))
    return false;
  const auto* a = reinterpret_cast<const uint8_t*>(&screen_state);
  const auto* b = reinterpret_cast<const uint8_t*>(&was);
  auto same = [&](size_t from, size_t to) { return memcmp(a + from, b + from, to - from) == 0; };
  using s = screen_state_rec;
  // The top entry is the shown screen's: its selection list is live, while
  // where it was left from is written by the next Enter before anything
  // reads it (a pop reads what its push wrote).
  const int depth = std::min(was.scr_depth, SCR_STACK_MAX);
  const size_t top = offsetof(s, scr_stack) + sizeof(scr_stack_entry) * static_cast<size_t>(depth);
  const scr_stack_entry &own = screen_state.scr_stack[depth], &was_own = was.scr_stack[depth];
  return same(0, top) && own.callback == was_own.callback &&
         own.callback_location == was_own.callback_location &&
         same(offsetof(s, scr_depth), offsetof(s, goto_location)) &&
         same(offsetof(s, goto_location) + sizeof(int), offsetof(s, dlg_save_location)) &&
         same(offsetof(s, dlg_save_location) + sizeof(int), sizeof(s));
}

// The message line as before a key, by what it shows and will show: a
// message cleared leaves its old text behind the end of the string.
bool Same_msg_line(const msg_line_rec& was) {
  const msg_line_rec& m = edit_state.msg_line;
  return strncmp(m.text, was.text, sizeof m.text) == 0 &&
         strncmp(m.queued, was.queued, sizeof m.queued) == 0 && m.timeout == was.timeout &&
         m.hl_len == was.hl_len && m.hl_col == was.hl_col && m.hl_attr == was.hl_attr;
}

// The screen's records as before a key, but for what only an open dialog,
// an edit, a build or the drawing of one field reads, and which each sets
// before it reads it: the fields past the counts (a closed dialog's), the
// field a build puts the cursor on, the dialog's frame and offsets, the
// lists and popups of the last edit, the scratch of the last field drawn
// and the last key's code and click.
bool Same_edit_state(const edit_state_rec& was) {
  if (edit_state.dialog_screen || was.dialog_screen || edit_state.n_f != was.n_f ||
      edit_state.n_v != was.n_v)
    return false;
  const auto* a = reinterpret_cast<const uint8_t*>(&edit_state);
  const auto* b = reinterpret_cast<const uint8_t*>(&was);
  auto same = [&](size_t from, size_t to) { return memcmp(a + from, b + from, to - from) == 0; };
  using e = edit_state_rec;
  return same(0, offsetof(e, f_flds)) &&
         same(offsetof(e, f_flds), offsetof(e, f_flds) + sizeof(f_fld) * was.n_f) &&
         same(offsetof(e, v_flds), offsetof(e, v_flds) + sizeof(v_fld) * was.n_v) &&
         same(offsetof(e, n_f), offsetof(e, pending_location)) &&
         same(offsetof(e, edit_denied_phrase), offsetof(e, dlg_f_fld_offset)) &&
         same(offsetof(e, active_stack_callback), offsetof(e, msg_line)) &&
         same(offsetof(e, msg_line) + sizeof(msg_line_rec), offsetof(e, global_v_fld)) &&
         same(offsetof(e, amxshift_pressed), offsetof(e, mmi_click_row)) &&
         same(offsetof(e, edit_mode), offsetof(e, dynlist_count)) &&
         same(offsetof(e, msgbox), sizeof(e)) && Same_msg_line(was.msg_line);
}

bool Field_visible(v_fld* f) {
  v_fld* const saved = edit_state.global_v_fld;
  edit_state.global_v_fld = f;
  const bool shown = Call_vis_func(f->vif);
  edit_state.global_v_fld = saved;
  return shown;
}

// The cursor stops shown: the open dialog's, else the screen's.
std::vector<int> Stops() {
  std::vector<int> out;
  const int first = edit_state.dialog_screen ? edit_state.dlg_v_fld_offset : 0;
  for (int i = first; i < Num_v_flds(); i++)
    if (edit_state.v_flds[i].N == 1 && Field_visible(&edit_state.v_flds[i])) out.push_back(i);
  return out;
}

std::string Step_text(int step) {
  for (const key_step_name& k : page_keys)
    if (k.step == step) return k.name;
  const v_fld& f = edit_state.v_flds[step];
  char buf[48];
  snprintf(buf, sizeof buf, "Enter on r%d c%d", f.row, f.col);
  return buf;
}

// Takes a step of a path; false when the field is not there to take it.
bool Take_step(int step) {
  for (const key_step_name& k : page_keys)
    if (k.step == step) {
      Press(k.key);
      return true;
    }
  if (step >= Num_v_flds() || !Goto_field(step)) return false;
  Press(KEY_ENTER);
  return true;
}

// What the display shows that no screen may: a phrase without its text, a
// screen without a source.
std::string Display_fault() {
  for (int r = 0; r < 24; r++) {
    const std::string row = Lcd_text_row(r);
    for (const char* mark : {"[FPH", "Screen not built yet"})
      if (row.find(mark) != std::string::npos) return "shows \"" + row.substr(3, 40) + "\"";
  }
  return "";
}

// The list a field shows its value through: its own, or its parameter's
// for a list or a number field (0 none).
int Field_list(const v_fld& f) {
  if (f.token == TKN_LIST) return f.phrase ? f.phrase : (f.pnum ? Db_list_id(f.pnum, 1) : 0);
  if (f.token == TKN_INT && f.pnum && !f.phrase) return Db_list_id(f.pnum, 1);
  return 0;
}

std::string Trimmed(const char* t) {
  std::string s = t;
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? "" : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool Bare_number(const std::string& t) {
  size_t i = t.size() > 1 && t[0] == '-' ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); i++)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

bool Conditional(const v_fld& f) {
  static const int always = Find_moi_by_name("VIF_yes_func");
  return f.vif != 0 && f.vif != always;
}

// What the values shown say that no value may: "?" for a value, a value of
// a list without its text, a bare number where the field has a list. Runs
// each shown field's value function as a draw does; in a process of its own
// so that nothing it changes reaches the keys tried.
void Check_values(int fd, int32_t node) {
  const std::string name = Screen_name(node);
  const int first = edit_state.dialog_screen ? edit_state.dlg_v_fld_offset : 0;
  for (int i = first; i < Num_v_flds(); i++) {
    v_fld* f = &edit_state.v_flds[i];
    if (!f->gef || is_tkn_icon[f->token & 15] || f->token == TKN_MASKED || !Field_visible(f))
      continue;
    edit_state.global_v_fld = f;
    Call_get_func(f->gef);
    const fld_val_rec b = edit_state.fld_val_buf;
    const std::string text = Trimmed(b.text);
    const int list = Field_list(*f);
    const int phrase = list ? Get_list_phrase_id(list, b.value) : 0;
    if (text == "?")
      Say(fd, "fault %s: %s draws \"?\" for its value %d\n", name.c_str(), Field_text(i).c_str(),
          b.value);
    else if (list && f->token == TKN_LIST && phrase == 0 &&
             text == Trimmed(Get_list_phrase(list, b.value)))
      Say(fd, "fault %s: %s shows value %d, which its list %d has no text for (\"%s\")\n",
          name.c_str(), Field_text(i).c_str(), b.value, list, text.c_str());
    else if (list && Bare_number(text) && (phrase == 0 || text != Trimmed(Get_phrase(phrase))))
      Say(fd, "fault %s: %s shows %s as a bare number where its list %d has texts\n", name.c_str(),
          Field_text(i).c_str(), text.c_str(), list);
  }
}

// Value fields of a list page's rows shown: those placed by a row offset (o)
// and shown under a condition.
int Page_rows_shown() {
  int n = 0;
  const int first = edit_state.dialog_screen ? edit_state.dlg_v_fld_offset : 0;
  for (int i = first; i < Num_v_flds(); i++) {
    v_fld* f = &edit_state.v_flds[i];
    if (f->gef && f->o && Conditional(*f) && Field_visible(f)) n++;
  }
  return n;
}

// Battery memory is a shared mapping of the battery file: a walking process
// takes a private copy so that nothing it stores reaches the unit's file.
void Private_battery() {
  if (!Battery_in_file()) return;
  std::vector<uint8_t> copy(db_region, db_region + kBatterySize);
  if (mmap(db_region, kBatterySize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
           -1, 0) == MAP_FAILED)
    _exit(3);
  memcpy(db_region, copy.data(), kBatterySize);
}

// While the unit walks, its battery memory is a private copy, taken once
// before the walking processes fork from it; they inherit it copy-on-write,
// and the unit maps its file again when the walk ends (it stores nothing
// while it waits for them).
struct private_battery_while_walking {
  const bool in_file = Battery_in_file();
  private_battery_while_walking() {
    if (in_file) Private_battery();
    // Every page written once, so that the walking processes inherit it
    // mapped: a page never written is mapped by no process, so a key
    // process would compare it (Pages_written), and reading the whole
    // image (Battery_digest) would fault it in again in each of them.
    for (uint32_t at = 0; at < kBatterySize; at += 4096) {
      volatile uint8_t* b = db_region + at;
      *b = *b;
    }
  }
  ~private_battery_while_walking() {
    if (in_file && !Battery_map_at(db_region)) _exit(3);
  }
};

// Blocks until a child can be waited for, without reaping it: the caller
// reaps its own. A child of the unit's own that ended is left to the unit,
// and the caller polls again a moment later.
void Wait_for_one_of(const std::map<pid_t, size_t>& running) {
  siginfo_t si{};
  if (waitid(P_ALL, 0, &si, WEXITED | WNOWAIT) == 0 && running.count(si.si_pid)) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits for a child, which limits its own processor time (Limit_cpu). The
// status, or -1 when it was killed for using its time up: a hang.
int Wait_child(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return 0;
  return WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)
             ? -1
             : status;
}

// One key on the screen reached: the field's Enter (or a page key), what it
// led to, then Esc. False when the cursor could not be put there. Writes an "edge" line for a
// screen or dialog reached, and a "fault" line for an Enter screen that did
// not open while nothing (an edit, a box, a new message) says why.
bool Try_key(int fd, int32_t node, int step, key_stage* stage) {
  snprintf(stage->text, sizeof stage->text, "%s", "moving the cursor there");
  if (step >= 0 && !Goto_field(step)) {
    if (Keys_only())
      Say(fd, "fault %s: the arrow keys lead to %s, not to %s\n", Screen_name(node).c_str(),
          Field_text(edit_state.current_location).c_str(), Field_text(step).c_str());
    else
      Say(fd, "fault %s: the cursor cannot be put on r%d c%d\n", Screen_name(node).c_str(),
          edit_state.v_flds[step].row, edit_state.v_flds[step].col);
    return false;
  }
  const std::string what = Step_text(step);
  int32_t target = 0;
  if (step >= 0 && edit_state.v_flds[step].enter)
    target = Screen_number(Get_screen_rec(edit_state.v_flds[step].enter));
  const std::string msg_before = edit_state.msg_line.text;
  snprintf(stage->text, sizeof stage->text, "%s", what.c_str());
  const uint64_t context = Context();
  const int page = screen_state.page_num, rows = step == STEP_PGDN ? Page_rows_shown() : 0;
  Take_step(step);
  const int32_t now = Shown_node();
  // PgDn to a further page of the same list shows some of its rows.
  if (step == STEP_PGDN && now == node && screen_state.page_num != page && rows > 0 &&
      Page_rows_shown() == 0)
    Say(fd, "fault %s: PgDn shows page %d with none of its rows\n", Screen_name(node).c_str(),
        screen_state.page_num);
  // A page key that keeps the screen but changes its context (Next on a
  // status screen shows the next unit's) leads to a screen to walk as well.
  if (now != node || (step < 0 && Context() != context)) {
    Say(fd, "edge %d %llx %d %s\n", now, static_cast<unsigned long long>(Context()), step,
        what.c_str());
  } else if (target && target != node && !edit_state.edit_mode && !Box_waits_for_answer() &&
             (edit_state.msg_line.text[0] == 0 || msg_before == edit_state.msg_line.text)) {
    Say(fd, "fault %s: %s leads nowhere (its Enter screen is %s)\n", Screen_name(node).c_str(),
        what.c_str(), Screen_name(target).c_str());
  }
  // Esc closes what the key opened. A key that opened nothing and left the
  // screen where it was gets none: Esc there would only leave the screen,
  // which the walk of the screen before it tries already, and the next key
  // could not be tried in this process.
  const bool opened_nothing =
      now == node && Context() == context && !edit_state.edit_mode && !Box_waits_for_answer() &&
      !node_reply_state.mmi_node_request.pending && msg_before == edit_state.msg_line.text;
  if (opened_nothing) return true;
  snprintf(stage->text, sizeof stage->text, "Esc after %s", what.c_str());
  Press(KEY_ESC);
  return true;
}

// The unit as a screen's walk found it, before any key: what a key must
// leave as it was for the next key to be tried in the same process, as if
// in a fresh copy of the screen's process. Whatever it does not cover (the
// engine's heap, the node tables) changes only through what it does: the
// battery image, the unit's clock, the screen's records, the display.
struct unit_as_found {
  int32_t node = Shown_node();
  uint64_t context = Context();
  int location = edit_state.current_location;
  uint32_t now_ms = Tick_count_ms();
  uint64_t battery = battery_by_pages ? 0 : Battery_digest();
  std::vector<std::string> rows = Display_rows();
  std::unique_ptr<edit_state_rec> edit = Copy_of(edit_state);
  std::unique_ptr<screen_state_rec> screen = Copy_of(screen_state);
};

// The unit as found again: the cursor put back where it was, then every
// part compared.
bool Unit_as_found(const unit_as_found& f) {
  if (Shown_node() != f.node || Context() != f.context || edit_state.edit_mode ||
      Box_waits_for_answer() || node_reply_state.mmi_node_request.pending)
    return false;
  if (edit_state.current_location != f.location &&
      (!Goto_field(f.location) || Shown_node() != f.node))
    return false;
  return Tick_count_ms() == f.now_ms && Same_edit_state(*f.edit) && Same_screen_state(*f.screen) &&
         Display_rows() == f.rows &&
         (battery_by_pages ? Battery_as_owner() : Battery_digest() == f.battery);
}

// The screen's keys from stage->next on, in this process while each leaves
// the unit as found; a key that does not ends it, and the screen's process
// tries the rest in a new one. Each key gets key_cpu_s of processor time.
[[noreturn]] void Try_keys(int fd, int32_t node, const std::vector<int>& steps,
                           const unit_as_found& found, key_stage* stage) {
  // First the values shown, checked as a draw would (what that changes
  // must leave the unit as found too, or the keys start afresh).
  if (!stage->values_checked) {
    if (!Limit_key_cpu(walk_options->key_cpu_s)) _exit(0);
    stage->at = AT_VALUES;
    snprintf(stage->text, sizeof stage->text, "%s", "checking the values shown");
    Check_values(fd, node);
    stage->values_checked = 1;
    if (!Unit_as_found(found)) _exit(0);
  }
  for (size_t i = stage->next; i < steps.size(); i++) {
    if (!Limit_key_cpu(walk_options->key_cpu_s)) _exit(0);
    stage->at = i;
    stage->text[0] = 0;
    Say(fd, "key\n");
    const bool tried = Try_key(fd, node, steps[i], stage);
    stage->next = i + 1;
    // The walk by keys tries one or two keys a screen, most of which leave
    // it, and would move the cursor back by the arrow keys (through grids
    // line by line): each key keeps a process of its own there.
    if (!tried || Keys_only() || !Unit_as_found(found)) _exit(0);
  }
  _exit(0);
}

// panel_walk_options::at_put_stop on each stop with a put function shown,
// one after another in one process; what it reports of a crash or a hang
// names the stop it was on.
void At_put_stops(int fd, int32_t node, const panel_walk_options& o, key_stage* stage) {
  std::vector<int> puts;
  for (int i : Stops()) {
    const int puf = edit_state.v_flds[i].puf;
    if (puf >= FIRST_PUF && puf < FIRST_ICO) puts.push_back(i);
  }
  if (puts.empty()) return;  // a menu or a page that only shows: no process
  stage->text[0] = 0;
  fflush(stdout);
  const pid_t self = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    Die_with_parent(self);
    Limit_cpu(o.screen_cpu_s);
    for (int i : puts) {
      snprintf(stage->text, sizeof stage->text, "%s", Field_text(i).c_str());
      if (Goto_field(i)) o.at_put_stop(fd, node, i);  // else the walk's own keys report it
      if (Shown_node() != node) break;
    }
    _exit(0);
  }
  const int status = pid < 0 ? 0 : Wait_child(pid);
  if (status == -1 || WIFSIGNALED(status))
    Say(fd, "fault %s: %s in the check of %s\n", Screen_name(node).c_str(),
        status == -1 ? "hang" : "crash", stage->text);
}

// The walk by keys on the screen reached: where the cursor starts, every
// stop shown within reach of the arrow keys from there, and the keys to try:
// Enter on the stops reached that lead on (not the fields that edit), PgDn.
std::vector<int> Key_steps(int fd, int32_t node, const panel_walk_options& o) {
  const std::string name = Screen_name(node);
  const int at = edit_state.current_location;
  if (screen_state.start_by_position && !o.conditional_starts.count(node)) {
    const int first = edit_state.dialog_screen ? edit_state.dlg_v_fld_offset : 0;
    const int initial = edit_state.scr_hdr.initial;
    Say(fd,
        "fault %s: the cursor starts on %s only by position: the initial field %s and the "
        "fields down its links are hidden\n",
        name.c_str(), Field_text(at).c_str(),
        initial < Num_v_flds() && initial >= first ? Field_text(initial).c_str() : "?");
  }
  const arrow_map m = Arrow_map();
  std::vector<int> steps;
  for (int i : Stops()) {
    if (m.prev[i] == -2) {
      Say(fd, "fault %s: %s is reached only by click (the arrow keys from %s do not lead there)\n",
          name.c_str(), Field_text(i).c_str(), Field_text(at).c_str());
      continue;
    }
    const v_fld& f = edit_state.v_flds[i];
    if (f.enter || f.token == TKN_ME || f.E != 1) steps.push_back(i);
  }
  if (!edit_state.dialog_screen) steps.push_back(STEP_PGDN);
  return steps;
}

// One screen: reached again from the main menu by its path, checked, and
// each of its keys tried. Runs in a process of its own; ends with "done".
void Walk_node(int fd, int32_t node, uint64_t context, const std::vector<int>& path,
               const panel_walk_options& o, bool first) {
  Limit_cpu(o.screen_cpu_s);
  for (int step : path)
    if (!Take_step(step)) {
      Say(fd, "fault %s: its path no longer leads there\n", Screen_name(node).c_str());
      Say(fd, "done\n");
      _exit(0);
    }
  // The unit is deterministic: the same keys from the same start lead to the
  // same screen in the same context.
  if (Shown_node() != node || Context() != context) {
    Say(fd, "fault %s: its path now leads to %s in another context\n", Screen_name(node).c_str(),
        Screen_name(Shown_node()).c_str());
    Say(fd, "done\n");
    _exit(0);
  }
  const std::string bad = Display_fault();
  if (!bad.empty()) Say(fd, "fault %s %s\n", Screen_name(node).c_str(), bad.c_str());
  std::vector<int> steps = Stops();
  if (o.keys_only) {
    steps = Key_steps(fd, node, o);
  } else if (!edit_state.dialog_screen) {
    // The keys of a screen besides Enter: PgDn (a key function may page
    // where the screen names no next page), Next and Previous, which step
    // through the menus and the equipment, and the dialogs of the function
    // keys: help (F1), login (F2), search (F3), information (F4), selection
    // (F5) and the local menu (F9).
    for (const key_step_name& k : page_keys) steps.push_back(k.step);
  }
  auto* stage = static_cast<key_stage*>(
      mmap(nullptr, sizeof(key_stage), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  if (stage == MAP_FAILED) _exit(3);
  if (o.at_put_stop && first) At_put_stops(fd, node, o, stage);
  if (battery_by_pages) Own_battery();
  const unit_as_found found;
  stage->values_checked = 0;
  for (size_t k = 0; k < steps.size() || !stage->values_checked;) {
    const bool values_before = stage->values_checked;
    stage->text[0] = 0;
    stage->at = stage->next = k;
    fflush(stdout);
    const pid_t self = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      Die_with_parent(self);
      Try_keys(fd, node, steps, found, stage);
    }
    if (pid < 0) {
      Say(fd, "fault %s: cannot start a key process\n", Screen_name(node).c_str());
      break;
    }
    const int status = Wait_child(pid);
    if (status != -1 && !WIFSIGNALED(status)) {
      // A process that only checked the values leaves the first key untried.
      const bool values_only = !values_before && stage->values_checked && stage->next == k;
      k = values_only ? k : std::max(stage->next, k + 1);
      continue;
    }
    if (stage->at == AT_VALUES) {
      Say(fd, "fault %s: checking the values shown did not end cleanly\n",
          Screen_name(node).c_str());
      stage->values_checked = 1;
      continue;
    }
    // What the key process was doing when it died, when it got further
    // than the key itself (Esc after it).
    const std::string what = Step_text(steps[stage->at]);
    const std::string at =
        what + (what == stage->text ? "" : " (" + std::string(stage->text) + ")");
    if (status == -1)
      Say(fd, "fault %s: hang (over %d s of processor time) at %s\n", Screen_name(node).c_str(),
          o.key_cpu_s, at.c_str());
    else
      Say(fd, "fault %s: crash (signal %d) at %s\n", Screen_name(node).c_str(), WTERMSIG(status),
          at.c_str());
    k = stage->at + 1;
  }
  Say(fd, "done\n");
  _exit(0);
}

struct node_job {
  int32_t node;
  uint64_t context;
  std::vector<int> path;
  std::string trail;
  bool first = true;  // the first context the screen is walked in
};

std::string Path_text(const std::vector<int>& path) {
  std::string s;
  for (int step : path) s += (s.empty() ? "" : ",") + std::to_string(step);
  return s;
}

// Starts the walk of one screen in a child; its report goes to file.
pid_t Start_job(const node_job& job, const std::string& file, const panel_walk_options& o) {
  fflush(stdout);
  const pid_t self = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  Die_with_parent(self);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
  if (fd < 0) _exit(2);
  Walk_node(fd, job.node, job.context, job.path, o, job.first);
  _exit(0);
}

}  // namespace

std::string Screen_name(int32_t number) {
  char buf[16];
  snprintf(buf, sizeof buf, "%02d-%04d", number / 10000 % 100, number % 10000);
  return buf;
}

panel_walk_result Walk_panel(const panel_walk_options& o) {
  walk_options = &o;
  const private_battery_while_walking battery;
  battery_by_pages = Pages_tell_writes();
  panel_walk_result res;
  const int32_t root = Shown_node();
  res.reached[root] = Screen_name(root);
  std::vector<node_job> level = {{root, Context(), {}, Screen_name(root)}};
  std::set<std::pair<int32_t, uint64_t>> walked = {{root, level[0].context}};
  std::map<int32_t, int> contexts = {{root, 1}};
  std::set<std::string> faults;
  int serial = 0;
  while (!level.empty()) {
    // A level's screens are walked side by side; what they reach is taken
    // in the level's order, so each screen keeps the same path every run.
    std::vector<std::string> files(level.size());
    std::vector<pid_t> pids(level.size(), 0);
    std::vector<int> status(level.size(), 0);
    size_t next = 0, done = 0;
    std::map<pid_t, size_t> running;
    while (done < level.size()) {
      while (next < level.size() && static_cast<int>(running.size()) < o.jobs &&
             Take_token(o.pool, running.empty())) {
        files[next] = o.work_dir + "/screen-" + std::to_string(serial++) + ".txt";
        pids[next] = Start_job(level[next], files[next], o);
        if (pids[next] < 0) {
          // The tokens go back to the pool: the other units walk on.
          if (o.pool) sem_post(&o.pool->tokens);
          for (const auto& [pid, i] : running) {
            Wait_child(pid);
            if (o.pool) sem_post(&o.pool->tokens);
          }
          res.faults.push_back("cannot start a walking process");
          return res;
        }
        running[pids[next]] = next;
        next++;
      }
      // Only the walk's own processes are waited for: the unit's are its own.
      // Each limits its own processor time (Limit_cpu).
      bool ended = false;
      for (auto it = running.begin(); it != running.end();) {
        int st = 0;
        if (waitpid(it->first, &st, WNOHANG) == it->first) {
          status[it->second] = st;
          it = running.erase(it);
          if (o.pool) sem_post(&o.pool->tokens);
          done++;
          ended = true;
          continue;
        }
        ++it;
      }
      if (!ended) Wait_for_one_of(running);
    }
    std::vector<node_job> next_level;
    for (size_t i = 0; i < level.size(); i++) {
      const node_job& job = level[i];
      std::ifstream in(files[i]);
      std::string line;
      bool finished = false;
      while (std::getline(in, line)) {
        if (line == "done") {
          finished = true;
        } else if (line == "key") {
          res.keys++;
        } else if (line.rfind("fault ", 0) == 0) {
          // The same fault in another context is told once.
          if (faults.insert(line).second)
            res.faults.push_back(line.substr(6) + "  [" + job.trail + "]");
        } else if (line.rfind("edge ", 0) == 0) {
          std::istringstream ls(line.substr(5));
          int32_t to = 0;
          uint64_t context = 0;
          int step = 0;
          ls >> to >> std::hex >> context >> std::dec >> step;
          std::string what;
          std::getline(ls >> std::ws, what);
          node_job n{to, context, job.path, job.trail + " >" + what + "> " + Screen_name(to)};
          n.path.push_back(step);
          res.reached.emplace(to, n.trail);
          if (o.leaves.count(to) || (!o.families.empty() && !o.families.count(to / 10000)) ||
              contexts[to] >= o.contexts || !walked.insert({to, context}).second)
            continue;
          n.first = contexts[to]++ == 0;
          next_level.push_back(n);
        }
      }
      if (!finished) {
        const int st = status[i];
        std::string why = WIFSIGNALED(st) ? "signal " + std::to_string(WTERMSIG(st))
                                          : "exit " + std::to_string(WEXITSTATUS(st));
        res.faults.push_back(Screen_name(job.node) + ": its walk ended early (" + why + ", path " +
                             Path_text(job.path) + ")  [" + job.trail + "]");
      }
      unlink(files[i].c_str());
    }
    level.swap(next_level);
  }
  return res;
}

namespace {

// The caller's work after the fixture, from the main menu.
struct walk_inside {
  void (*inside)(bool fixture_ok, void* arg);
  void* arg;
};

void From_main_menu(bool fixture_ok, void* arg) {
  const walk_inside& w = *static_cast<const walk_inside*>(arg);
  // The start screen of a configured unit may be another: Home leads to the
  // main menu.
  for (int n = 0; n < 3 && Screen_number(edit_state.current_screen) != 1; n++) {
    Post_key(KEY_HOME);
    Run_pending_tasks();
  }
  w.inside(fixture_ok, w.arg);
}

}  // namespace

// The screens with a source: Mmi/screens/NN-NNNN.scr.
std::set<int32_t> Screens_with_source() {
  std::set<int32_t> out;
  const std::regex name(R"((\d\d)-(\d\d\d\d)\.scr)");
  for (const auto& e :
       std::filesystem::directory_iterator(std::string(QX_SOURCE_DIR) + "/Mmi/screens")) {
    std::smatch m;
    const std::string f = e.path().filename().string();
    if (std::regex_match(f, m, name)) out.insert(std::stoi(m[1]) * 10000 + std::stoi(m[2]));
  }
  return out;
}

// The screen lines of a list of Mmi/screens (reached-otherwise.txt,
// not-built.txt): number -> the rest of the line.
std::map<int32_t, std::string> Listed_screens(const char* list) {
  std::map<int32_t, std::string> out;
  std::ifstream in(std::string(QX_SOURCE_DIR) + "/Mmi/screens/" + list);
  const std::regex line_re(R"(^(\d\d)-(\d\d\d\d)\s+(.*)$)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, line_re)) out[std::stoi(m[1]) * 10000 + std::stoi(m[2])] = m[3];
  }
  return out;
}

std::set<int32_t> Walk_leaves() {
  std::set<int32_t> leaves;
  for (const char* list : {"reached-otherwise.txt", "not-built.txt"})
    for (const auto& [number, line] : Listed_screens(list)) leaves.insert(number);
  return leaves;
}

namespace {

// The families of a variant's "// walk families: 01 09 (why)" line (none:
// every family).
std::set<int> Walk_families(const std::string& script) {
  std::set<int> out;
  const std::regex line_re(R"(^// walk families:((?:\s+\d\d)+)(?:\s.*)?$)");
  std::istringstream in(script);
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, line_re)) continue;
    std::istringstream ls(m[1].str());
    int family = 0;
    while (ls >> family) out.insert(family);
  }
  return out;
}

std::string Text_of(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

std::vector<walk_unit_fixture> Walk_unit_fixtures() {
  namespace fs = std::filesystem;
  const std::string here = std::string(QX_SOURCE_DIR) + "/tests/Mmi/panel";
  const std::string store = Text_of(here + "/store.qx");
  if (store.empty()) return {};
  std::vector<walk_unit_fixture> units = {{"new unit", "", "", {}},
                                          {"store", store, here + "/files", {}}};
  std::vector<std::string> variants;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(here, ec)) {
    const std::string f = e.path().filename().string();
    if (f.rfind("store-", 0) == 0 && e.path().extension() == ".qx") variants.push_back(f);
  }
  std::sort(variants.begin(), variants.end());
  for (const std::string& f : variants) {
    const std::string text = Text_of(here + "/" + f);
    units.push_back(
        {f.substr(0, f.size() - 3), store + "\n" + text, here + "/files", Walk_families(text)});
  }
  return units;
}

pid_t Start_walk_unit(const std::string& dir, const walk_unit_fixture& fixture,
                      void (*inside)(bool fixture_ok, void* arg), void* arg, const char* clock) {
  unit_process u;
  u.dir = dir;
  u.commands = fixture.commands;
  u.files = fixture.files;
  u.clock = clock;
  // The fixture and the walk's own bookkeeping; the screens and keys walked
  // have limits of their own.
  u.cpu_limit_s = 600;
  // Forked at once: the child keeps its own copy.
  static walk_inside w;
  w = {inside, arg};
  return Start_unit_process(u, From_main_menu, &w);
}
