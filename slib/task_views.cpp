// Text lines of the task views: the task stack with the pending queue, and the
// task table with run and wait times.
#include <cstdio>

#include "platform/clock.h"
#include "slib/ktimer.h"
#include "slib/msgbuf.h"
#include "slib/tasks.h"

namespace {

// Appends one line; false when it does not fit (nothing is then written).
bool Append(char* text, size_t size, size_t* used, const char* line, int n) {
  // The extra 1 is room for the terminator: with size 10 and *used 4, a line of 5 characters just
  // fits and one of 6 is refused. A negative n is snprintf's error result.
  if (n < 0 || *used + static_cast<size_t>(n) + 1 > size) return false;
  // The loop copies the terminator at line[n] too, but *used grows by n alone, so the next line
  // overwrites it and the text stays terminated after each append.
  for (int i = 0; i <= n; ++i) text[*used + static_cast<size_t>(i)] = line[i];
  *used += static_cast<size_t>(n);
  return true;
}

}  // namespace

// The row is checked before msg, so the master's stack entry, which carries a null msg, shows as
// MASTER_TASK and not as a bad pointer.
void Format_task_entry(char* text, int row, const msg_buf* msg) {
  if (row == MASTER_TASK) {
    snprintf(text, TASK_ENTRY_TEXT, "MASTER_TASK");
  } else if (row < 0 || row >= NUM_TASK_ROWS) {
    snprintf(text, TASK_ENTRY_TEXT, "**BAD_TASK**");
  } else if (!msg) {
    snprintf(text, TASK_ENTRY_TEXT, "*BAD_MSG_PTR*");
  } else {
    switch (msg->kind) {
      case MSG_DATA:
        snprintf(text, TASK_ENTRY_TEXT, "TSK%05d,L%03d", Fc_wire(msg->fc), msg->len);
        break;
      case MSG_ALARM: snprintf(text, TASK_ENTRY_TEXT, "ALM%05d,L%03d", msg->alarm, msg->len); break;
      case MSG_TIMER:
        snprintf(text, TASK_ENTRY_TEXT, "TMR%02d(%0.1f)", msg->timer,
                 Timer_current_period(msg->timer) * 0.1);
        break;
      case MSG_KEY: {
        int key = msg->word2 & 0xFF;
        // Control codes and values above 127 print as a dot, so a key such as 10 cannot split the
        // line.
        snprintf(text, TASK_ENTRY_TEXT, "KEYBOARD(%c)", key < 32 || key > 127 ? '.' : key);
        break;
      }
      case MSG_INIT: snprintf(text, TASK_ENTRY_TEXT, "INITIALIZE"); break;
      default: snprintf(text, TASK_ENTRY_TEXT, "?????????????"); break;
    }
  }
}

namespace {

// Lines of the entries of one list (kind 'S' stack, 'Q' queue) from slot first
// on, while *lines stays under count; false when text is full.
bool Print_entries(char kind, const task_entry* list, int len, int first, int count, uint32_t now,
                   char* text, size_t size, size_t* used, int* lines) {
  char entry[TASK_ENTRY_TEXT], line[96];
  // Slots count from 1 and the arrays from 0. *lines carries on from the caller's value, so the
  // stack and the queue share one count.
  for (int slot = first < 1 ? 1 : first; slot <= len && *lines < count; ++slot) {
    const task_entry& e = list[slot - 1];
    Format_task_entry(entry, e.row, e.msg);
    // The tag has no terminator; the precision in %-4.4s stops the read after 4 characters. The
    // unsigned now - tick stays right when the ms counter wraps.
    int n = snprintf(line, sizeof line, "%c%03d: %-4.4s%9u%7.3f %-13.13s\n", kind, slot,
                     task_table[e.row].tag, e.seq, (now - e.tick) / 1000.0, entry);
    if (!Append(text, size, used, line, n)) return false;
    ++*lines;
  }
  return true;
}

}  // namespace

int Print_task_stack(char* text, size_t size, int first_stack_slot, int first_queue_slot,
                     int count) {
  if (!text || size == 0) return 0;
  text[0] = '\0';
  size_t used = 0;
  int lines = 0;
  uint32_t now = Tick_count_ms();
  // The queue follows only if the stack lines fitted: with count 10 and 3 stack lines, up to 7
  // queue lines are added.
  if (Print_entries('S', tasking.task_stack, tasking.task_stack_len, first_stack_slot, count, now,
                    text, size, &used, &lines))
    Print_entries('Q', tasking.task_queue, tasking.task_queue_len, first_queue_slot, count, now,
                  text, size, &used, &lines);
  return lines;
}

int Print_task_list(char* text, size_t size, int first_row, int count) {
  if (!text || size == 0) return 0;
  text[0] = '\0';
  size_t used = 0;
  int lines = 0;
  char line[96];
  for (int row = first_row < 1 ? 0 : first_row - 1; row < NUM_TASK_ROWS && lines < count; ++row) {
    char state = ' ', queued = ' ';
    // Slot 0 is the running task and gives E; deeper slots give S. Once E is set, a second entry
    // of the same row further down cannot turn it back to S.
    for (int i = 0; i < tasking.task_stack_len; ++i)
      if (tasking.task_stack[i].row == row && state != 'E') state = i == 0 ? 'E' : 'S';
    for (int i = 0; i < tasking.task_queue_len; ++i)
      if (tasking.task_queue[i].row == row) queued = 'Q';
    const task_def& t = task_table[row];
    int n = snprintf(line, sizeof line, "%c%c%02d: %-4.4s%11.3f%9.3f %-3.3s %2d %2d\n", state,
                     queued, row + 1, t.tag, tasking.run_time[row] / 1000.0,
                     tasking.wait_time[row] / 1000.0, t.remote ? "Yes" : "No", t.pclass, t.order);
    if (!Append(text, size, &used, line, n)) return lines;
    ++lines;
  }
  return lines;
}
