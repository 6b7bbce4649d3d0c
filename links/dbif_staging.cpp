// A staged download into the unit (see dbif_staging.h).
#include "links/dbif_staging.h"

#include <cstdio>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/engine/sram.h"
#include "Database/image/db_files.h"
#include "Database/image/db_image.h"
#include "Database/image/db_stream.h"
#include "flash/flash_files.h"
#include "links/dbif_task.h"
#include "platform/log.h"
#include "slib/files.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/util.h"

namespace {

// Collects a download in memory block by block, proves that it decodes, and only then writes it to
// the staging file. A request sets the load information and restarts the count, the blocks fill
// dbtmp in order, and a block shorter than 528 bytes ends the stream. dbif_stage_count holds the
// blocks taken so far, and staged_slot remembers which connection may end the staging. The
// functions return true once they have routed the message onward, and the caller must then leave
// it alone.
constexpr int BLOCK_SIZE = 528;
constexpr int STAGE_BLOCKS = 250;
constexpr int REQUEST_SIZE = 40, NAME_SIZE = 9, DESC_SIZE = 31;

uint8_t dbtmp[STAGE_BLOCKS * BLOCK_SIZE];
int staged_slot = 0;  // the slot whose staging completed (its 837 was sent), 0 none

// An answer 839 with text to the sender's task 200.
void Staging_error(msg_buf* m, const char* text) {
  Log_printf("%s\n", text);
  const uint16_t to = Task_addr(m->sndr / 256, DBIF_TASK_ID);
  // The receiver was worked out first, because this line overwrites the sender it comes from.
  m->sndr = m->rcvr;
  m->rcvr = to;
  m->fc = FC_STAGING_ERROR;
  m->cmdret = CMD_WRITE_NOREPLY;
  Str_copy_cut(reinterpret_cast<char*>(m->body), MSG_BODY_SIZE, text);
  m->len = static_cast<uint16_t>(strlen(text) + 1);
  Route_message(m);
}

// The staging file (latest.lqx, or the name it is kept aside as): the
// description with its NUL, then the staged stream.
const char* Write_staged(int total, const char* path = flash_files_state.staged_fname) {
  replace_file rf;
  // The errors returned here are formats whose %s the caller fills with the file name; null means
  // success.
  if (Replace_open(&rf, path) < 0) return "Error: Could not create Velkor STAGING file %s";
  char desc[DESC_SIZE];
  memcpy(desc, Sram_text(SRAM_LDFDESC, DESC_SIZE), DESC_SIZE);
  desc[DESC_SIZE - 1] = 0;
  Replace_write(&rf, desc, static_cast<int>(strlen(desc) + 1));
  Replace_write(&rf, dbtmp, total);
  // Write errors are gathered in rf.failed and tested once, before the commit can replace the
  // file.
  if (rf.failed) {
    Replace_abandon(&rf);
    return "Error: Could not copy DRAM blocks to Velkor STAGING file %s";
  }
  if (!Replace_commit(&rf)) return "Error: Could not copy DRAM blocks to Velkor STAGING file %s";
  return nullptr;
}

const char* File_name() {
  const char* slash = strrchr(flash_files_state.staged_fname, '/');
  return slash ? slash + 1 : flash_files_state.staged_fname;
}

// The staged bytes decode as one whole stream to its end marker: STREAM_END,
// else the fault (DB_LDFMT for a stream cut short, flipped or not one).
int Check_staged(int total) {
  // Static, so it is shared by all calls; each call prepares it afresh.
  static db_stream check;
  int r = Db_prepare_to_check(&check, BLOCK_SIZE);
  for (int at = 0; r == DB_AOK;) {
    // A total of 1100 is fed as 528, 528 and 44 bytes, then as 0 if the decoder still wants more.
    const int n = total - at < BLOCK_SIZE ? total - at : BLOCK_SIZE;
    memcpy(Db_stream_block(&check), dbtmp + at, static_cast<size_t>(n));
    at += n;
    r = Db_load(&check, n);
    // An empty block that still leaves the decoder waiting means the end marker is missing;
    // without this the loop would not end.
    if (r == STREAM_BLOCK && n == 0) r = DB_LDFMT;
  }
  return r;
}

// A staged stream that will not load is refused when its last block
// arrives, not at the restart: one line, and the bytes kept aside.
const char* Refuse_staged(int total, int r) {
  // Static because the caller uses the text after the return; the next refusal overwrites it.
  static char text[96];
  // Four bytes more than the name's own buffer, just enough for ".bad".
  char bad[sizeof flash_files_state.staged_fname + 4];
  snprintf(bad, sizeof bad, "%s.bad", flash_files_state.staged_fname);
  const char* slash = strrchr(bad, '/');
  const bool kept = Write_staged(total, bad) == nullptr;
  snprintf(text, sizeof text, "Error: Velkor STAGING stream will not load (err=%d)%s%.24s", r,
           kept ? "; kept as " : "", kept ? (slash ? slash + 1 : bad) : "");
  return text;
}

}  // namespace

