// The unit's file command server (File_cmd_server): each 862 step from a
// remote window is handled and answered in its own buffer as 863.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "devices/tagged_text.h"
#include "links/dbif_access.h"
#include "links/dbif_task.h"
#include "links/file_cmd.h"
#include "platform/log.h"
#include "slib/msgbuf.h"
#include "slib/pc_link_msgs.h"
#include "slib/view_buf.h"

namespace {

// One step as received: the message, its body length as it came and its
// sender.
struct step {
  msg_buf* m;
  int received;
  dbif_sender who;
  uint8_t* b;
};

bool Owner(const step& s) { return fcmd.in_progress && fcmd.peer == s.m->sndr; }

// Why the step's command is refused (FE_REFUSED), told in its answer.
char refusal[96];

uint8_t Refuse(const char* why) {
  snprintf(refusal, sizeof refusal, "%s", why);
  return FE_REFUSED;
}

// A refusal by a rule of the link: one line, and the answer tells the rule.
uint8_t Refused(const step& s, const char* rule) {
  Dbif_log_refusal(s.m, rule);
  snprintf(refusal, sizeof refusal, "refused: %s", rule);
  return FE_REFUSED;
}

// The step that ends the command a request step belongs to; 0 none.
uint8_t Final_step_of(uint8_t step) {
  switch (step) {
    case FS_FWRITE_START:
    case FS_FWRITE_DATA: return FS_WRITE_DONE;
    case FS_FREAD_START:
    case FS_READ_NEXT: return FS_READ_LAST;
    case FS_FDIR_START:
    case FS_DIR_NEXT: return FS_DIR_LAST;
    case FS_FDELETE_START: return FS_DELETE_DONE;
    case FS_FRENAME_START: return FS_RENAME_DONE;
    default: return 0;
  }
}

// The answer that ends the command of the step with the text; false when
// the step ends no command.
bool End_refused(msg_buf* m, int received, const char* text) {
  const uint8_t final = received >= 1 ? Final_step_of(m->body[0]) : 0;
  if (!final) return false;
  const int n = static_cast<int>(strnlen(text, FCMD_DATA_MAX - 1)) + 1;
  m->body[0] = final;
  m->body[1] = FE_REFUSED;
  Fcmd_set_length(m->body, n);
  memcpy(m->body + FCMD_HEAD, text, static_cast<size_t>(n - 1));
  m->body[FCMD_HEAD + n - 1] = 0;
  m->len = static_cast<uint16_t>(FCMD_HEAD + n);
  m->fc = FILECMD_FROM_Velkor;
  return true;
}

// Begins a command for the sender: FE_NONE, or FE_BUSY while another runs.
uint8_t Begin(step& s, const char* name, uint8_t answer) {
  bool out = false;
  if (Fcmd_begin(name, answer, s.b, &out)) return s.b[1];
  fcmd.peer = s.m->sndr;
  return FE_NONE;
}

// Changing the unit's files needs a level-0 connection.
bool May_change(const step& s) {
  if (s.who.level == 0) return true;
  Dbif_log_refusal(s.m, "level 0 needed to change files");
  Refuse("refused: needs level 0");
  return false;
}

constexpr const char* NOT_NAME = "not a plain name of the device-file directory";
constexpr const char* NOT_PLAIN = "not a plain file of the device-file directory";
constexpr const char* UNIT_FILE = "one of the unit's own files";

// The unit path of the name at body offset at: FE_NONE, FE_REFUSED for a
// name the link may not use, or error (a path too long).
uint8_t Unit_path(const step& s, int at, char* path, uint8_t error) {
  const char* name = Fcmd_name_at(s.b, s.received, at);
  if (!Fcmd_name_ok(name)) return Refused(s, NOT_NAME);
  const int n = snprintf(path, FCMD_PATH_MAX, "%s%s", Device_dir(), name);
  if (n > 0 && n < FCMD_PATH_MAX) return FE_NONE;
  return error;
}

// Whether the file at path may be changed through the link: its name itself
// (a link is never followed) is a regular file that is not one of the unit's
// own, or nothing (whose absence the change itself then meets): FE_NONE, or
// FE_REFUSED.
uint8_t Plain_file(const step& s, const char* path) {
  struct stat st;
  if (File_lstat(path, &st) != 0) return FE_NONE;
  if (!S_ISREG(st.st_mode)) return Refused(s, NOT_PLAIN);
  if (Fcmd_unit_file(st)) return Refused(s, UNIT_FILE);
  return FE_NONE;
}

// Opens the file at path for reading as its name is (never through a link),
// a regular file that is not one of the unit's own, into fcmd.handle:
// FE_NONE, FE_REFUSED, or FE_OPEN when it cannot be opened.
uint8_t Open_plain(const step& s, const char* path) {
  const int h = File_open(path, FILE_RDONLY | FILE_BINARY | FILE_NOFOLLOW);
  if (h < 0 && errno == ERR_NOT_REGULAR) return Refused(s, NOT_PLAIN);
  if (h < 0) return FE_OPEN;
  // What was opened is what counts, whatever the name is by now.
  struct stat st;
  if (File_fstat(h, &st) == 0 && !Fcmd_unit_file(st)) {
    fcmd.handle = h;
    return FE_NONE;
  }
  File_close(h);
  return Refused(s, UNIT_FILE);
}

// Reads up to n bytes, short only at the end of the file; -1 at an error.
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

uint8_t Fwrite_start(step& s) {
  if (uint8_t e = Begin(s, "FWRITE_START", FS_WRITE_NEXT)) return e;
  if (!May_change(s)) return FE_REFUSED;
  if (uint8_t e = Unit_path(s, FCMD_HEAD, fcmd.path[0], FE_CREATE)) return e;
  View_printf(0, 0, "Write file to %s \n", fcmd.path[0]);
  if (uint8_t e = Plain_file(s, fcmd.path[0])) return e;
  if (Replace_open_plain(&fcmd.target, fcmd.path[0]) < 0) {
    if (errno == ERR_NOT_REGULAR) return Refused(s, NOT_PLAIN);
    return FE_CREATE;
  }
  fcmd.delete_on_error = fcmd.set_time = true;
  View_printf(0, 0, "File created and opened\n");
  return FE_NONE;
}

uint8_t Fwrite_data(step& s) {
  View_printf(0, 0, "FWRITE_DATA\n");
  if (!Owner(s) || fcmd.target.handle < 0) return FE_STEP;
  const int n = Fcmd_length(s.b);
  s.b[0] = FS_WRITE_NEXT;
  // The data must lie inside the body, and a first block holds the time.
  if (n > FCMD_DATA_MAX || FCMD_HEAD + n > s.received) return FE_LENGTH;
  if (n == 0) {
    s.b[0] = FS_WRITE_DONE;
    return Fcmd_commit();
  }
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
  View_printf(0, 0, "Write %d bytes\n", count);
  if (n < FCMD_DATA_MAX) {
    s.b[0] = FS_WRITE_DONE;
    return Fcmd_commit();
  }
  return FE_NONE;
}

uint8_t Fread_start(step& s) {
  if (uint8_t e = Begin(s, "FREAD_START", FS_READ_BLOCK)) return e;
  if (uint8_t e = Unit_path(s, FCMD_HEAD, fcmd.path[0], FE_OPEN)) return e;
  if (uint8_t e = Open_plain(s, fcmd.path[0])) return e;
  fcmd.file_time = File_fmtime_local(fcmd.handle);
  return FE_NONE;
}

uint8_t Fread_start_data(step& s) {
  if (!Owner(s) || fcmd.handle < 0) return FE_STEP;
  uint8_t* d = s.b + FCMD_HEAD;
  int count;
  if (fcmd.blocks == 0) {
    Put_be32(d, fcmd.file_time);
    const int r = Read_full(fcmd.handle, d + FCMD_TIME_BYTES, FCMD_DATA_MAX - FCMD_TIME_BYTES);
    if (r < 0) return FE_READ;
    count = r + FCMD_TIME_BYTES;
  } else {
    const int r = Read_full(fcmd.handle, d, FCMD_DATA_MAX);
    if (r < 0) return FE_READ;
    count = r;
  }
  fcmd.blocks++;
  s.b[0] = count < FCMD_DATA_MAX ? FS_READ_LAST : FS_READ_BLOCK;
  Fcmd_set_length(s.b, count);
  s.m->len = static_cast<uint16_t>(FCMD_HEAD + count);
  return FE_NONE;
}

uint8_t Fdir_start(step& s) {
  if (uint8_t e = Begin(s, "FDIR_START", FS_FDIR_READY)) return e;
  fcmd.dir = Dir_open(Device_dir());
  return fcmd.dir ? FE_NONE : FE_OPEN;
}

uint8_t Fdir_ready(step& s) {
  View_printf(0, 0, "FDIR_READY\n");
  if (!Owner(s) || !fcmd.dir) return FE_STEP;
  char* d = reinterpret_cast<char*>(s.b + FCMD_HEAD);
  int total = 0;
  if (fcmd.name_pending) {
    const int n = static_cast<int>(strlen(fcmd.pending)) + 1;
    memcpy(d, fcmd.pending, static_cast<size_t>(n));
    total = n;
    fcmd.name_pending = false;
  }
  bool more = true;
  while (true) {
    const char* name = Dir_read(fcmd.dir);
    if (!name) {
      more = false;
      break;
    }
    if (Fcmd_temporary(name)) continue;  // the unit's own while it writes
    const int n = static_cast<int>(strlen(name)) + 1;
    if (total + n > FCMD_DATA_MAX) {
      memcpy(fcmd.pending, name, static_cast<size_t>(n));
      fcmd.name_pending = true;
      break;
    }
    memcpy(d + total, name, static_cast<size_t>(n));
    total += n;
  }
  s.b[0] = !fcmd.name_pending && !more ? FS_DIR_LAST : FS_FDIR_READY;
  Fcmd_set_length(s.b, total);
  s.m->len = static_cast<uint16_t>(FCMD_HEAD + total);
  return FE_NONE;
}

uint8_t Fdelete_start(step& s) {
  if (uint8_t e = Begin(s, "FDELETE_START", FS_DELETE_DONE)) return e;
  if (!May_change(s)) return FE_REFUSED;
  if (uint8_t e = Unit_path(s, FCMD_HEAD, fcmd.path[0], FE_DELETE)) return e;
  View_printf(0, 0, "Attempting to delete %s\n", fcmd.path[0]);
  View_printf(0, 0, "deleting file %s\n", fcmd.path[0]);
  if (uint8_t e = Plain_file(s, fcmd.path[0])) return e;
  return File_delete(fcmd.path[0]) == 0 ? FE_NONE : FE_DELETE;
}

uint8_t Frename_start(step& s) {
  if (uint8_t e = Begin(s, "FRENAME_START", FS_RENAME_DONE)) return e;
  if (!May_change(s)) return FE_REFUSED;
  if (uint8_t e = Unit_path(s, FCMD_HEAD, fcmd.path[0], FE_RENAME)) return e;
  const char* first = Fcmd_name_at(s.b, s.received, FCMD_HEAD);
  if (uint8_t e =
          Unit_path(s, FCMD_HEAD + static_cast<int>(strlen(first)) + 1, fcmd.path[1], FE_RENAME))
    return e;
  View_printf(0, 0, "Attempting to rename %s to %s\n", fcmd.path[0], fcmd.path[1]);
  if (uint8_t e = Plain_file(s, fcmd.path[0])) return e;
  if (uint8_t e = Plain_file(s, fcmd.path[1])) return e;
  return File_rename(fcmd.path[0], fcmd.path[1]) == 0 ? FE_NONE : FE_RENAME;
}

bool Final(uint8_t step) {
  return step == FS_WRITE_DONE || step == FS_READ_LAST || step == FS_DIR_LAST ||
         step == FS_DELETE_DONE || step == FS_RENAME_DONE;
}

}  // namespace

