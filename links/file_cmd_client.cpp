// The remote window's file command client (File_cmd_client): the console's
// first step comes from this program's own database-interface task, every
// later one from the unit; each is answered with the next 862 step.
#include <cstdio>
#include <cstring>
#include <string>

#include "Mmi/edit/msg_show.h"
#include "devices/tagged_text.h"
#include "links/dbif_task.h"
#include "links/dde.h"
#include "links/file_cmd.h"
#include "platform/log.h"
#include "platform/safe_text.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/phrase.h"
#include "slib/router.h"

namespace {

// The local name of the last WRITE, for the progress text.
char szLoadFile[FCMD_PATH_MAX];

constexpr int PHRASE_SUCCESS = 2442, PHRASE_FILE_ERROR = 3808;
constexpr int PHRASE_WRITING_BLOCK = 3636, PHRASE_READING_BLOCK = 2763;
constexpr int MSG_SECONDS = 5;

struct step {
  msg_buf* m;
  int received;
  uint8_t* b;
};

uint16_t Own_dbif() { return Task_addr(this_unit_addr, DBIF_TASK_ID); }
uint16_t Unit_dbif() { return Task_addr(this_QX_addr, DBIF_TASK_ID); }

// The first steps come from this program itself, all others from the unit.
bool From_self(const step& s) { return s.m->sndr == Own_dbif(); }
bool From_unit(const step& s) { return (s.m->sndr >> 8) == this_QX_addr && !From_self(s); }

const char* Last_component(const char* path) {
  const char* last = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\' || *p == ':') last = p + 1;
  return last;
}

// Begins the command whose next step is next, with the names checked and
// the request's body kept for the unit.
uint8_t Start(step& s, const char* name, uint8_t next, int names, uint8_t refused) {
  if (!From_self(s)) return FE_STEP;
  bool out = false;
  if (Fcmd_begin(name, next, s.b, &out)) return s.b[1];
  int at = FCMD_HEAD;
  for (int k = 0; k < names; ++k) {
    const char* n = Fcmd_name_at(s.b, s.received, at);
    if (!Fcmd_name_ok(n)) {
      Pc_printf("Not a plain file name of the unit: %s\n", n ? n : "(none)");
      return refused;
    }
    at += static_cast<int>(strlen(n)) + 1;
  }
  s.m->len = static_cast<uint16_t>(s.received);
  return FE_NONE;
}

void Progress(int phrase, int block, const char* name) {
  char text[FCMD_PATH_MAX + 64];
  int n = snprintf(text, sizeof text, "%s %d", Get_phrase(phrase), block);
  if (name && name[0] && n > 0 && n < static_cast<int>(sizeof text))
    snprintf(text + n, sizeof text - static_cast<size_t>(n), " (%s)", name);
  Show_msg(text);
}

void Put_be32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

int Read_full(int handle, uint8_t* p, int n) {
  int got = 0;
  while (got < n) {
    const int r = File_read(handle, p + got, n - got);
    if (r < 0) return -1;
    if (r == 0) break;
    got += r;
  }
  return got;
}

// Step 3: a name with '/', '\\' or ':' is a local path whose last component
// names the unit's copy; a plain name is a file of the local directory.
uint8_t Fwrite_jx_step(step& s) {
  if (!From_self(s)) return FE_STEP;
  bool out = false;
  if (Fcmd_begin("FWRITE_JX", FS_FWRITE_START, s.b, &out)) return s.b[1];
  const char* name = Fcmd_name_at(s.b, s.received, FCMD_HEAD);
  if (!name) return FE_OPEN;
  const char* sent = Last_component(name);
  int n;
  if (sent != name) n = snprintf(fcmd.path[0], FCMD_PATH_MAX, "%s", name);
  else n = snprintf(fcmd.path[0], FCMD_PATH_MAX, "%s%s", Device_dir(), name);
  if (n <= 0 || n >= FCMD_PATH_MAX || !Fcmd_name_ok(sent)) {
    Pc_printf("Not a plain file name of the unit: %s\n", sent);
    return FE_OPEN;
  }
  const size_t len = strlen(sent) + 1;
  memmove(s.b + FCMD_HEAD, sent, len);
  Fcmd_set_length(s.b, static_cast<int>(len));
  s.m->len = static_cast<uint16_t>(FCMD_HEAD + len);
  memcpy(szLoadFile, s.b + FCMD_HEAD, len);
  Pc_printf("attempting to open %s\n", fcmd.path[0]);
  fcmd.handle = File_open(fcmd.path[0], FILE_RDONLY | FILE_BINARY);
  if (fcmd.handle < 0) return FE_OPEN;
  fcmd.file_time = File_mtime_local(fcmd.path[0]);
  Pc_printf("open %s \n", fcmd.path[0]);
  return FE_NONE;
}

// Step 5: the next block of the local file.
uint8_t Fwrite_jx_data(step& s) {
  if (!From_unit(s) || !fcmd.in_progress || fcmd.handle < 0) return FE_STEP;
  uint8_t* d = s.b + FCMD_HEAD;
  int count;
  if (fcmd.blocks == 0) {
    Put_be32(d, fcmd.file_time);
    const int r = Read_full(fcmd.handle, d + FCMD_TIME_BYTES, FCMD_DATA_MAX - FCMD_TIME_BYTES);
    count = r < 0 ? -1 : r + FCMD_TIME_BYTES;
  } else {
    count = Read_full(fcmd.handle, d, FCMD_DATA_MAX);
  }
  if (count < 0) {
    Show_phrase_msg(PHRASE_FILE_ERROR);
    return FE_PC_READ;
  }
  fcmd.blocks++;
  Progress(PHRASE_WRITING_BLOCK, fcmd.blocks, szLoadFile);
  Pc_printf("bytes read = %d\n", count);
  s.b[0] = FS_FWRITE_DATA;
  Fcmd_set_length(s.b, count);
  s.m->len = static_cast<uint16_t>(FCMD_HEAD + count);
  return FE_NONE;
}

// Step 8: the local copy is written to a temporary file.
uint8_t Fread_jx_step(step& s) {
  if (uint8_t e = Start(s, "FREAD_JX", FS_FREAD_START, 1, FE_OPEN)) return e;
  const char* name = reinterpret_cast<const char*>(s.b + FCMD_HEAD);
  const int n = snprintf(fcmd.path[0], FCMD_PATH_MAX, "%s%s", Device_dir(), name);
  if (n <= 0 || n >= FCMD_PATH_MAX || Replace_open(&fcmd.target, fcmd.path[0]) < 0)
    return FE_CREATE;
  fcmd.delete_on_error = fcmd.set_time = true;
  return FE_NONE;
}

// Steps 11 and 12: one block of the unit's file.
uint8_t Fread_jx_data(step& s) {
  if (!From_unit(s) || !fcmd.in_progress || fcmd.target.handle < 0) return FE_STEP;
  if (s.b[1]) return s.b[1];
  const int n = Fcmd_length(s.b);
  if (n > FCMD_DATA_MAX || FCMD_HEAD + n > s.received) return FE_LENGTH;
  const bool last = s.b[0] == FS_READ_LAST;
  if (n > 0) {
    const uint8_t* data = s.b + FCMD_HEAD;
    int count = n;
    if (fcmd.blocks == 0) {
      if (n < FCMD_TIME_BYTES) return FE_LENGTH;
      fcmd.file_time = Be32(data);
      data += FCMD_TIME_BYTES;
      count -= FCMD_TIME_BYTES;
    }
    if (Replace_write(&fcmd.target, data, count) != count) return FE_LENGTH;
    fcmd.blocks++;
    Progress(PHRASE_READING_BLOCK, fcmd.blocks, Last_component(fcmd.path[0]));
  }
  // A short block ends the copy; only the last step may carry one.
  if (n < FCMD_DATA_MAX && !last) return FE_LENGTH;
  if (last) return Fcmd_commit();
  s.b[0] = FS_READ_NEXT;
  return FE_NONE;
}

// Steps 16 and 17: names of the unit's directory.
uint8_t Fdir_jx_print(step& s) {
  if (!From_unit(s) || !fcmd.in_progress) return FE_STEP;
  if (s.b[1]) return s.b[1];
  int n = Fcmd_length(s.b);
  if (n > s.received - FCMD_HEAD) n = s.received - FCMD_HEAD;
  Pc_printf("\nFiles\n");
  const uint8_t* d = s.b + FCMD_HEAD;
  for (int at = 0; at < n;) {
    const void* nul = memchr(d + at, 0, static_cast<size_t>(n - at));
    const int len = nul ? static_cast<int>(static_cast<const uint8_t*>(nul) - (d + at)) : n - at;
    Pc_printf("%.*s\n", len, reinterpret_cast<const char*>(d + at));
    at += len + 1;
  }
  Pc_printf("\n");
  if (s.b[0] == FS_FDIR_READY) s.b[0] = FS_DIR_NEXT;
  return FE_NONE;
}

bool Final(uint8_t step) {
  return step == FS_WRITE_DONE || step == FS_READ_LAST || step == FS_DIR_LAST ||
         step == FS_DELETE_DONE || step == FS_RENAME_DONE;
}

// A step in which the unit ends this window's command with an error: its
// code (the reason it sends, text, is said in one line); FE_NONE for any
// other step.
uint8_t Unit_ended(const step& s) {
  if (s.received < FCMD_HEAD || !From_unit(s) || !fcmd.in_progress || s.b[1] == FE_NONE)
    return FE_NONE;
  if (s.b[1] == FE_REFUSED) {
    int n = Fcmd_length(s.b);
    if (n > s.received - FCMD_HEAD) n = s.received - FCMD_HEAD;
    const std::string why(
        reinterpret_cast<const char*>(s.b + FCMD_HEAD),
        strnlen(reinterpret_cast<const char*>(s.b + FCMD_HEAD), static_cast<size_t>(n)));
    Pc_printf("The unit refused the file command: %s\n", Log_safe_name(why.c_str(), n).c_str());
  }
  return s.b[1];
}

}  // namespace

