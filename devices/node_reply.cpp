// The screen task's node request and the storing of read answers (see
// node_reply.h).
#include "devices/node_reply.h"

#include <cmath>
#include <cstring>

#include "Database/engine/db.h"
#include "Database/hooks/rtc_si.h"
#include "Database/pnums.h"
#include "devices/have_records.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/msgbuf.h"

node_reply_rec node_reply_state;

void Node_reply_state_reset() { node_reply_state = node_reply_rec{}; }
void (*mmi_end_fld_edit)() = nullptr;

namespace {

constexpr int VERSION_POINT = 164;
constexpr int RT_VERSION_BLANK = 8;  // the ninth character of an RT version text

// One value of an answer, ready for its put.
struct reply_value {
  int form = FORM_INT;
  int32_t i = 0;
  float f = 0.0f;
  uint8_t bytes[MSG_BODY_SIZE] = {};
  int used = 0;  // body bytes the value takes
};

// Decodes the value at p (avail bytes left) by the point's kind; false when it
// would run past the body.
bool Decode(const octl_point& pt, int size, const uint8_t* p, int avail, reply_value* v) {
  if (pt.kind == PK_TEXT) {
    const int n = static_cast<int>(
        strnlen(reinterpret_cast<const char*>(p), static_cast<size_t>(std::min(size - 1, avail))));
    if (n >= avail) return false;  // no terminator inside the body
    std::memcpy(v->bytes, p, static_cast<size_t>(n));
    v->bytes[n] = 0;
    v->used = n + 1;
    v->form = FORM_TEXT;
    return true;
  }
  if (size > avail) return false;
  v->used = size;
  if (pt.kind == PK_RECORD) {
    std::memcpy(v->bytes, p, static_cast<size_t>(size));
    v->form = FORM_RAW;
    return true;
  }
  if (pt.kind == PK_FLOAT) {
    float f;
    std::memcpy(&f, p, 4);
    // The node's "no value" patterns (all ones, infinities) and any other
    // non-number store as 0.
    if (!std::isfinite(f)) f = 0.0f;
    v->f = pt.scale > 1 ? f / static_cast<float>(pt.scale) : f;
    v->form = FORM_FLOAT;
    return true;
  }
  int32_t raw = 0;
  switch (pt.kind) {
    case PK_U8:
      raw = p[0];
      v->form = FORM_BYTE;
      break;
    case PK_U16: {
      uint16_t w;
      std::memcpy(&w, p, 2);
      raw = w;
      v->form = FORM_WORD;
      break;
    }
    case PK_S16: {
      int16_t w;
      std::memcpy(&w, p, 2);
      raw = w;
      v->form = FORM_SWORD;
      break;
    }
    case PK_S32:
      std::memcpy(&raw, p, 4);
      v->form = FORM_INT;
      break;
    default: return false;
  }
  if (pt.scale > 1) {
    v->f = static_cast<float>(raw) / static_cast<float>(pt.scale);
    v->form = FORM_FLOAT;
  }
  v->i = raw;
  return true;
}

void Put_value(int32_t pnum, const reply_value& v) {
  Note_node_record_stored(pnum);
  switch (v.form) {
    case FORM_BYTE: {
      const uint8_t b = static_cast<uint8_t>(v.i);
      Gl_putb(&b, pnum);
      break;
    }
    case FORM_WORD: {
      const uint16_t w = static_cast<uint16_t>(v.i);
      Gl_putw(&w, pnum);
      break;
    }
    case FORM_SWORD: {
      const int16_t w = static_cast<int16_t>(v.i);
      Gl_putt(&w, pnum);
      break;
    }
    case FORM_INT: Gl_puti(&v.i, pnum); break;
    case FORM_FLOAT: Gl_putf(&v.f, pnum); break;
    case FORM_TEXT: Gl_puts(reinterpret_cast<const char*>(v.bytes), pnum); break;
    default: Gl_puta(v.bytes, pnum); break;
  }
}

// The version text also goes to the sending node's slot, when the node's
// address lies within the type and has a board point there.
void Store_node_version(point_type node_type, const msg_buf* reply, const char* text) {
  const int node = reply->sndr & 0xFF;
  const bptype_def& bt = bptype_defs[Pt_row(node_type)];
  if (node < 1 || node > bt.max_addr) return;
  const int32_t bpidx = Db_getval(bt.pnum[4], node);
  if (bpidx <= 0) return;
  Gl_puts(text, octl_mirex_rtc_version, bpidx);
}

// The rooftop controller's offsets of the sensor types 1..8 and the air
// handler's own offsets of the same sensors.
struct rtc_offset {
  int32_t reported, own;
};
constexpr rtc_offset rtc_offsets[8] = {
    {wkrt_ofst_return_temp, hvac_return_temp_offset},
    {wkrt_ofst_supply_temp, hvac_supply_temp_offset},
    {wkrt_ofst_zone1_temp, hvac_zone1_temp_offset},
    {wkrt_ofst_zone2_temp, hvac_zone2_temp_offset},
    {wkrt_ofst_outside_temp, hvac_out_temp_offset},
    {wkrt_ofst_zone1_humid, hvac_zone1_hum_offset},
    {wkrt_ofst_zone2_humid, hvac_zone2_hum_offset},
    {wkrt_ofst_outside_humid, hvac_out_hum_offset},
};

// While the unit does not write the offsets to the controller
// (hvac_rtc_auto_write_enable 0), the air handler's own offsets follow the
// controller's: each offset the answer carried, of a sensor type configured on
// one of the controller's slots, that differs from the air handler's.
void Follow_rtc_offsets(const msg_buf* reply, const bool (&carried)[8]) {
  if (Db_getval(hvac_rtc_auto_write_enable) != 0) return;
  const int node = reply->sndr & 0xFF;
  const bptype_def& bt = bptype_defs[Pt_row(PT_RT)];
  if (node < 1 || node > bt.max_addr) return;
  const int32_t bpidx = Db_getval(bt.pnum[4], node);
  if (bpidx <= 0) return;
  const int32_t a = Db_getval(octl_rtc_ah_num, IDX_BPINDEX, bpidx);
  if (a < 1) return;
  for (int t = 1; t <= 8; ++t) {
    if (!carried[t - 1]) continue;
    bool configured = false;
    for (int k = 1; k <= 8 && !configured; ++k)
      configured = Db_getval(Rtc_si_type_cfg_pnum(k), a) == t;
    if (!configured) continue;
    const float v = Db_getfval(rtc_offsets[t - 1].reported);
    if (v != Db_getfval(rtc_offsets[t - 1].own, a)) Gl_putfval(v, rtc_offsets[t - 1].own, a);
  }
}

}  // namespace

