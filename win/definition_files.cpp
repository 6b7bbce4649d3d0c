// The definition files of the remote window (see lcd_window.h): the files
// chosen go to the unit one at a time, the last chosen first, each further
// one a pause after the previous transfer ended.
#include <cstdio>
#include <cstring>
#include <string>

#include "Mmi/mmi_ids.h"
#include "Mmi/text/phrase_format.h"
#include "platform/log.h"
#include "platform/ui_dialog.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"
#include "win/lcd_window.h"
#include "win/startup.h"

namespace {

constexpr int DEF_QUEUE = 100;
constexpr int DEF_PATH = 260;  // characters of a path with its terminator
constexpr uint32_t DEF_PAUSE_MS = 5000;
constexpr uintptr_t DEF_TIMER_ID = 1;
constexpr int BUFFER_TICKS = 100;  // the most a request waits for a buffer

char def_queue[DEF_QUEUE][DEF_PATH];
// The path waiting for its pause to end, and the window whose timer times it.
char def_next[DEF_PATH];
host_wnd def_wnd = 0;

// A request to this window's own file-command client to copy the file to
// the unit (step 3 of a write); dropped with a line when no buffer comes.
void Send_definition_file(const char* path) {
  msg_buf* m = nullptr;
  for (int waited = 0; !Get_buffer(POOL_TASK, &m); waited++) {
    if (waited >= BUFFER_TICKS || Quit_requested()) {
      Pc_printf("Unable to get buffer\n");
      return;
    }
    Wait_ticks(1);
  }
  const size_t n = strnlen(path, DEF_PATH - 1);
  const uint16_t own = Task_addr(this_unit_addr, DBIF_TASK_ID);
  Msg_data_header(m, FILECMD_FROM_Velkor, own, own, 0, Msg_flags(this_QX_connport, 1));
  m->cmdret = CMD_WRITE;
  m->body[0] = 3;
  m->body[1] = m->body[2] = m->body[3] = 0;
  memcpy(m->body + 4, path, n);
  m->body[4 + n] = 0;
  m->len = static_cast<uint16_t>(4 + n + 1);
  Route_message(m);
}

intptr_t Def_pause_proc(host_wnd wnd, uint32_t msg, uintptr_t wparam, intptr_t) {
  if (msg != HM_TIMER || wparam != DEF_TIMER_ID) return 0;
  Kill_timer(wnd, DEF_TIMER_ID);
  char path[DEF_PATH];
  memcpy(path, def_next, sizeof path);
  def_next[0] = '\0';
  if (path[0]) Send_definition_file(path);
  return 0;
}

// Queues a path; false (with a line) when it does not fit a slot.
bool Queue_path(int slot, const std::string& dir, const char* sep, const std::string& name) {
  const std::string path = dir + sep + name;
  if (path.size() >= DEF_PATH) {
    Pc_printf("File name too long, not sent: %s\n", path.c_str());
    return false;
  }
  memcpy(def_queue[slot], path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

void Choose_definition_files(host_wnd owner) {
  // A new choice replaces whatever of the last one is still to go.
  memset(def_queue, 0, sizeof def_queue);
  def_next[0] = '\0';
  if (Window_exists(def_wnd)) Kill_timer(def_wnd, DEF_TIMER_ID);
  char file[OPEN_FILE_OLD_MAX] = "";
  char title[256];
  Phrase_format(title, sizeof title, Get_phrase(MPH_Choose_file_ETC),
                static_cast<int>(this_QX_addr));
  static const char filter[] =
      "Definition files\0*.emf;*.edf;*.udf;*.lst\0Logos\0logo.lgo\0Text Update files\0tx*.upd\0"
      "Text files\0*.txt\0All\0*.*\0";
  open_file_request r{owner, title, filter, 1, szDbPath, file, sizeof file, true, false, true};
  if (!Ui_open_file(&r)) return;
  const char* blank = strchr(file, ' ');
  if (!blank) {
    if (strlen(file) >= DEF_PATH) {
      Pc_printf("File name too long, not sent: %s\n", file);
      return;
    }
    Pc_printf("single file selected: %s\n", file);
    Send_definition_file(file);
    return;
  }
  // Several files: the directory, then the names.
  const std::string dir(file, static_cast<size_t>(blank - file));
  const char* sep = !dir.empty() && dir.back() == '/' ? "" : "/";
  int count = 0;
  for (const char* p = blank; *p && count < DEF_QUEUE;) {
    while (*p == ' ') p++;
    const char* e = p;
    while (*e && *e != ' ') e++;
    if (e > p && Queue_path(count, dir, sep, std::string(p, static_cast<size_t>(e - p)))) count++;
    p = e;
  }
  if (count == 0) return;
  char first[DEF_PATH];
  memcpy(first, def_queue[count - 1], DEF_PATH);
  def_queue[count - 1][0] = '\0';
  Pc_printf("multi files selected: %s\n", first);
  Send_definition_file(first);
}

void Send_file_request() {
  if (def_next[0]) return;  // one is waiting already; the rest follow it
  for (char* path : def_queue) {
    if (!path[0]) continue;
    // The unit needs a pause between two transfers; the loop runs meanwhile.
    memcpy(def_next, path, DEF_PATH);
    path[0] = '\0';
    if (!Window_exists(def_wnd)) def_wnd = Window_create(Def_pause_proc);
    if (!def_wnd || !Set_timer(def_wnd, DEF_TIMER_ID, DEF_PAUSE_MS)) {
      // No timer: better at once than never.
      char now[DEF_PATH];
      memcpy(now, def_next, sizeof now);
      def_next[0] = '\0';
      Send_definition_file(now);
    }
    return;
  }
}
