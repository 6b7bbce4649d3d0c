// The receiving side of a run command (Receive_run_reply): the echo starts
// the state, the outputs must come in order, the end marker ends it. In the
// remote-window role READHIST pages go into this window's history store.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "Database/engine/hist_link.h"
#include "flash/flash_files.h"
#include "flash/hist_files.h"
#include "links/dbif_task.h"
#include "links/run_cmd.h"
#include "platform/log.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/router.h"
#include "slib/tasks.h"
#include "slib/util.h"

// Follows one run command at a time through the shared run_cmd_buf. An echo from the unit at
// this_QX_addr resets it and sets the command word, each output must then carry the expected
// transaction, and the end marker, a sequence error or a bad page clears it. An empty word is the
// idle state, so whatever arrives after a reset is dropped until the next echo.
run_cmd_state run_cmd_buf;

namespace {

int Received_outputs() { return run_cmd_buf.expect; }

void Store_page(const msg_buf* m) {
  // The first output takes the starting page from the echoed text; the cursor was left just behind
  // the command word.
  if (run_cmd_buf.expect == 0) {
    char* c = run_cmd_buf.cursor;
    const char* w = Tok_word(&c);
    run_cmd_buf.cursor = c;
    run_cmd_buf.first_page = w ? atoi(w) : 0;
  }
  int32_t page = run_cmd_buf.first_page + m->trans;
  // Mirrors the sender's jump from 600 to 2001: a start of 599 and transaction 2 give 601, and 601
  // + 1400 is 2001. A start inside the archive needs no shift.
  if (page > RAM_HIST_PAGES && run_cmd_buf.first_page <= RAM_HIST_PAGES) page += 1400;
  const bool ram = page >= 1 && page <= RAM_HIST_PAGES;
  const bool arc =
      page >= ARC_FIRST_PAGE && page < ARC_FIRST_PAGE + hist_files_state.hist_archive_pages;
  // A short message is refused too, because the copies below take a full page. The reset makes the
  // remaining outputs of this READHIST be ignored.
  if ((!ram && !arc) || m->len < RUN_TEXT_MAX) {
    Log_printf("READHIST page %d not stored (outside the history or short)\n", page);
    Run_reply_reset();
    return;
  }
  if (ram) {
    if (uint8_t* p = hist_link.ram_page ? hist_link.ram_page(page) : nullptr)
      memcpy(p, m->body, RUN_TEXT_MAX);
  } else {
    Arcpage_put(m->body, page);
    File_close_handle(&hist_files_state.arcdata_handle);
    File_close_handle(&hist_files_state.archead_handle);
  }
  if (MonJXLoad) Log_printf("Received History Page %d\n", page);
  Dbif_retry_timer(DL_SILENCE);
}

}  // namespace

void Run_reply_reset() {
  memset(&run_cmd_buf, 0, sizeof run_cmd_buf);
  // The word must point at the zeroed text: callers test word[0] after a reset to see that no
  // command is under way.
  run_cmd_buf.word = run_cmd_buf.text;
  run_cmd_buf.cursor = run_cmd_buf.text;
}

void Receive_run_reply(const msg_buf* m) {
  const int len = m->len <= MSG_BODY_SIZE ? m->len : MSG_BODY_SIZE;
  // Only the unit this program talks to answers its commands.
  if (m->sndr >> 8 != this_QX_addr) return;
  if (m->trans == RUN_ECHO) {
    Run_reply_reset();
    run_cmd_buf.from = m->sndr;
    // The text has one byte more than RUN_TEXT_MAX, so a full-length echo still gets its NUL.
    memcpy(run_cmd_buf.text, m->body, static_cast<size_t>(len < RUN_TEXT_MAX ? len : RUN_TEXT_MAX));
    run_cmd_buf.text[RUN_TEXT_MAX] = 0;
    char* c = run_cmd_buf.text;
    run_cmd_buf.word = Tok_word(&c);
    run_cmd_buf.cursor = c;
    for (char* w = run_cmd_buf.word; *w; ++w)
      *w = static_cast<char>(toupper(static_cast<unsigned char>(*w)));
    run_cmd_buf.expect = 0;
    return;
  }
  // The word is null until the first reset, hence the test before it is read.
  if (!run_cmd_buf.word || !run_cmd_buf.word[0] || m->sndr != run_cmd_buf.from) return;
  if (m->trans == RUN_END) {
    if (len > 0) Log_printf("%.*s", len, reinterpret_cast<const char*>(m->body));
    else if (MonJXLoad)
      Log_printf("%s is done; received %d msg(s)\n", run_cmd_buf.word, Received_outputs());
    Run_reply_reset();
    return;
  }
  if (m->trans != run_cmd_buf.expect) {
    Log_printf("RUNQX SEQ ERROR (got trans %d, expected trans %d)\n", m->trans, run_cmd_buf.expect);
    Run_reply_reset();
    return;
  }
  if (!strcmp(run_cmd_buf.word, "READHIST")) {
    // A unit only counts the pages so that the sequence check holds; it doesn't store them.
    if (!Is_role_unit()) {
      // Store_page may reset the state. Going on would then count expect up to 1 in a cleared
      // state, so an empty word ends the handling here.
      Store_page(m);
      if (!run_cmd_buf.word[0]) return;
    }
  } else if (!strcmp(run_cmd_buf.word, "TEST")) {
    Log_printf("%.*s", len, reinterpret_cast<const char*>(m->body));
    Dbif_retry_timer(DL_SILENCE);
  }
  run_cmd_buf.expect++;
}