bool Dbif_stage_request(msg_buf* m) {
  if (MonJXLoad) Log_printf("DB Load request received from addr %d\n", m->sndr >> 8);
  // Zeroed first, so a request shorter than 40 bytes leaves the rest of the name and description
  // empty.
  uint8_t req[REQUEST_SIZE] = {};
  memcpy(req, m->body, m->len < REQUEST_SIZE ? m->len : REQUEST_SIZE);
  char name[NAME_SIZE], desc[DESC_SIZE];
  memcpy(name, req, NAME_SIZE);
  memcpy(desc, req + NAME_SIZE, DESC_SIZE);
  name[NAME_SIZE - 1] = desc[DESC_SIZE - 1] = 0;
  Db_set_load_info(name, desc);
  dbif_state.dbif_stage_count = 0;
  // A new request withdraws an earlier completed staging, so Dbif_stage_end_refused turns down its
  // end.
  staged_slot = 0;
  m->fc = FC_DB_LOAD_REPLY;
  const uint16_t to = Task_addr(m->sndr / 256, DBIF_TASK_ID);
  m->sndr = m->rcvr;
  m->rcvr = to;
  Route_message(m);
  return true;
}

bool Dbif_stage_block(msg_buf* m, int slot) {
  const int t = m->trans;
  const int len = m->len <= BLOCK_SIZE ? m->len : BLOCK_SIZE;
  char text[96];
  // Tested before the copy, since block 251 would land past the end of dbtmp.
  if (t == dbif_state.dbif_stage_count + 1 && dbif_state.dbif_stage_count >= STAGE_BLOCKS) {
    snprintf(text, sizeof text, "Error: Velkor STAGING buffer full during block %d", t);
    dbif_state.dbif_stage_count = 0;
    Staging_error(m, text);
    return true;
  }
  if (t == dbif_state.dbif_stage_count + 1) {
    if (t == 1) staged_slot = 0;
    memcpy(dbtmp + dbif_state.dbif_stage_count * BLOCK_SIZE, m->body, static_cast<size_t>(len));
    if (MonJXLoad)
      Log_printf("Staged %s block (%2d); len=%d\n", len == BLOCK_SIZE ? "next " : "final", t, len);
    // A full block means more will follow, so a stream of exactly 1056 bytes needs an empty third
    // block to finish.
    if (len == BLOCK_SIZE) {
      dbif_state.dbif_stage_count = t;
      return false;
    }
    const int total = len + dbif_state.dbif_stage_count * BLOCK_SIZE;
    // Cleared before the checks, so success and failure both leave the next staging to start at
    // block 1.
    dbif_state.dbif_stage_count = 0;
    // Checked before Write_staged, so a stream that does not decode cannot replace the staging
    // file.
    if (const int r = Check_staged(total); r != STREAM_END) {
      Staging_error(m, Refuse_staged(total, r));
      return true;
    }
    if (const char* fmt = Write_staged(total)) {
      snprintf(text, sizeof text, fmt, File_name());
      Staging_error(m, text);
      return true;
    }
    // Set only once the file is written; before that an end from this slot is refused.
    staged_slot = slot;
    Send_to_sessions(FC_STAGING_DONE, nullptr, static_cast<uint16_t>(slot), DBIF_TASK_ID,
                     DBIF_TASK_ID);
    return false;
  }
  if (dbif_state.dbif_stage_count == 0) return false;  // not staging: ignored
  if (t == dbif_state.dbif_stage_count) {
    Log_printf("Ignore retry:block (%2d); len=%d\n", t, len);
    return false;
  }
  snprintf(text, sizeof text, "Error: Velkor received STAGING block %d, expecting block %d", t,
           dbif_state.dbif_stage_count + 1);
  // Cleared only after the text is made, which needs the count to name the expected block.
  dbif_state.dbif_stage_count = 0;
  Staging_error(m, text);
  return true;
}

bool Dbif_stage_end_refused(msg_buf* m, int slot) {
  // Slot 0 means none, so it is refused even while staged_slot is 0 too.
  if (slot && slot == staged_slot) return false;
  Staging_error(m, "Error: no completed STAGING from this connection");
  return true;
}

void Dbif_stage_end(int slot) {
  dbif_state.dbif_stage_count = 0;
  // One completed staging can be ended only once: a second end finds 0 here and is refused.
  staged_slot = 0;
  Db_mark_staged();
  Send_to_sessions(FC_STAGING_ERROR, nullptr, static_cast<uint16_t>(slot), DBIF_TASK_ID,
                   DBIF_TASK_ID);
}
