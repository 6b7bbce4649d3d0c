// Packing one point value into a node message body (see node_msg.h).
#include <cmath>
#include <cstring>

#include "devices/node_msg.h"
#include "devices/octl_types.h"
#include "platform/log.h"
#include "slib/node_msgs.h"

namespace {

// The working value between loading and storing.
struct work_value {
  bool is_float = false;
  int32_t i = 0;
  float f = 0.0f;
};

int Refuse(int src_type, int pos, point_type node_type, int id) {
  Pc_printf("Append_octl() ERROR:  dtype=%d, datidx=%d, ntype=%d, oidx=%d\n", src_type, pos,
            Pt_row(node_type), id);
  return pos;
}

// A float rounded half away from zero to a 32-bit integer; false when it is
// NaN, infinite or outside the 32-bit range (the conversion is undefined then).
bool Round_float(float x, int32_t* out) {
  const float r = x < 0.0f ? x - 0.5f : x + 0.5f;
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return false;
  *out = static_cast<int32_t>(r);
  return true;
}

// Loads a numeric source; false for a text or raw source.
bool Load_number(int src_type, const void* value, work_value* w) {
  switch (src_type) {
    case SRC_U8: w->i = *static_cast<const uint8_t*>(value); return true;
    case SRC_U16: {
      uint16_t v;
      std::memcpy(&v, value, 2);
      w->i = v;
      return true;
    }
    case SRC_S16: {
      int16_t v;
      std::memcpy(&v, value, 2);
      w->i = v;
      return true;
    }
    case SRC_S32: std::memcpy(&w->i, value, 4); return true;
    case SRC_FLOAT:
      w->is_float = true;
      std::memcpy(&w->f, value, 4);
      return true;
    default: return false;
  }
}

// Converts a scaled number to a numeric kind and writes its size bytes.
bool Store_number(const work_value& w, int kind, uint8_t* out) {
  int32_t n = w.i;
  if (kind == PK_FLOAT) {
    const float f = w.is_float ? w.f : static_cast<float>(w.i);
    std::memcpy(out, &f, 4);
    return true;
  }
  if (w.is_float && !Round_float(w.f, &n)) return false;
  switch (kind) {
    case PK_U8: out[0] = static_cast<uint8_t>(n); return true;
    case PK_U16:
    case PK_S16: {
      const uint16_t v = static_cast<uint16_t>(n);
      std::memcpy(out, &v, 2);
      return true;
    }
    case PK_S32: std::memcpy(out, &n, 4); return true;
    default: return false;
  }
}

}  // namespace

int Append_octl(int src_type, uint8_t* body, int pos, point_type node_type, int id,
                const void* value) {
  const bool sv = node_type == PT_SV;
  const int id_len = sv || (node_type == PT_RT && id >= RT_ID_ESCAPE) ? 2 : 1;
  int size = sv ? 2 : Get_octl_point_size(node_type, id);
  const int limit = sv ? OCTL_SV_BODY_MAX : OCTL_BODY_MAX;
  if (size <= 0 || src_type < SRC_U8 || src_type > SRC_RAW || pos < 0 ||
      pos + id_len + size > limit || !body || !value)
    return Refuse(src_type, pos, node_type, id);

  // SV has no point table: every value is a 16-bit integer sent as it is.
  const octl_point sv_point = {0, static_cast<uint16_t>(id), 1, PK_U16, 0};
  const octl_point& p = sv ? sv_point : *Octl_point(node_type, id);
  const bool raw = src_type == SRC_RAW;
  const int src = raw ? p.kind : src_type;
  const int scale = raw ? 1 : p.scale;

  uint8_t bytes[OCTL_SV_BODY_MAX];
  const bool text_kind = p.kind == PK_TEXT || p.kind == PK_RECORD;
  if (text_kind) {
    // Texts and records take a source of their own form only.
    if (src != p.kind || size > static_cast<int>(sizeof bytes))
      return Refuse(src_type, pos, node_type, id);
    if (p.kind == PK_TEXT) {
      const char* text = static_cast<const char*>(value);
      const size_t n = strnlen(text, static_cast<size_t>(size - 1));
      std::memcpy(bytes, text, n);
      bytes[n] = 0;
      size = static_cast<int>(n) + 1;
    } else {
      std::memcpy(bytes, value, static_cast<size_t>(size));
    }
  } else {
    work_value w;
    if (!Load_number(src, value, &w)) return Refuse(src_type, pos, node_type, id);
    if (scale > 1) {
      if (w.is_float) w.f *= static_cast<float>(scale);
      else w.i = static_cast<int32_t>(static_cast<uint32_t>(w.i) * static_cast<uint32_t>(scale));
    }
    if (!Store_number(w, p.kind, bytes)) return Refuse(src_type, pos, node_type, id);
  }

  if (sv) {
    const uint16_t wire = static_cast<uint16_t>(id);
    std::memcpy(body + pos, &wire, 2);
  } else if (id_len == 2) {
    body[pos] = RT_ID_ESCAPE;
    body[pos + 1] = static_cast<uint8_t>(id - RT_ID_ESCAPE);
  } else {
    body[pos] = static_cast<uint8_t>(p.wire_id);
  }
  std::memcpy(body + pos + id_len, bytes, static_cast<size_t>(size));
  return pos + id_len + size;
}

int Append_octl_int(uint8_t* body, int pos, point_type node_type, int id, int32_t value) {
  return Append_octl(SRC_S32, body, pos, node_type, id, &value);
}

int Append_octl_float(uint8_t* body, int pos, point_type node_type, int id, float value) {
  return Append_octl(SRC_FLOAT, body, pos, node_type, id, &value);
}

int Append_octl_string(uint8_t* body, int pos, point_type node_type, int id, const char* text) {
  return Append_octl(SRC_TEXT, body, pos, node_type, id, text);
}

int Append_octl_raw(uint8_t* body, int pos, point_type node_type, int id, const void* value) {
  return Append_octl(SRC_RAW, body, pos, node_type, id, value);
}
