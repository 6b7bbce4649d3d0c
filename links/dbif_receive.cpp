// The remote window's receivers of upload and parameter-list blocks (see
// dbif_receive.h).
#include "links/dbif_receive.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/db.h"
#include "Database/engine/db_runtime.h"
#include "Database/engine/dim_sizes.h"
#include "Database/hooks/hooks.h"
#include "Database/image/db_startup.h"
#include "Database/image/db_stream.h"
#include "Database/pnums.h"
#include "Mmi/edit/edit_state.h"
#include "Mmi/edit/msgbox.h"
#include "Mmi/mmi_ids.h"
#include "alarms/alarm_text.h"
#include "devices/device_load.h"
#include "devices/device_slot.h"
#include "links/dbif_task.h"
#include "links/dde.h"
#include "links/line_tasks.h"
#include "platform/log.h"
#include "slib/db_ready.h"
#include "slib/monitor.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/router.h"
#include "slib/rtim.h"
#include "slib/smon.h"
#include "slib/task_ids.h"
#include "slib/tasks.h"

// Takes numbered blocks from the unit, feeds them to the database loader and acknowledges each
// one. Upload and list share one stream, last block number and final number in dbif_state, so only
// one flow can run at a time and Dbif_receive_reset must precede a new one. A block must follow
// dbif_last_block; a repeat of the last is acknowledged but not loaded again. Upload block 1 loads
// the cached database and prepares the stream, and the final block saves the cache and starts the
// window. A failed upload closes the window; a failed list is only reported to its requester.
extern const uint32_t db_software_time;

