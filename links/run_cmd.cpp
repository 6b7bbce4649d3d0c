// The unit's side of a run command (see run_cmd.h): the echo, READHIST and
// the hand-over to the TEST tools.
#include "links/run_cmd.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Database/engine/hist_link.h"
#include "flash/hist_files.h"
#include "links/dbif_access.h"
#include "links/dbif_task.h"
#include "platform/log.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/util.h"

namespace {

// Answers a run command by turning the request buffer into the end marker and sending the echo and
// the outputs as messages of their own. The text is copied out of the request first, because Echo
// clears its length and End_text overwrites its body. READHIST is worked here page by page, TEST
// goes on to Run_test_command, and another word leaves an error text in the end marker.
// Run_refused takes the same echo path but runs nothing.
void Upper(char* w) {
  for (; *w; ++w) *w = static_cast<char>(toupper(static_cast<unsigned char>(*w)));
}

// The end marker's text (length with its NUL).
void End_text(msg_buf* end, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void End_text(msg_buf* end, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  const int n = vsnprintf(reinterpret_cast<char*>(end->body), MSG_BODY_SIZE, fmt, ap);
  va_end(ap);
  // vsnprintf returns the length the full text would need, so a cut text counts as the whole body
  // and a formatting error as an empty one.
  end->len = static_cast<uint16_t>(n < 0 ? 0 : n >= MSG_BODY_SIZE ? MSG_BODY_SIZE : n + 1);
}

// A decimal word; 0 for an empty or bad one.
int32_t Number(const char* w) {
  if (!w || !w[0]) return 0;
  char* e = nullptr;
  const long v = strtol(w, &e, 10);
  // Trailing characters spoil the whole word: "12x" gives 0, not 12. Readhist relies on this,
  // since 0 is neither a valid page nor a valid count.
  if (*e || v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int32_t>(v);
}

// With 500 archive pages this is 2500. With none it is 2000, below ARC_FIRST_PAGE, so no archive
// page passes the checks in Readhist.
int32_t Last_page() { return ARC_FIRST_PAGE - 1 + hist_files_state.hist_archive_pages; }

void Readhist(char** cursor, const run_target& t) {
  const int32_t start = Number(Tok_word(cursor));
  if (start < 1 || (start > RAM_HIST_PAGES && start < ARC_FIRST_PAGE) || start > Last_page()) {
    End_text(t.end, "ERROR: Invalid READHIST starting page number: %d\n", start);
    return;
  }
  const char* w = Tok_word(cursor);
  // A missing count means one page, while a malformed one becomes 0 and is refused below.
  const int32_t count = w[0] ? Number(w) : 1;
  if (count < 1 || count > READHIST_MAX_PAGES) {
    End_text(t.end, "ERROR: Invalid READHIST page count (must be 1-100): %d\n", count);
    return;
  }
  int32_t page = start;
  for (int i = 0; i < count; ++i, ++page) {
    // The numbering jumps from RAM to archive while the transactions run on: start 599 with count
    // 4 sends pages 599, 600, 2001 and 2002 as transactions 0 to 3. Store_page on the receiving
    // side makes the same jump and must stay in step.
    if (page == RAM_HIST_PAGES + 1) page = ARC_FIRST_PAGE;
    if (page > Last_page()) break;
    msg_buf* m = nullptr;
    if (!Build_hist_reply(&m, static_cast<uint8_t>(i), t.sndr, t.rcvr, t.link)) return;
    uint8_t* ram =
        page <= RAM_HIST_PAGES && hist_link.ram_page ? hist_link.ram_page(page) : nullptr;
    // A page that can't be read is still sent, filled with 0xFF. Leaving it out would break the
    // transaction sequence, and the receiver drops the rest of the command at a gap.
    if (page <= RAM_HIST_PAGES) {
      if (ram) memcpy(m->body, ram, RUN_TEXT_MAX);
      else memset(m->body, 0xFF, RUN_TEXT_MAX);
    } else if (Arcpage_get(m->body, page) != RUN_TEXT_MAX) {
      memset(m->body, 0xFF, RUN_TEXT_MAX);
    }
    m->len = RUN_TEXT_MAX;
    if (MonJXLoad) Log_printf("Sending READHIST trans %d (page %d)\n", i, page);
    Route_message(m);
  }
  Dbif_retry_timer(DL_SILENCE);
}

}  // namespace

bool Build_hist_reply(msg_buf** out, uint8_t trans, uint16_t sndr, uint16_t rcvr, int link) {
  msg_buf* m = Take_buffer_waiting(1);
  *out = m;
  if (!m) return false;
  Msg_data_header(m, FC_RUN_REPLY, sndr, rcvr, trans, Msg_flags(link, 1));
  return true;
}

namespace {

// The command's text (at most RUN_TEXT_MAX - 1 characters) into text; its
// length.
int Command_text(const msg_buf* m, char* text) {
  // The text ends at its NUL or at the body's end, whichever comes first.
  const int len = m->len < RUN_TEXT_MAX ? m->len : RUN_TEXT_MAX - 1;
  char raw[RUN_TEXT_MAX + 1];
  memcpy(raw, m->body, static_cast<size_t>(len));
  raw[len] = 0;
  return Str_copy_mb(text, raw, RUN_TEXT_MAX - 1);
}

// The request becomes the end marker; the echo of its text goes first.
bool Echo(msg_buf* m, const char* text, int n, run_target* t) {
  *t = run_target{m, m->rcvr, m->sndr, Msg_link(m)};
  // The length is cleared so that a command without an error or result text ends in an empty
  // marker.
  m->fc = FC_RUN_REPLY;
  m->cmdret = CMD_WRITE_NOREPLY;
  m->trans = RUN_END;
  m->len = 0;
  msg_buf* echo = nullptr;
  if (!Build_hist_reply(&echo, RUN_ECHO, t->sndr, t->rcvr, t->link)) return false;
  memcpy(echo->body, text, static_cast<size_t>(n) + 1);
  echo->len = static_cast<uint16_t>(n + 1);
  Route_message(echo);
  return true;
}

}  // namespace

void Run_refused(msg_buf* m, const char* why) {
  char text[RUN_TEXT_MAX + 1];
  const int n = Command_text(m, text);
  run_target t{};
  if (Echo(m, text, n, &t)) End_text(m, "%s\n", why);
}

void Run_command(msg_buf* m, int level) {
  char text[RUN_TEXT_MAX + 1];
  const int n = Command_text(m, text);
  char words[RUN_TEXT_MAX + 1];
  // Words are taken from a second copy, so that Upper doesn't change the text the echo sends back.
  memcpy(words, text, static_cast<size_t>(n) + 1);
  char* cursor = words;
  char* word = Tok_word(&cursor);
  Upper(word);
  const bool test = strcmp(word, "TEST") == 0;
  // Logged before Echo, while m still holds the request's function code, length and transaction.
  if (test && level != 0) Dbif_log_refusal(m, "level 0 needed for TEST");
  run_target t{};
  if (!Echo(m, text, n, &t)) return;
  if (strcmp(word, "READHIST") == 0) {
    Readhist(&cursor, t);
  } else if (test) {
    if (level != 0) {
      End_text(m, "TEST: refused (level 0 needed)\n");
      return;
    }
    run_args args{};
    Run_test_command(&cursor, &args, t);
    Dbif_retry_timer(DL_SILENCE);
  } else {
    End_text(m, "%s: Bad RUNQX command\n", word);
  }
}