int File_cmd_refused(msg_buf* m, const char* text) {
  const int received = m->len <= MSG_BODY_SIZE ? m->len : 0;
  if (!End_refused(m, received, text)) return 0;
  Log_printf("Sent msg %d\n", m->body[0]);
  return 1;
}

int File_cmd_server(msg_buf* m) {
  step s{m, m->len <= MSG_BODY_SIZE ? m->len : 0, Dbif_sender_of(m), m->body};
  Dbif_mark_alive(s.who.slot);
  Dbif_retry_timer(DL_FILECMD);
  m->len = 2;
  uint8_t err = FE_NONE;
  const uint8_t code = s.received >= 2 ? s.b[0] : 0;
  if (m->cmdret == CMD_READ) {
    switch (code) {
      case FS_FREAD_START:
        err = Fread_start(s);
        if (!err) err = Fread_start_data(s);
        break;
      case FS_READ_NEXT: err = Fread_start_data(s); break;
      case FS_FDIR_START:
        err = Fdir_start(s);
        if (!err) err = Fdir_ready(s);
        break;
      case FS_DIR_NEXT: err = Fdir_ready(s); break;
      case FS_IDLE: break;
      default: s.b[0] = FS_IDLE; err = FE_STEP;
    }
  } else if (m->cmdret == CMD_WRITE) {
    switch (code) {
      case FS_FWRITE_START: err = Fwrite_start(s); break;
      case FS_FWRITE_DATA: err = Fwrite_data(s); break;
      case FS_FDELETE_START: err = Fdelete_start(s); break;
      case FS_FRENAME_START: err = Frename_start(s); break;
      case FS_IDLE: break;
      default: s.b[0] = FS_IDLE; err = FE_STEP;
    }
  } else {
    s.b[0] = FS_IDLE;
    err = FE_STEP;
  }
  s.b[1] = err;
  if (err) {
    View_printf(0, 0, "Operation Failed   code %d\n", err);
    // Another requester's command goes on; the failed one hears nothing and
    // ends at its time-out, unless it was refused: that ends it at once with
    // the reason.
    if (!fcmd.in_progress || fcmd.peer == m->sndr) Fcmd_end(err);
    if (err == FE_REFUSED) {
      s.b[0] = code;
      return End_refused(m, s.received, refusal) ? 1 : 0;
    }
    return 0;
  }
  if (Final(s.b[0])) {
    Log_printf("Operation succesful\n");
    Fcmd_end(0);
  }
  m->fc = FILECMD_FROM_Velkor;
  Log_printf("Sent msg %d\n", s.b[0]);
  return 1;
}