int File_cmd_client(msg_buf* m) {
  step s{m, m->len <= MSG_BODY_SIZE ? m->len : 0, m->body};
  Dbif_retry_timer(DL_FILECMD);
  m->fc = FILECMD_TO_Velkor;
  m->len = 2;
  const uint8_t code = s.received >= 2 ? s.b[0] : 0;
  uint8_t err = Unit_ended(s);
  bool send = true;
  if (err) {
    // Ended by the unit: nothing goes back.
  } else if (m->cmdret == CMD_WRITE) {
    switch (code) {
      case FS_FWRITE_JX: err = Fwrite_jx_step(s); break;
      case FS_WRITE_NEXT: err = Fwrite_jx_data(s); break;
      case FS_WRITE_DONE:
        if (!From_unit(s) || !fcmd.in_progress) err = FE_STEP;
        else if (dde_link.send_file_request) dde_link.send_file_request();
        break;
      case FS_FDELETE_JX: err = Start(s, "FDELETE_JX", FS_FDELETE_START, 1, FE_DELETE); break;
      case FS_FRENAME_JX: err = Start(s, "FRENAME_JX", FS_FRENAME_START, 2, FE_RENAME); break;
      case FS_NONE: send = false; break;
      case FS_DELETE_DONE:
      case FS_RENAME_DONE:
        if (!From_unit(s) || !fcmd.in_progress) err = FE_STEP;
        break;
      default: s.b[0] = FS_NONE; err = FE_STEP;
    }
  } else if (m->cmdret == CMD_READ) {
    switch (code) {
      case FS_FREAD_JX: err = Fread_jx_step(s); break;
      case FS_READ_BLOCK:
      case FS_READ_LAST: err = Fread_jx_data(s); break;
      case FS_FDIR_JX: err = Start(s, "FDIR_JX", FS_FDIR_START, 0, FE_OPEN); break;
      case FS_FDIR_READY:
      case FS_DIR_LAST: err = Fdir_jx_print(s); break;
      case FS_NONE: send = false; break;
      default: s.b[0] = FS_NONE; err = FE_STEP;
    }
  } else {
    s.b[0] = FS_NONE;
    err = FE_STEP;
  }
  if (err) {
    Pc_printf("Operation failed   code %d\n", err);
    // A stray step does not end the command under way.
    if (err != FE_BUSY && (err != FE_STEP || !fcmd.in_progress || From_unit(s))) Fcmd_end(err);
    return 0;
  }
  if (Final(s.b[0])) {
    // The unit has finished; nothing goes back.
    Pc_printf("Operation successful\n");
    Fcmd_end(0);
    Show_phrase_msg(PHRASE_SUCCESS);
    Set_msg_timeout(MSG_SECONDS);
    return 0;
  }
  if (!send) return 0;
  s.b[1] = FE_NONE;
  m->sndr = Own_dbif();
  m->rcvr = Unit_dbif();
  m->flags = Msg_flags(this_QX_connport, 1);
  Pc_printf("Sent msg %d\n", s.b[0]);
  return 1;
}
