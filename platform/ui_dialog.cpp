// Controls, modal dialogs, boxes, common dialogs and their scripts (see
// ui_dialog.h).
#include "platform/ui_dialog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/ui_window.h"

namespace {

// One control as its parent window keeps it. The same record serves each kind, so a field that a
// kind has no use for simply keeps its default, and a new scroll bar starts with the empty range
// 0..0.
struct control_rec {
  int id;
  int kind;
  std::string text;
  std::vector<std::string> items;
  int sel = -1;
  bool checked = false;
  int min = 0, max = 0, page = 0, pos = 0;
  bool shown = true;
  bool enabled = true;
};

// State of one modal dialog. Setting ended stops the loops but leaves the record in place, so that
// Dialog_box can still read result afterwards.
struct dialog_rec {
  int resource;
  bool ended;
  int result;
};

// Each vector is in creation order, which Control_id_at relies on for its index.
std::map<host_wnd, std::vector<control_rec>> controls;
std::map<host_wnd, dialog_rec> dialogs;
std::map<host_wnd, int> focused;  // the control that has the keyboard focus
// Answers wait here in the order queued, but one may be taken from the middle, so a script for one
// kind does not block another.
std::deque<ui_script> scripts;
const ui_peer* peer = nullptr;

// Uses find rather than [], so asking about an unknown window adds no entry. The pointer leads
// into the parent's vector: a later Control_create for the same parent may move the records, so
// don't keep it across one.
control_rec* Find(host_wnd parent, int id) {
  auto it = controls.find(parent);
  if (it == controls.end()) return nullptr;
  for (control_rec& c : it->second)
    if (c.id == id) return &c;
  return nullptr;
}

// Takes the first queued script that answers this kind (and resource).
bool Take_script(int kind, int resource, ui_script* out) {
  // With dialog 10, a file answer and dialog 20 queued, a request for dialog 20 takes the third
  // and leaves the first two waiting. The resource counts only for SCRIPT_DIALOG.
  for (auto it = scripts.begin(); it != scripts.end(); ++it) {
    if (it->kind != kind || (kind == SCRIPT_DIALOG && it->resource != resource)) continue;
    *out = *it;
    // Erasing invalidates the iterator, so the loop has to be left at once.
    scripts.erase(it);
    return true;
  }
  return false;
}

// Looks without taking. The callers use it to prefer a queued script to the peer, so its condition
// must match the one in Take_script; otherwise the peer would be passed over and no script found.
bool Has_script(int kind, int resource) {
  for (const ui_script& s : scripts)
    if (s.kind == kind && (kind != SCRIPT_DIALOG || s.resource == resource)) return true;
  return false;
}

unsigned box_icon = 0;

// False for an ended dialog and for one whose record is gone. It looks the record up afresh each
// time, since a dispatched message can remove it.
bool Dialog_open(host_wnd dlg) {
  auto it = dialogs.find(dlg);
  return it != dialogs.end() && !it->second.ended;
}

// Packs the code above the id: EN_CHANGE (0x0300) from control 5 gives 0x03000005. The 16-bit cast
// keeps a negative id from spilling into the code.
void Notify(host_wnd dlg, int id, unsigned code) {
  Send_message(dlg, HM_COMMAND, static_cast<uintptr_t>(code) << 16 | static_cast<uint16_t>(id),
               static_cast<intptr_t>(dlg));
}

// One scripted step; false (with its line) when it cannot be applied.
bool Apply_step(host_wnd dlg, int resource, const dialog_step& s) {
  if (s.op == STEP_WAIT) {
    // The deadline is fixed once, so messages that arrive don't lengthen the wait: 250 ms begun at
    // tick 1000 ends at 1250 however many are dispatched.
    const uint32_t deadline = Tick_count_ms() + static_cast<uint32_t>(s.n);
    host_msg m;
    while (Dialog_open(dlg) && Get_message_until(&m, deadline) == GM_MESSAGE) {
      Translate_message(&m);
      Dispatch_message(&m);
    }
    // However the wait ended, the step counts as done; Run_script checks for itself whether the
    // dialog is still open.
    return true;
  }
  control_rec* c = Find(dlg, s.id);
  // Past this test c can be null only for a press of OK or Cancel. The set and select cases may
  // therefore use it freely, while the press case has to check it.
  if (!c && !(s.op == STEP_PRESS && (s.id == ID_OK || s.id == ID_CANCEL))) {
    Pc_printf("dialog %d: no control %d\n", resource, s.id);
    return false;
  }
  switch (s.op) {
    case STEP_SET:
      if (c->kind != CTL_EDIT && c->kind != CTL_COMBO && c->kind != CTL_STATIC) {
        Pc_printf("dialog %d: control %d takes no text\n", resource, s.id);
        return false;
      }
      // Typed into: the field has the focus.
      focused[dlg] = s.id;
      // The new text is stored before the notification, so a procedure that reads the control in
      // its handler sees it.
      c->text = s.text;
      Notify(dlg, s.id, EN_CHANGE);
      return true;
    case STEP_SELECT:
      if (c->kind == CTL_SCROLL) {
        if (s.n < c->min || s.n > c->max) {
          Pc_printf("dialog %d: control %d has no position %d\n", resource, s.id, s.n);
          return false;
        }
        c->pos = s.n;
        // Position 3 is sent as 0x00030004: the position in the high word, SB_THUMBPOSITION in the
        // low one.
        Send_message(dlg, HM_VSCROLL, SB_THUMBPOSITION | static_cast<uintptr_t>(s.n) << 16, s.id);
        return true;
      }
      // With three items, 0 to 2 are accepted. A script can't clear the selection with -1, as
      // Control_set_sel can.
      if ((c->kind != CTL_LIST && c->kind != CTL_COMBO) || s.n < 0 ||
          s.n >= static_cast<int>(c->items.size())) {
        Pc_printf("dialog %d: control %d has no item %d\n", resource, s.id, s.n);
        return false;
      }
      c->sel = s.n;
      // The chosen item also becomes the control's text, so Control_text returns the choice.
      c->text = c->items[static_cast<size_t>(s.n)];
      Notify(dlg, s.id, c->kind == CTL_LIST ? LBN_SELCHANGE : CBN_SELCHANGE);
      return true;
    default:
      if (c && !c->enabled) {
        Pc_printf("dialog %d: control %d is disabled\n", resource, s.id);
        return false;
      }
      if (c && c->kind == CTL_RADIO) {
        // The radio buttons of a dialog form one group here.
        for (control_rec& o : controls[dlg])
          if (o.kind == CTL_RADIO) o.checked = false;
        c = Find(dlg, s.id);
        c->checked = true;
      } else if (c && c->kind == CTL_CHECK) {
        // Toggled before BN_CLICKED goes out, so the handler reads the new state.
        c->checked = !c->checked;
      }
      // A click gives a button the focus; the dialog's OK and Cancel
      // without a control of their own are the Enter and Esc keys, which
      // leave it where it is.
      if (c) focused[dlg] = s.id;
      Notify(dlg, s.id, BN_CLICKED);
      return true;
  }
}

// Plays the steps of one script against an open dialog. Whatever leaves the dialog open at the end
// (no script, steps used up, a step that failed, a pump that stopped) leads to the same cancel
// below.
void Run_script(host_wnd dlg, int resource) {
  ui_script s{};
  bool scripted = Take_script(SCRIPT_DIALOG, resource, &s);
  size_t next = 0;
  while (Dialog_open(dlg)) {
    // Messages left by the previous step are handled before the next one. The pump can itself end
    // the dialog, hence the second test.
    if (!Pump_messages()) break;
    if (!Dialog_open(dlg)) break;
    // A script of two steps that leaves the dialog open reaches this on the third pass, with next
    // at 2.
    if (!scripted || next >= s.steps.size()) {
      Pc_printf("dialog %d: no answer, cancelled\n", resource);
      break;
    }
    if (!Apply_step(dlg, resource, s.steps[next++])) break;
  }
  if (Dialog_open(dlg)) {
    // Cancel lets the procedure clean up; the answer is Cancel whatever it does.
    Notify(dlg, ID_CANCEL, BN_CLICKED);
    // Looked up again because the procedure may have removed the dialog while handling Cancel.
    auto it = dialogs.find(dlg);
    if (it != dialogs.end()) it->second = dialog_rec{resource, true, 0};
  }
}

void No_answer(const char* what) { Pc_printf("dialog %s: no answer, cancelled\n", what); }

std::string Base_name(const std::string& p) {
  size_t cut = p.find_last_of('/');
  return cut == std::string::npos ? p : p.substr(cut + 1);
}
// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare "b.txt" gives ".".
std::string Dir_name(const std::string& p) {
  size_t cut = p.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : p.substr(0, cut);
}
// Anything that exists and is not a directory counts, devices and pipes included; stat follows
// symbolic links.
bool Is_file(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The answer of the open-file dialog from scripted paths, in the request's
// format; false (with a line) when it cannot be given.
bool Fill_open_answer(open_file_request* r, const std::vector<std::string>& files) {
  if (files.empty() || (files.size() > 1 && !r->multi)) {
    Pc_printf("dialog FILE: %s\n", files.empty() ? "no file" : "one file only");
    return false;
  }
  if (r->must_exist)
    for (const std::string& f : files)
      if (!Is_file(f)) {
        Pc_printf("dialog FILE: no such file: %s\n", f.c_str());
        return false;
      }
  // The answer is built here in full and copied only once it is known to fit, so a refusal never
  // leaves half an answer in the caller's buffer.
  std::string out;
  if (files.size() == 1) {
    out = files[0];
    out.push_back('\0');
  } else {
    // The first file sets the directory. The others are compared with it as text, so "d/a" and
    // "d//b" count as different directories.
    const std::string dir = Dir_name(files[0]);
    out = dir;
    for (const std::string& f : files) {
      if (Dir_name(f) != dir) {
        Pc_printf("dialog FILE: the files are not in one directory\n");
        return false;
      }
      const std::string name = Base_name(f);
      // In the old style a blank separates the names, so a name containing one could not be told
      // from two names.
      if (!r->explorer && name.find(' ') != std::string::npos) {
        Pc_printf("dialog FILE: a blank in a name: %s\n", name.c_str());
        return false;
      }
      // For /d/a and /d/b the old style gives "/d a b" and a zero, 7 bytes; the explorer style
      // gives "/d", "a" and "b", each ended by a zero, plus a final zero, 8 bytes.
      out.push_back(r->explorer ? '\0' : ' ');
      out += name;
    }
    out.push_back('\0');
  }
  if (r->explorer) out.push_back('\0');
  // The size already includes the closing zeros, so an answer that fills the buffer exactly is
  // accepted.
  if (out.size() > r->file_size) {
    Pc_printf("dialog FILE: the answer is longer than %zu characters\n", r->file_size);
    return false;
  }
  memcpy(r->file, out.data(), out.size());
  return true;
}

// Two zeros make the answer empty in both styles, since the explorer list ends with a double zero.
void Clear_file(open_file_request* r) {
  if (r->file && r->file_size) r->file[0] = '\0';
  if (r->file && r->file_size > 1) r->file[1] = '\0';
}

}  // namespace

// A second control with the same id is refused, because every lookup goes by id and would only
// find the first.
bool Control_create(host_wnd parent, int id, int kind, const char* text) {
  if (!Window_exists(parent) || Find(parent, id)) return false;
  control_rec c;
  c.id = id;
  c.kind = kind;
  c.text = text ? text : "";
  controls[parent].push_back(std::move(c));
  return true;
}

bool Control_exists(host_wnd parent, int id) { return Find(parent, id) != nullptr; }

int Control_count(host_wnd parent) {
  auto it = controls.find(parent);
  return it == controls.end() ? 0 : static_cast<int>(it->second.size());
}

int Control_id_at(host_wnd parent, int n) {
  auto it = controls.find(parent);
  if (it == controls.end() || n < 0 || static_cast<size_t>(n) >= it->second.size()) return -1;
  return it->second[static_cast<size_t>(n)].id;
}

// A null text is stored as empty. Like the other setters below, this reports the change through
// Ui_control_changed and sends the parent no notification itself, whereas a scripted edit does
// notify.
bool Control_set_text(host_wnd parent, int id, const char* text) {
  control_rec* c = Find(parent, id);
  if (!c) return false;
  c->text = text ? text : "";
  Ui_control_changed(parent, id);
  return true;
}

std::string Control_text(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  return c ? c->text : std::string();
}

bool Control_add_item(host_wnd parent, int id, const char* text) {
  control_rec* c = Find(parent, id);
  if (!c) return false;
  c->items.emplace_back(text ? text : "");
  Ui_control_changed(parent, id);
  return true;
}

bool Control_clear_items(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  if (!c) return false;
  c->items.clear();
  // The old index would point past the end of the emptied list.
  c->sel = -1;
  Ui_control_changed(parent, id);
  return true;
}

// -1 tells a missing control from an empty list, which gives 0.
int Control_item_count(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  return c ? static_cast<int>(c->items.size()) : -1;
}

std::string Control_item_text(host_wnd parent, int id, int n) {
  control_rec* c = Find(parent, id);
  if (!c || n < 0 || static_cast<size_t>(n) >= c->items.size()) return std::string();
  return c->items[static_cast<size_t>(n)];
}

bool Control_set_sel(host_wnd parent, int id, int n) {
  control_rec* c = Find(parent, id);
  // The size is cast to int so that -1, which clears the selection, compares as negative and is
  // not turned into a huge unsigned number.
  if (!c || n < -1 || n >= static_cast<int>(c->items.size())) return false;
  c->sel = n;
  Ui_control_changed(parent, id);
  return true;
}

int Control_sel(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  return c ? c->sel : -1;
}

bool Control_set_check(host_wnd parent, int id, bool on) {
  control_rec* c = Find(parent, id);
  if (!c) return false;
  c->checked = on;
  Ui_control_changed(parent, id);
  return true;
}

bool Control_checked(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  return c && c->checked;
}

bool Control_set_scroll(host_wnd parent, int id, int min, int max, int page, int pos) {
  control_rec* c = Find(parent, id);
  // std::clamp needs min <= max, so a reversed range is refused before anything is changed. With a
  // range of 0..10, position 15 is stored as 10.
  if (!c || max < min) return false;
  c->min = min;
  c->max = max;
  c->page = page;
  c->pos = std::clamp(pos, min, max);
  Ui_control_changed(parent, id);
  return true;
}

// Until Control_set_scroll has given a range, that range is 0..0 and any position becomes 0.
bool Control_set_scroll_pos(host_wnd parent, int id, int pos) {
  control_rec* c = Find(parent, id);
  if (!c) return false;
  c->pos = std::clamp(pos, c->min, c->max);
  Ui_control_changed(parent, id);
  return true;
}

// The outputs are written only when the control exists; on false they keep what the caller had in
// them.
bool Control_scroll_range(host_wnd parent, int id, int* min, int* max, int* page) {
  control_rec* c = Find(parent, id);
  if (!c) return false;
  *min = c->min;
  *max = c->max;
  *page = c->page;
  return true;
}

int Control_scroll_pos(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  return c ? c->pos : 0;
}

bool Control_show(host_wnd parent, int id, bool shown) {
  control_rec* c = Find(parent, id);
  if (!c) return false;
  c->shown = shown;
  Ui_control_changed(parent, id);
  return true;
}

bool Control_shown(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  return c && c->shown;
}

bool Control_enable(host_wnd parent, int id, bool on) {
  control_rec* c = Find(parent, id);
  if (!c) return false;
  c->enabled = on;
  Ui_control_changed(parent, id);
  return true;
}

bool Control_enabled(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  return c && c->enabled;
}

int Dialog_box(int resource, host_wnd owner, const dialog_control* list, int count,
               host_wnd_proc proc, intptr_t param) {
  (void)owner;
  if (!proc || count < 0 || (count > 0 && !list)) return -1;
  host_wnd dlg = Window_create(proc);
  if (!dlg) return -1;
  // The record has to exist before HM_INITDIALOG, so that the procedure can already call
  // End_dialog there.
  dialogs[dlg] = dialog_rec{resource, false, 0};
  for (int i = 0; i < count; i++) Control_create(dlg, list[i].id, list[i].kind, list[i].text);
  Modal_enter();
  Send_message(dlg, HM_INITDIALOG, 0, param);
  // A dialog ended during its initialisation runs no loop, and a script queued for it stays in the
  // queue.
  if (Dialog_open(dlg)) {
    if (peer && peer->run_dialog && !Has_script(SCRIPT_DIALOG, resource))
      peer->run_dialog(dlg, resource);
    else Run_script(dlg, resource);
  }
  auto it = dialogs.find(dlg);
  // The record is looked up again after the loop; if the window went away meanwhile, the answer is
  // 0.
  int result = it == dialogs.end() ? 0 : it->second.result;
  // Erased before the window is destroyed, so from here on End_dialog and Dialog_running no longer
  // treat it as a dialog.
  dialogs.erase(dlg);
  Window_destroy(dlg);
  Modal_leave();
  return result;
}

// Only records the answer; the running loop leaves when it next checks. A further call before that
// replaces the result.
bool End_dialog(host_wnd dlg, int result) {
  auto it = dialogs.find(dlg);
  if (it == dialogs.end()) return false;
  it->second.ended = true;
  it->second.result = result;
  return true;
}

bool Dialog_running(host_wnd dlg) { return Dialog_open(dlg); }

int Control_kind(host_wnd parent, int id) {
  control_rec* c = Find(parent, id);
  return c ? c->kind : -1;
}

void Ui_next_box_icon(unsigned icon) { box_icon = icon; }
unsigned Ui_box_icon() { return box_icon; }

int Dialog_resource(host_wnd dlg) {
  auto it = dialogs.find(dlg);
  return it == dialogs.end() ? 0 : it->second.resource;
}

int Ui_message_box(host_wnd owner, const char* caption, const char* text, unsigned answers,
                   int default_answer) {
  Modal_enter();
  int answer = default_answer;
  if (peer && peer->message_box && !Has_script(SCRIPT_BOX, 0)) {
    answer = peer->message_box(owner, caption, text, answers, default_answer);
  } else {
    Pump_messages();
    ui_script s{};
    if (Take_script(SCRIPT_BOX, 0, &s)) {
      // answers holds bit n for answer n: with 0x06, answers 1 and 2 are accepted, while 3 (0x08)
      // is not and the default stays. The range test comes first to keep the shift valid.
      if (s.answer >= 1 && s.answer <= 7 && (answers & (1u << s.answer))) answer = s.answer;
      else Pc_printf("box: answer %d is not one of its buttons; default kept\n", s.answer);
    }
  }
  // Cleared only after the box has been answered, so a peer can read the icon through Ui_box_icon
  // while showing it.
  box_icon = 0;
  Modal_leave();
  return answer;
}

bool Ui_open_file(open_file_request* r) {
  // Two bytes is the least that can hold the double zero of an empty explorer answer.
  if (!r || !r->file || r->file_size < 2) return false;
  Modal_enter();
  bool ok = false;
  if (peer && peer->open_file && !Has_script(SCRIPT_FILE, 0)) {
    ok = peer->open_file(r);
  } else {
    Pump_messages();
    ui_script s{};
    if (!Take_script(SCRIPT_FILE, 0, &s)) No_answer("FILE");
    else ok = Fill_open_answer(r, s.files);
  }
  if (!ok) Clear_file(r);
  Modal_leave();
  return ok;
}

bool Ui_choose_colour(host_wnd owner, uint32_t* rgb) {
  return Ui_choose_colour_titled(owner, rgb, nullptr, nullptr);
}

// A scripted answer replaces only rgb, cut to its low 24 bits; title and custom matter to the peer
// alone. Without an answer this path leaves rgb as it was.
bool Ui_choose_colour_titled(host_wnd owner, uint32_t* rgb, const char* title, uint32_t* custom) {
  Modal_enter();
  bool ok = false;
  if (peer && peer->choose_colour && !Has_script(SCRIPT_COLOR, 0)) {
    ok = peer->choose_colour(owner, rgb, title, custom);
  } else {
    Pump_messages();
    ui_script s{};
    if (!Take_script(SCRIPT_COLOR, 0, &s)) No_answer("COLOR");
    else {
      *rgb = s.rgb & 0xFFFFFFu;
      ok = true;
    }
  }
  Modal_leave();
  return ok;
}

// A scripted answer replaces the whole choice; without one, f keeps its values.
bool Ui_choose_font(host_wnd owner, font_choice* f) {
  Modal_enter();
  bool ok = false;
  if (peer && peer->choose_font && !Has_script(SCRIPT_FONT, 0)) {
    ok = peer->choose_font(owner, f);
  } else {
    Pump_messages();
    ui_script s{};
    if (!Take_script(SCRIPT_FONT, 0, &s)) No_answer("FONT");
    else {
      *f = s.font;
      ok = true;
    }
  }
  Modal_leave();
  return ok;
}

bool Ui_print_dialog(host_wnd owner, print_choice* p) {
  Modal_enter();
  bool ok = false;
  if (peer && peer->print_dialog && !Has_script(SCRIPT_PRINT, 0)) {
    ok = peer->print_dialog(owner, p);
  } else {
    Pump_messages();
    ui_script s{};
    if (!Take_script(SCRIPT_PRINT, 0, &s)) No_answer("PRINT");
    else {
      *p = s.print;
      ok = true;
    }
  }
  Modal_leave();
  return ok;
}

void Ui_script_queue(const ui_script& s) { scripts.push_back(s); }
int Ui_script_count() { return static_cast<int>(scripts.size()); }
void Ui_script_reset() { scripts.clear(); }
// Keeps the pointer and makes no copy, so the structure must stay alive for as long as it is set.
void Ui_set_peer(const ui_peer* p) { peer = p; }

// Drops everything kept for the window. This can happen while a dialog loop is running, which is
// why the loops look their record up again instead of holding on to it.
void Controls_window_gone(host_wnd wnd) {
  controls.erase(wnd);
  dialogs.erase(wnd);
  focused.erase(wnd);
}

// Queued scripts and the peer survive this; Ui_script_reset and Ui_set_peer deal with those.
void Controls_reset() {
  controls.clear();
  dialogs.clear();
  focused.clear();
}

void Control_note_focus(host_wnd parent, int id) {
  // Noted only for an existing window, so that no entry is added after Controls_window_gone has
  // cleared it. The id is not checked against the window's controls.
  if (Window_exists(parent)) focused[parent] = id;
}

int Control_focus(host_wnd parent) {
  const auto it = focused.find(parent);
  return it == focused.end() ? 0 : it->second;
}