namespace {

constexpr int BLOCK_SIZE = 528;
constexpr int BLOCK1_SIZE = 39;
constexpr int NAME_AT = 16, CPU_AT = 25, ENTRY_AT = 26, CLOCK_AT = 27, CLOCK_SIZE = 12;
constexpr int LAST_FINAL = 250;
constexpr int32_t WRONG_BLOCK = 999999;
// Serves as the divisor until block 2 announces the real number, so block 1 reports 1 * 100 / 100
// = 1 percent.
constexpr int FINAL_UNKNOWN = 100;
constexpr int UPLOAD_MODE = 3, LOCAL_MODE = 4;
constexpr int PCT_DONE = 100, PCT_BAD = 116;
constexpr int SQX_LOAD_STAMPED = 3;
constexpr int NAME_SIZE = 16;

uint8_t local_error = 0;  // a parameter-list block failed; later ones are only acknowledged

// The cache of the unit's database: the file found for it (loaded, its
// release level returned), the name to save under and an obsolete one, in
// quik_sQX_fname8 [2..4]. No cache when the unit's file name is not one.
uint16_t Load_cache() {
  char own[NAME_SIZE] = "", load[NAME_SIZE] = "", save[NAME_SIZE] = "", del[NAME_SIZE] = "";
  Db_gets(own, quik_sQX_fname8, 1);
  uint16_t r = 0;
  if (!dde_link.sqx_name_ok || !dde_link.sqx_name_ok(own)) {
    Log_printf("Unit file name \"%s\" is not a settings file name: no cache\n", own);
  } else if (dde_link.find_sqx_for_db) {
    r = dde_link.find_sqx_for_db(load, save, del);
    // An empty name leaves r as the search returned it. A file that was found but does not load
    // sets it to 0, so the acknowledgement claims no release level whose data is not here.
    if (load[0] && (!dde_link.load_sqx_file || !dde_link.load_sqx_file(load, SQX_LOAD_STAMPED)))
      r = 0;
  }
  Db_puts(load, quik_sQX_fname8, 2);
  Db_puts(save, quik_sQX_fname8, 3);
  Db_puts(del, quik_sQX_fname8, 4);
  return r;
}

// Block 1: the unit's identity, file name, CPU type and this window's entry;
// the message becomes the set-time message to this window's clock task
// (routed by the caller). The result, and the release level to acknowledge.
int32_t First_block(msg_buf* m, uint16_t* rl) {
  if (m->len < BLOCK1_SIZE || m->body[ENTRY_AT] < 2 || m->body[ENTRY_AT] > 4) {
    Log_printf("Error: LOAD_TO_JX block 1 of %d bytes for entry %d refused\n", m->len,
               m->len > ENTRY_AT ? m->body[ENTRY_AT] : -1);
    return DB_LDFMT;
  }
  Unpack_db_load_header(m->body);
  char name[10];
  memcpy(name, m->body + NAME_AT, 9);
  // Nine bytes were copied but eight characters are kept, so a name that came without a NUL still
  // ends.
  name[8] = name[9] = 0;
  Db_puts(name, quik_sQX_fname8, 1);
  dbif_state.dbif_rx_cpu_type = m->body[CPU_AT];
  if (dde_link.set_this_uconn) dde_link.set_this_uconn(m->body[ENTRY_AT]);
  // The clock overwrites the identity bytes, so name, CPU type and entry must have been read by
  // now.
  memmove(m->body, m->body + CLOCK_AT, CLOCK_SIZE);
  Msg_data_header(m, FC_SET_TIME, m->sndr, Task_addr(this_unit_addr, RTIM_TASK_ID), 0,
                  Msg_flags(0, 0));
  m->len = CLOCK_SIZE;
  *rl = Load_cache();
  dbif_state.dbif_rx_final = FINAL_UNKNOWN;
  // The cache is loaded before the stream is prepared, so the unit's blocks come on top of it. If
  // this fails, the message is already rewritten but the caller does not route it, because the
  // result is not 0.
  const int r = Db_prepare_to_load(&dbif_state.dbif_stream, BLOCK_SIZE, LOAD_LOADABLE, nullptr);
  if (r != DB_AOK) {
    Log_printf("Error %d attempting Db_prepare_to_load\n", r);
    return r;
  }
  if (MonJXLoad) Log_printf("Db_prepare_to_load: rl_QX=%d; rl_JX=%d\n", Db_getval(quik_rl_QX), *rl);
  return 0;
}

// A stream block: the first carries the final block's number in byte 1
// (written back to the stream's mode before loading). At the final block
// the stream must end.
int32_t Stream_block(msg_buf* m, int b, int first, int mode) {
  if (m->len > BLOCK_SIZE) return DB_LDFMT;
  if (b == first) {
    if (m->len < 2 || m->body[1] < first || m->body[1] > LAST_FINAL) {
      Log_printf("Error: final block %d announced in block %d\n", m->len < 2 ? -1 : m->body[1], b);
      return DB_LDFMT;
    }
    dbif_state.dbif_rx_final = m->body[1];
    // If block 2 of an upload holds 12 here, the final block becomes 12 and the byte becomes 3
    // before the loader sees it.
    m->body[1] = static_cast<uint8_t>(mode);
  }
  memcpy(Db_stream_block(&dbif_state.dbif_stream), m->body, m->len);
  int32_t r = Db_load(&dbif_state.dbif_stream, m->len);
  // Db_load answers 0 while it wants more. After the final block, a call with length 0 says that
  // nothing follows; if the answer is still 0 the stream was cut short, and the flow fails instead
  // of waiting for another block.
  if (r == 0 && b == dbif_state.dbif_rx_final) {
    r = Db_load(&dbif_state.dbif_stream, 0);
    if (r == 0) r = DB_LDFMT;
  }
  return r;
}

// The window's start completes: the database is there.
void Finish_start() {
  ok_to_access_db = 1;
  dbif_state.dbif_window_loaded = true;
  Save_buffer_stats();
  Read_clock(0);
  Db_restore_bp_maps(true);
  Db_rebuild_io_tables();
  const int own = hook_link.this_uconn ? hook_link.this_uconn() : 1;
  Gl_putval(Db_getval(syst_uconn_info, own), syst_uconn_info, own);
  Send_init(RTIM_TASK_ID);
  Send_init(MMIT_TASK_ID);
  Dbif_arm_glput_timer();
  Dbif_retry_timer(DL_SILENCE);
  Dbif_retry_timer(DL_KEEPALIVE);
  // Marks the unit as heard from, as the dispatcher does for its messages, so the keepalive timer
  // starts with a live unit.
  dbif_state.dbif_alive[0] = 1;
  if (hook_link.host_idle) hook_link.host_idle();
  if (dde_link.hist_count_wrap) dde_link.hist_count_wrap();
  const int origin = this_QX_connport == 0 ? 2 : this_QX_connport == 3 ? 3 : 4;
  Gl_putval(origin, syst_connect_origin, own);
  Gl_putval(static_cast<int32_t>(db_software_time), syst_software_time);
  Device_hook_stub();
  db_startup_state.db_is_initialized = 1;
  if (dde_link.restore_mouse_position) dde_link.restore_mouse_position();
}

// Callback for the message box below: it only raises the flag that asks for the box to be erased.
int Erase_box(int) {
  edit_state.erase_messagebox = 1;
  return 0;
}

// The device descriptions the unit's generic devices use are loaded here;
// the files that cannot be are named in one box (a second box would replace
// the first before it was seen).
void Report_device_files() {
  bool used[DEV_SLOTS] = {};
  for (int n = 1; n <= DIM_OCTL; ++n) {
    const int32_t v = Db_getval(octl_generic_file_idx, n);
    // Table values count from 1, so 3 marks used[2]; 0 or a number above DEV_SLOTS marks nothing.
    // Devices that share a description mark it once, so its file is loaded once.
    if (v >= 1 && v <= DEV_SLOTS) used[v - 1] = true;
  }
  std::string text;
  for (int i = 0; i < DEV_SLOTS; ++i) {
    if (!used[i] || Load_device_description(i) == LOAD_DONE) continue;
    char file[NAME_SIZE + 8] = "", line[64];
    Db_gets(file, octl_generic_filename, i + 1);
    snprintf(line, sizeof line, "%-20.20s %-14.14s\n", Alarm_phrase(FPH_Unable_to_load_file), file);
    Log_printf("%s", line);
    text += line;
  }
  if (text.empty()) return;
  text += Alarm_phrase(FPH_Press_Anykey_to_Continue);
  Show_messagebox(-1, Erase_box, text.c_str(), "");
}

}  // namespace

