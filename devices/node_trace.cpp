// One trace line per node body entry (see node_trace.h).
#include "devices/node_trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Database/engine/dict.h"
#include "Database/engine/structs.h"
#include "devices/octl_types.h"
#include "platform/log.h"

namespace {

// Builds one text line per value entry and hands it to the log in a single call. Trace_octl_body
// writes the message kind, the wire id and the point's name, then formats the value by the point's
// kind; a record goes through Append_record, which walks the field definitions of its parameter.
// Each piece passes through Append's 128-byte buffer, so a longer piece is cut to 127 bytes.
void Append(std::string* line, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string* line, const char* fmt, ...) {
  char buf[128];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  *line += buf;
}

// The name shown for a point: its work parameter when defined, else the
// record's parameter.
const char* Point_name(point_type node_type, int id) {
  // Indexes the type table before any range check, so the caller must already hold a valid node
  // type; Trace_octl_body has proved that with Octl_point.
  const octl_type_def& t = octl_type_rec[Pt_row(node_type)];
  const int32_t work = t.first_pnum ? t.first_pnum + id : 0;
  int32_t pidx = work ? Db_pidx(work) : -1;
  if (pidx < 0) {
    const octl_point* p = Octl_point(node_type, id);
    pidx = p && p->pnum ? Db_pidx(p->pnum) : -1;
  }
  return pidx >= 0 ? Db_parm_name(pidx) : "";
}

void Append_record(std::string* line, const uint8_t* rec, int size, int32_t pnum) {
  const struct_def* sd = Db_struct_of(pnum);
  for (int n = 1; sd && n <= sd->count; ++n) {
    const fld_def* f = Db_struct_field(sd, n);
    // A field that would end past the received bytes stops the walk, so a short record prints its
    // leading fields only.
    if (!f || f->offset + f->size > size) break;
    if (f->ftype == FT_TEXT) {
      char text[256];
      Db_struct_get_text(text, rec, f);
      Append(line, " %s", text);
    } else if (f->ftype == FT_TENTHS || f->ftype == FT_TENTHS4) {
      // The integer holds tenths: a stored 215 prints as 21.5.
      Append(line, " %0.1f", static_cast<double>(Db_struct_get_int(rec, f)) / 10.0);
    } else {
      Append(line, " %d", Db_struct_get_int(rec, f));
    }
  }
}

}  // namespace

void Trace_octl_body(const uint8_t* value, point_type node_type, int id, int subaddr, int node,
                     int size, char direction) {
  const octl_point* p = Octl_point(node_type, id);
  // A point record proves that type and id are in range, which the table accesses below depend on.
  if (!value || !p || size <= 0) return;
  const char* code = octl_type_rec[Pt_row(node_type)].code;
  std::string line;
  // The last form splits the sub-address into its top three and low five bits: 67 (0x43) prints as
  // (2,03). The test for 255 must come first, or it would print as (7,31).
  if (direction == 'R') Append(&line, "RD-%.2s(# %02d)", code, node);
  else if (subaddr == 0) Append(&line, "WR-%.2s(# %02d)", code, node);
  else if (subaddr == 255) Append(&line, "WR-%.2s(glob)", code);
  else Append(&line, "WR-%.2s(%d,%02d)", code, subaddr >> 5, subaddr & 0x1F);
  Append(&line, "[%0*d] %-32.32s=", node_type == PT_HV ? 4 : 3, p->wire_id,
         Point_name(node_type, id));
  switch (p->kind) {
    case PK_U8: Append(&line, " %d", value[0]); break;
    case PK_U16:
    case PK_S16: {
      // Copied out because value may not be aligned for a 16-bit read. The bytes FFF6 hex print as
      // 65526 for PK_U16 and as -10 for PK_S16.
      uint16_t w;
      std::memcpy(&w, value, 2);
      Append(&line, " %d", p->kind == PK_U16 ? w : static_cast<int16_t>(w));
      break;
    }
    case PK_S32: {
      int32_t v;
      std::memcpy(&v, value, 4);
      Append(&line, " %d", v);
      break;
    }
    case PK_FLOAT: {
      float f;
      std::memcpy(&f, value, 4);
      Append(&line, " %0.1f", static_cast<double>(f));
      break;
    }
    case PK_TEXT:
      Append(&line, " %.*s",
             static_cast<int>(
                 strnlen(reinterpret_cast<const char*>(value), static_cast<size_t>(size))),
             reinterpret_cast<const char*>(value));
      break;
    case PK_RECORD: Append_record(&line, value, size, Octl_point_pnum(node_type, id)); break;
    default: break;
  }
  Pc_printf("%s\n", line.c_str());
}