void Set_mmi_comm_flags(char mask, int run_enter) {
  if (mask == node_reply_state.mmi_comm_fld_char &&
      run_enter == node_reply_state.mmi_comm_run_enter)
    return;
  if (mmi_end_fld_edit) mmi_end_fld_edit();
  node_reply_state.mmi_comm_fld_char = mask;
  node_reply_state.mmi_comm_run_enter = run_enter;
}

bool Node_request_answered_by(const msg_buf* msg) {
  const node_request& r = node_reply_state.mmi_node_request;
  return r.pending == NODE_REQ_WAITING && msg->fc == r.fc && msg->rcvr == r.receiver &&
         msg->sndr == r.sender && msg->trans == r.trans;
}

point_type Octl_type_of_point_fc(func_code fc) {
  for (point_type t : {PT_ZMX, PT_RT, PT_SV, PT_EM, PT_HV})
    if (octl_type_rec[Pt_row(t)].fc == fc) return t;
  return PT_NONE;
}

int Store_octl_reply(point_type node_type, const msg_buf* reply) {
  if (!Pt_is_node_type(node_type) || !reply) return 0;
  const octl_type_def& t = octl_type_rec[Pt_row(node_type)];
  if (!t.points || t.count == 0) return 0;
  const int len = std::min<int>(reply->len, MSG_BODY_SIZE);
  const uint8_t* body = reply->body;
  int pos = 0, stored = 0;
  bool carried[8] = {};
  const auto done = [&] {
    if (node_type == PT_RT) Follow_rtc_offsets(reply, carried);
    return stored;
  };
  while (pos < len) {
    const int at = pos;
    int id = body[pos++];
    if (node_type == PT_RT && id > 253) {
      if (pos >= len) break;
      id += body[pos++];
    }
    const int size = Get_octl_point_size(node_type, id);
    reply_value v;
    if (id >= t.count || size <= 0 || !Decode(t.points[id], size, body + pos, len - pos, &v)) {
      Pc_printf("ERROR: %s reply from %04X: point %d at byte %d unknown or cut, rest ignored\n",
                t.code, reply->sndr, id, at);
      return done();
    }
    pos += v.used;
    if (node_type == PT_RT && id == VERSION_POINT && v.used > RT_VERSION_BLANK + 1)
      v.bytes[RT_VERSION_BLANK] = ' ';
    const int32_t pnum = t.first_pnum + id;
    if (t.first_pnum && pnum <= t.last_pnum && Db_parm_def(pnum)) {
      Put_value(pnum, v);
      ++stored;
      for (int k = 0; k < 8; ++k)
        if (pnum == rtc_offsets[k].reported) carried[k] = true;
    }
    if (id == VERSION_POINT && v.form == FORM_TEXT && (node_type == PT_ZMX || node_type == PT_RT))
      Store_node_version(node_type, reply, reinterpret_cast<const char*>(v.bytes));
  }
  Gl_putval(0, solvo_upload_flag);
  return done();
}