bool Dbif_window_has_data() { return Is_role_unit() || dbif_state.dbif_window_loaded; }

void Dbif_receive_reset() {
  dbif_state.dbif_last_block = 0;
  // Lies above the largest number a block may announce (250), so it cannot pass for a real final
  // block.
  dbif_state.dbif_rx_final = 255;
  local_error = 0;
}

bool Dbif_upload_block(msg_buf* m) {
  int b = m->trans;
  const int len = m->len;
  int32_t result;
  uint16_t rl = 0;
  bool set_time = false;
  // A repeat must not reach Db_load again, which would take the same bytes as the next part of the
  // stream.
  if (b > 0 && b == dbif_state.dbif_last_block) {
    result = 0;
  } else if (b == dbif_state.dbif_last_block + 1 && b == 1) {
    result = First_block(m, &rl);
    set_time = result == 0;
  } else if (b == dbif_state.dbif_last_block + 1) {
    result = Stream_block(m, b, 2, UPLOAD_MODE);
  } else {
    result = WRONG_BLOCK;
  }
  int pct;
  if (result == 0) {
    pct = dbif_state.dbif_rx_final > 0 ? b * 100 / dbif_state.dbif_rx_final : 0;
    // Block 6 of 12 gives 50. The value stops at 99 because 100 is kept for a finished load.
    if (pct > 99) pct = 99;
    if (MonJXLoad) Log_printf("Loaded  next block (%3d); len=%d; pct=%d\n", b, len, pct);
    dbif_state.dbif_last_block = b;
  } else if (result == 1) {
    pct = PCT_DONE;
    if (MonJXLoad) Log_printf("Loaded final block (%3d); len=%2d; pct=%d\n", b, len, pct);
    dbif_state.dbif_last_block = b;
    // Runs before the acknowledgement is sent, so the unit hears of the final block only after the
    // window's start.
    Delete_quick_upload_files();
  } else {
    if (result == WRONG_BLOCK)
      Log_printf("Error: Got LOAD_TO_JX block %d, expecting block %d\n", b,
                 dbif_state.dbif_last_block + 1);
    else Log_printf("Error %d attempting Db_load of block %d\n", result, b);
    // Errors travel in the percentage byte as 100 plus the result: 5 becomes 105, and 155 becomes
    // 255, the most a byte holds. Other results, such as WRONG_BLOCK, become 116.
    pct = result >= 1 && result <= 155 ? PCT_DONE + result : PCT_BAD;
    // Block 0 in the acknowledgement tells the unit of the failure, and the same 0 closes the
    // window below.
    b = 0;
  }
  const uint8_t ack[3] = {static_cast<uint8_t>(b), static_cast<uint8_t>(rl & 0xFF),
                          static_cast<uint8_t>(rl >> 8)};
  Send_to_connected_unit(DB_LOAD_TO_JX, ack, DBIF_TASK_ID, DBIF_TASK_ID);
  if (b != 0 || dbif_state.dbif_rx_cpu_type != 0) SendDdePct(static_cast<uint8_t>(pct));
  // The last use of m: routing gives the message away, and the false returned below keeps the
  // caller from freeing it.
  if (set_time) Route_message(m);
  if (b == 0) Dbif_window_fails();
  return !set_time;
}

void Delete_quick_upload_files() {
  char save[NAME_SIZE] = "", del[NAME_SIZE] = "";
  Db_gets(save, quik_sQX_fname8, 3);
  Db_gets(del, quik_sQX_fname8, 4);
  // Saved before Finish_start puts this window's connection origin and software time into the
  // database. The obsolete file is deleted only after this call.
  if (save[0] && dde_link.save_sqx_file) dde_link.save_sqx_file(save);
  if (del[0] && dde_link.delete_sqx_file && dde_link.delete_sqx_file(del))
    Log_printf("Deleted obsolete Quick Upload file %s\n", del);
  Finish_start();
  Report_device_files();
}

void Dbif_local_block(msg_buf* m) {
  const int b = m->trans;
  int32_t result;
  if (b > 0 && b == dbif_state.dbif_last_block) {
    result = 0;
  } else if (b == dbif_state.dbif_last_block + 1 && b == 1) {
    local_error = 0;
    result = Db_prepare_to_load(&dbif_state.dbif_stream, BLOCK_SIZE, LOAD_LOADABLE, nullptr);
    if (result != DB_AOK) Log_printf("Error %d attempting Db_prepare_to_load\n", result);
    else if (MonJXLoad) Log_printf("Db_prepare_to_load was successful\n");
    // Unlike in the upload, block 1 of a list is already stream data and announces the final
    // block, so it is loaded right after the prepare.
    if (result == DB_AOK) result = Stream_block(m, b, 1, LOCAL_MODE);
  } else if (b == dbif_state.dbif_last_block + 1) {
    result = Stream_block(m, b, 1, LOCAL_MODE);
  } else {
    result = WRONG_BLOCK;
  }
  if (result == 0) {
    if (MonJXLoad) {
      if (local_error) Log_printf("Re-ACK-ing block %d error\n", b);
      else Log_printf("Loaded  next block (%3d); len=%d\n", b, m->len);
    }
  } else if (result == 1) {
    if (MonJXLoad) Log_printf("Loaded final block (%3d); len=%d\n", b, m->len);
  } else {
    local_error = 1;
  }
  if (result != 0) {
    // The requesting task of this window hears how its request ended.
    msg_buf* n = Take_buffer_waiting(1);
    // Without a buffer the requester hears nothing, but the unit still gets its acknowledgement.
    if (n) {
      Msg_data_header(n, DB_LOCAL_TO_JX, m->sndr,
                      static_cast<uint16_t>(this_unit_addr * 256 + m->subaddr),
                      static_cast<uint8_t>((m->flags >> 2) & 15), Msg_flags(0, 1));
      if (result == 1) {
        n->cmdret = RET_OK;
      } else {
        n->cmdret = 33;
        char* text = reinterpret_cast<char*>(n->body);
        // No list may announce a block above 250, so 254 out of sequence carries an error text
        // instead of data. Its last byte is forced to NUL; a length of 0 or above MSG_BODY_SIZE
        // counts as 1 and gives an empty text.
        if (result == WRONG_BLOCK && b == 254) {
          const int len = m->len > 0 && m->len <= MSG_BODY_SIZE ? m->len : 1;
          memcpy(text, m->body, static_cast<size_t>(len));
          text[len - 1] = 0;
        } else if (result == WRONG_BLOCK) {
          snprintf(text, MSG_BODY_SIZE,
                   "Error: Telvio got LOCAL_TO_JX block %d, expecting block %d", b,
                   dbif_state.dbif_last_block + 1);
        } else {
          snprintf(text, MSG_BODY_SIZE,
                   "Error: Telvio error %d during LOCAL_TO_JX Load of block %d\n", result, b);
        }
        n->len = static_cast<uint16_t>(strlen(text) + 1);
        Log_printf("%s\n", text);
      }
      Route_message(n);
    }
  }
  // Once a block has failed, the answer stays 254 until a new block 1 or a reset clears
  // local_error.
  const uint8_t ack = local_error ? 254 : static_cast<uint8_t>(b);
  Send_to_connected_unit(DB_LOCAL_TO_JX, &ack, DBIF_TASK_ID, DBIF_TASK_ID);
  // Moves on even after a failure, so a resend of the failed block counts as a repeat: it gets 254
  // again, but the requester gets no second notice.
  dbif_state.dbif_last_block = b;
}
