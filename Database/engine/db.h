// The parameter database's public interface: the get and put engines and the
// small calls every subsystem uses to read and write parameters by number and
// one-based indices.
//
// Index arguments are typed (db_arg): a plain index or code, or a pointer that
// follows a context code (IDX_CTX, IDX_CTX_NTH) or a byte-list code
// (IDX_BPLIST). The call templates below pack their arguments into a small
// array, so no C varargs carry pointers. Prepared arrays (the console) use the
// _v forms and the engines directly.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Database/engine/db_quick.h"
#include "Database/engine/dict.h"
#include "Database/engine/parm_def.h"
#include "slib/monitor.h"
#include "slib/point_types.h"
#include "slib/tasks.h"

// ---- Index codes ---------------------------------------------------------
constexpr int32_t IDX_ALL = 0xFFFF;      // every index of a dimension
constexpr int32_t IDX_RANGE = 0xFFFE;    // followed by a, b: indices a..b
constexpr int32_t IDX_BPINDEX = 0xFFFC;  // followed by k, or IDX_RANGE a b, or IDX_ALL
constexpr int32_t IDX_BPLIST = 0xFFFB;   // followed by a counted byte list {n, bpidx[n]}
constexpr int32_t IDX_BPILIST = 0xFFFA;  // followed by n, then n board-point indices
constexpr int32_t IDX_CTX = 0xFFF9;      // followed by a dimension context (s32[219])
constexpr int32_t IDX_CTX_NTH = 0xFFF8;  // followed by a context and n (n-th rack / group)

// Special values written to a board-point map parameter.
constexpr int32_t BP_ALLOC = 0xFFFF;
constexpr int32_t BP_FREE = 65500;

constexpr int DB_MAX_ARGS = 15;  // index arguments one call template takes

// Access forms of a caller's buffer (same numbers as AF_*).
enum : uint8_t {
  FORM_BYTE = 0,
  FORM_WORD = 1,
  FORM_FLOAT = 2,
  FORM_SWORD = 3,
  FORM_INT = 4,
  FORM_TEXT = 5,
  FORM_RAW = 6,
};

// One index argument. Integers convert implicitly; so do context and list
// pointers, which are kept as pointers (never squeezed into an integer).
struct db_arg {
  int32_t v = 0;
  const void* p = nullptr;
  constexpr db_arg() = default;
  constexpr db_arg(int x) : v(x) {}
  constexpr db_arg(unsigned x) : v(static_cast<int32_t>(x)) {}
  constexpr db_arg(long x) : v(static_cast<int32_t>(x)) {}
  constexpr db_arg(unsigned long x) : v(static_cast<int32_t>(x)) {}
  constexpr db_arg(long long x) : v(static_cast<int32_t>(x)) {}
  constexpr db_arg(const int32_t* ctx) : p(ctx) {}
  constexpr db_arg(const uint8_t* list) : p(list) {}
};

// ---- Operations ----------------------------------------------------------
enum db_op : uint8_t {
  OP_GET = 0,
  OP_GETB,
  OP_GETW,
  OP_GETF,
  OP_GETT,
  OP_GETI,
  OP_GETS,
  OP_GETA,
  OP_GETS_IN_LANG,
  OP_AGETB,
  OP_AGETF,
  OP_AGETI,
  OP_CGETB,
  OP_CGETF,
  OP_CGETI,
  OP_GETVAL,
  OP_GETFVAL,
  OP_GETBP,
  OP_PUT,
  OP_PUTB,
  OP_PUTW,
  OP_PUTF,
  OP_PUTT,
  OP_PUTI,
  OP_PUTS,
  OP_PUTA,
  OP_PUTVAL,
  OP_PUTFVAL,
  OP_FORCEVAL,
  OP_PUTDEFAULT,
  OP_GL_HBPUT,
  OP_GL_PUT,
  OP_GL_PUTB,
  OP_GL_PUTW,
  OP_GL_PUTF,
  OP_GL_PUTT,
  OP_GL_PUTI,
  OP_GL_PUTS,
  OP_GL_PUTA,
  OP_GL_PUTVAL,
  OP_GL_PUTFVAL,
  OP_QX_PUT,
  OP_QX_PUTB,
  OP_QX_PUTW,
  OP_QX_PUTF,
  OP_QX_PUTT,
  OP_QX_PUTI,
  OP_QX_PUTS,
  OP_QX_PUTA,
  OP_QX_PUTVAL,
  OP_QX_PUTFVAL,
};
constexpr int NUM_DB_OPS = 51;

constexpr uint32_t OPF_READ = 0x1;  // flags1
constexpr uint32_t OPF_SINGLE = 0x100;
constexpr uint32_t OPF_GLOBAL = 0x10000;
constexpr uint32_t OPF_UNIT = 0x1000000;
constexpr uint32_t OPF2_ALLOCATED = 0x1;     // flags2: only allocated board points, returns bpidx
constexpr uint32_t OPF2_CONFIGURED = 0x100;  // and the board point must be configured

struct db_op_def {
  const char* name;
  char code[4];  // trace code, not terminated
  uint32_t flags1;
  uint32_t flags2;
};
extern const db_op_def db_op_defs[NUM_DB_OPS];

// ---- Element access: what both engines hand to a typed handler ------------
struct elem_access;
typedef int (*elem_handler)(elem_access* ea);
typedef int (*store_fn)(elem_access* ea);  // 0, or 7 (BYTES) when the copy could not be kept

struct elem_access {
  uint8_t* base;    // element 0 of the parameter in db_image
  uint8_t* data;    // the caller's buffer
  int32_t elem;     // linear element number, from 0
  int32_t ordinal;  // slot in the caller's buffer
  int32_t pidx;
  const int32_t* idx;  // the element's indices, from 0
  int32_t dflt;
  int32_t min;
  int32_t max;
  put_ctx* ctx;
  int32_t track;    // keep the old value, work out the change, store copy, call the hook
  int32_t changed;  // out: the element's value changed
  store_fn store;   // second copy (heap or flash), or null
  const void* store_src;
  uint8_t glput;
  uint8_t has_put_hook;
  uint8_t has_get_hook;
  uint8_t op;
  uint8_t lang;
  put_hook_fn put_hook;  // the effective hooks (dictionary column or registry)
  get_hook_fn get_hook;
};

// The element handlers of every pair of data type and form, then a null
// entry; built by the compiler from each table's rule.
struct elem_handler_table {
  elem_handler h[7 * 7 + 1];
  constexpr elem_handler operator[](int i) const { return h[i]; }
};
// [dtype * 7 + form]
extern const elem_handler_table Db_read_handlers;
// [form * 7 + dtype]
extern const elem_handler_table Db_write_handlers;

// Store callbacks of heap- and flash-backed parameters. A heap too full for a
// new record even after a compaction refuses with 7 (BYTES), a row whose
// stored element size is 0 with 18 (DB): the handler then puts the old value
// back, so the RAM home and the image never disagree.
int Db_heap_put(elem_access* ea);
int Db_flash_put(elem_access* ea);

// ---- Globals ---------------------------------------------------------------
extern int32_t last_get_err;   // result of the last get
extern uint8_t sram_language;  // current display language 0..7

// ---- Engines ---------------------------------------------------------------
// Get: returns the result code, or for the operations that return a board-point
// index (flags2 bit 0) that index when the result is 0 and 0 otherwise.
int Db_get_engine(int op, int form, void* buf, int32_t pnum, const db_arg* args, int nargs);
int Db_put_engine(int op, int form, const void* buf, int32_t pnum, const db_arg* args, int nargs);

int Db_putdefault_v(int32_t pnum, const db_arg* args, int nargs);
int Db_checkbp_v(int32_t pnum, const db_arg* args, int nargs);
void Put_anlg_current_value_v(float value, const db_arg* args, int nargs);
void Put_digi_current_value_v(uint8_t value, const db_arg* args, int nargs);
void Put_digi_override_status_v(uint8_t value, const db_arg* args, int nargs);
int32_t Db_getlen_v(int form, int32_t pnum, const db_arg* args, int nargs);
int32_t Db_index_range_v(int32_t first[3], int32_t last[3], int32_t pnum, const db_arg* args,
                         int nargs);

// ---- Raw element access (no conversion, no hooks) ---------------------------
inline uint8_t* Db_elem_ptr(const parm_def* pd, int32_t elem) {
  return db_image + pd->storage + static_cast<uint32_t>(elem) * pd->esize;
}
// The stored value of a numeric element, extended to 32 bits by its data type
// (the element size tells them apart: 1 u8, 2 u16 or a signed 16-bit form,
// 4 a signed 32-bit form); 0 for texts and records.
inline int32_t Db_load_int(const parm_def* pd, int32_t elem) {
  if (pd->dtype > DT_S32) return 0;
  const uint8_t* p = Db_elem_ptr(pd, elem);
  if (pd->esize == 1) return *p;
  if (pd->esize == 4) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  uint16_t w;
  std::memcpy(&w, p, 2);
  return pd->dtype == DT_U16 ? w : static_cast<int16_t>(w);
}
// Stores v narrowed to the element width (low bytes kept); nothing for texts
// and records.
inline void Db_store_int(const parm_def* pd, int32_t elem, int32_t v) {
  if (pd->dtype > DT_S32) return;
  uint8_t* p = Db_elem_ptr(pd, elem);
  if (pd->esize == 1) {
    *p = static_cast<uint8_t>(v);
  } else if (pd->esize == 4) {
    std::memcpy(p, &v, 4);
  } else {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
  }
}
// Tenths to whole units, half away from zero (215 -> 22, -215 -> -22).
inline int32_t Db_round_units(int32_t t) {
  const int64_t v = t >= 0 ? (int64_t{t} + 5) / 10 : (int64_t{t} - 5) / 10;
  return static_cast<int32_t>(v);
}
// Change stamp of a parameter (quik_prl entry), 0 when it keeps none.
extern const uint8_t* db_prl_base;  // element 0 of quik_prl, found on first use
extern int32_t db_prl_count;
int32_t Db_stamp_level_slow(int32_t pidx);
inline int32_t Db_stamp_level(int32_t pidx) {
  if (db_prl_base == nullptr) return Db_stamp_level_slow(pidx);
  if (pidx >= db_prl_count) return 0;
  uint16_t v;
  std::memcpy(&v, db_prl_base + 2 * pidx, 2);
  return v;
}
// The one range check of every write: a value equal to the parameter's
// default is always accepted, any other must lie within [min, max]. Written
// for min <= max as one unsigned compare against span = max - min.
inline bool Db_value_in_span(int32_t v, int32_t dflt, int32_t min, uint32_t span) {
  return static_cast<uint32_t>(v) - static_cast<uint32_t>(min) <= span || v == dflt;
}
inline bool Db_value_admitted(int32_t v, int32_t dflt, int32_t min, int32_t max) {
  if (min > max) return v == dflt;
  return Db_value_in_span(v, dflt, min, static_cast<uint32_t>(max) - static_cast<uint32_t>(min));
}

// ---- The short way of the value calls -----------------------------------------
// Db_getval, Db_getfval and Db_putval first try one element of a plain numeric
// parameter addressed by exactly its plain one-based indices, or by a
// dimension context (IDX_CTX), with no trace
// due: read or stored right at the call. Everything else, and whatever the
// short way does not admit, goes through the engine, which gives the same
// result the long way. The short way is inlined at every call: it is the
// cost of most reads and writes of the control code, so its common case (a
// byte, admitted, unchanged or stored) runs straight through without a taken
// branch.
#define QX_LIKELY(c) __builtin_expect(static_cast<bool>(c), 1)
#define QX_UNLIKELY(c) __builtin_expect(static_cast<bool>(c), 0)

// The table entry and element number of such an address when the short way
// admits it for a read or (write) a write; null when it does not apply
// (index codes lie above every bound, pointers read 0). ix0 gets the
// zero-based indices, 0 past the parameter's dimensions.
[[gnu::always_inline]] inline const db_quick* Db_short_elem(int32_t pnum, const db_arg* a, int n,
                                                            bool write, int32_t* elem,
                                                            int32_t ix0[3]) {
  const uint32_t k = static_cast<uint32_t>(pnum - PNUM_FIRST);
  // No parameter has more than three dimensions (n is known at the call).
  if (n > 3 || QX_UNLIKELY(k > static_cast<uint32_t>(PNUM_LAST - PNUM_FIRST))) return nullptr;
  const db_quick* q = &db_quick_tab[k];
  // The context form (IDX_CTX, context): each index is the context's entry of
  // its dimension kind, as the engine takes them.
  const int32_t* ctx = nullptr;
  int nd = n;  // known where the call is written: the loop below unrolls
  const uint8_t admit = write ? q->write_nd : q->read_nd;
  if (n == 2 && a[0].v == IDX_CTX && a[0].p == nullptr && a[1].p != nullptr) {
    ctx = static_cast<const int32_t*>(a[1].p);
    if (admit == QN_NONE) return nullptr;
    nd = (admit - 1) & 3;  // at most three dimensions
  } else if (QX_UNLIKELY(admit != n + 1)) {
    // Admitted, with the parameter's index count, in one test.
    return nullptr;
  }
  uint32_t e = 0;
  bool ok = true;
  ix0[0] = ix0[1] = ix0[2] = 0;
  for (int i = 0; i < nd; ++i) {
    const int32_t b = q->bound[i];
    const int32_t v = ctx ? ctx[q->dims[i]] : a[i].v;
    ok &= (v >= 1) & (v <= b);
    ix0[i] = v - 1;
    e = e * static_cast<uint32_t>(b) + static_cast<uint32_t>(v - 1);
  }
  if (QX_UNLIKELY(!ok)) return nullptr;
  *elem = static_cast<int32_t>(e);
  return q;
}
// Whether an entry's elements are single bytes (most rows are).
[[gnu::always_inline]] inline bool Db_quick_is_byte(const db_quick* q) {
  return (q->tag & 3 << QK_LOAD_SHIFT) == QL_U8 << QK_LOAD_SHIFT;
}
// The stored number of an element of a table entry (as Db_load_int).
[[gnu::always_inline]] inline int32_t Db_quick_load(const db_quick* q, int32_t e) {
  if (QX_LIKELY(Db_quick_is_byte(q))) return db_image[q->storage + static_cast<uint32_t>(e)];
  const int kind = (q->tag >> QK_LOAD_SHIFT) & 3;
  const uint8_t* p = db_image + q->storage + (static_cast<uint32_t>(e) << Db_quick_log2(kind));
  if (kind == QL_S32) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  uint16_t h;
  std::memcpy(&h, p, 2);
  return kind == QL_S16 ? static_cast<int16_t>(h) : h;
}
// Stores v narrowed to the width of a load kind at p.
[[gnu::always_inline]] inline void Db_quick_put_at(uint8_t* p, int kind, int32_t v) {
  if (kind == QL_U8) {
    *p = static_cast<uint8_t>(v);
  } else if (kind == QL_S32) {
    std::memcpy(p, &v, 4);
  } else {
    const uint16_t h = static_cast<uint16_t>(v);
    std::memcpy(p, &h, 2);
  }
}
// Stores v narrowed to the element width (as Db_store_int).
[[gnu::always_inline]] inline void Db_quick_store(const db_quick* q, int32_t e, int32_t v) {
  if (QX_LIKELY(Db_quick_is_byte(q))) {
    db_image[q->storage + static_cast<uint32_t>(e)] = static_cast<uint8_t>(v);
    return;
  }
  const int kind = (q->tag >> QK_LOAD_SHIFT) & 3;
  Db_quick_put_at(db_image + q->storage + (static_cast<uint32_t>(e) << Db_quick_log2(kind)), kind,
                  v);
}
// A read: any plain or map parameter without a get hook, as a successful
// read (last_get_err). Returns the entry and its element, null when not
// taken.
[[gnu::always_inline]] inline const db_quick* Db_short_read_elem(int32_t pnum, const db_arg* a,
                                                                 int n, int32_t* e) {
  if (QX_UNLIKELY(iPcMon != 0) && MonReads) return nullptr;
  int32_t ix0[3];
  const db_quick* q = Db_short_elem(pnum, a, n, false, e, ix0);
  if (QX_UNLIKELY(q == nullptr)) return nullptr;
  last_get_err = DB_AOK;
  return q;
}
// The same with *raw the stored number (tenths as stored).
[[gnu::always_inline]] inline const db_quick* Db_short_read_q(int32_t pnum, const db_arg* a, int n,
                                                              int32_t* raw) {
  int32_t e;
  const db_quick* q = Db_short_read_elem(pnum, a, n, &e);
  if (q != nullptr) *raw = Db_quick_load(q, e);
  return q;
}
[[gnu::always_inline]] inline const parm_def* Db_short_read(int32_t pnum, const db_arg* a, int n,
                                                            int32_t* raw) {
  const db_quick* q = Db_short_read_q(pnum, a, n, raw);
  return q ? &parm_defs[q->pidx] : nullptr;
}
// The store of a changed element of a parameter with a heap copy, out of
// line: the element, its heap copy in place and the change count. False,
// with nothing changed, when the heap copy needs a new record (the engine
// then makes it, under the journal). i0..i2 are the zero-based indices.
bool Db_short_store_heap(const db_quick* q, int32_t e, int32_t i0, int32_t i1, int32_t i2,
                         int32_t value);
// The change counts: quik_prc's element 0 (u16 per pidx) and element count,
// found with db_prl_base.
extern uint8_t* db_prc_base;
extern int32_t db_prc_count;
void Db_count_parm_change(int32_t pidx);
// Finds quik_prl and quik_prc (done before the short way's table is built).
void Db_find_stamp_tables();
// One change of an element of a writable entry (Db_count_parm_change): an
// entry is writable only when both stamp tables were found and reach its
// pidx, so no call and no bounds.
[[gnu::always_inline]] inline void Db_quick_count_change(const db_quick* q) {
  const uint32_t at = 2 * static_cast<uint32_t>(q->pidx);
  uint16_t lv;
  std::memcpy(&lv, db_prl_base + at, 2);
  if ((lv != 0) & (unit_type == QX)) {
    uint8_t* count = db_prc_base + at;
    uint16_t c;
    std::memcpy(&c, count, 2);
    // It stays at 0xFFFF. A branch, not a select: the test is then no link
    // of the chain from one count to the next, which a run of writes pays.
    if (QX_LIKELY(c != 0xFFFF)) {
      ++c;
      std::memcpy(count, &c, 2);
    }
  }
}

// A local whole-number write: plain parameter, no tenths, no hook, no flash
// copy, an admitted value. An unchanged element stays as it is; a changed
// one of a parameter that keeps a change stamp or a heap copy updates those.
[[gnu::always_inline]] inline bool Db_short_write(int32_t value, int32_t pnum, const db_arg* a,
                                                  int n) {
  if (QX_UNLIKELY(iPcMon != 0) && MonWrites) return false;
  int32_t e, ix0[3];
  const db_quick* q = Db_short_elem(pnum, a, n, true, &e, ix0);
  if (QX_UNLIKELY(q == nullptr)) return false;
  // The table admits only rows without a put hook in effect (the hook
  // registry keeps it so).
  if (QX_UNLIKELY(!Db_value_in_span(value, q->dflt, q->min, q->span))) return false;
  // The engine tells a change by the stored value against the caller's; an
  // unchanged element needs nothing, stamped or not.
  if (QX_LIKELY((q->tag & (3 << QK_LOAD_SHIFT | QK_HEAP)) == 0)) {
    // A byte with no heap copy, the common case, in one test.
    uint8_t* p = db_image + q->storage + static_cast<uint32_t>(e);
    if (*p == value) return true;
    *p = static_cast<uint8_t>(value);
  } else {
    if (Db_quick_load(q, e) == value) return true;
    if (q->tag & QK_HEAP) return Db_short_store_heap(q, e, ix0[0], ix0[1], ix0[2], value);
    Db_quick_store(q, e, value);
  }
  Db_quick_count_change(q);
  return true;
}

// A global write that finds its element as it is: it does no more than a
// local one (nothing to store, count or send), so the short way ends it.
[[gnu::always_inline]] inline bool Db_short_unchanged(int32_t value, int32_t pnum, const db_arg* a,
                                                      int n) {
  if (QX_UNLIKELY(iPcMon != 0) && MonWrites) return false;
  int32_t e, ix0[3];
  const db_quick* q = Db_short_elem(pnum, a, n, true, &e, ix0);
  return q != nullptr && Db_value_in_span(value, q->dflt, q->min, q->span) &&
         Db_quick_load(q, e) == value;
}

// Db_put_engine of one whole number, out of line so that a call the short
// way takes keeps its value in a register.
int Db_putval_engine(int op, int32_t value, int32_t pnum, const db_arg* args, int nargs);

// The value of the first addressed element; the default (0 for an unknown
// parameter) when the parameter or an index is bad.
int32_t Db_getval_engine(int32_t pnum, const db_arg* args, int nargs);
[[gnu::always_inline]] inline int32_t Db_getval_v(int32_t pnum, const db_arg* args, int nargs) {
  int32_t e;
  const db_quick* q = Db_short_read_elem(pnum, args, nargs, &e);
  if (QX_UNLIKELY(q == nullptr)) return Db_getval_engine(pnum, args, nargs);
  // A byte of whole numbers, the common case, in one test.
  if (QX_LIKELY((q->tag & (3 << QK_LOAD_SHIFT | QK_TENTHS)) == 0))
    return db_image[q->storage + static_cast<uint32_t>(e)];
  const int32_t v = Db_quick_load(q, e);
  return (q->tag & QK_TENTHS) ? Db_round_units(v) : v;
}
float Db_getfval_engine(int32_t pnum, const db_arg* args, int nargs);
[[gnu::always_inline]] inline float Db_getfval_v(int32_t pnum, const db_arg* args, int nargs) {
  int32_t v;
  const db_quick* q = Db_short_read_q(pnum, args, nargs, &v);
  if (QX_UNLIKELY(q == nullptr)) return Db_getfval_engine(pnum, args, nargs);
  return (q->tag & QK_TENTHS) ? static_cast<float>(v) / 10.0f : static_cast<float>(v);
}
[[gnu::always_inline]] inline int Db_putval_v(int op, int32_t value, int32_t pnum,
                                              const db_arg* args, int nargs) {
  if (op == OP_PUTVAL && QX_LIKELY(Db_short_write(value, pnum, args, nargs))) return DB_AOK;
  if (op == OP_GL_PUTVAL && Db_short_unchanged(value, pnum, args, nargs)) return DB_AOK;
  return Db_putval_engine(op, value, pnum, args, nargs);
}

// ---- Call templates --------------------------------------------------------
// The argument array of a call without indices: a constant, so a scalar call
// builds nothing on the stack.
inline constexpr db_arg db_no_args{};
#define QX_DB_PACK                                                        \
  static_assert(sizeof...(A) <= DB_MAX_ARGS, "too many index arguments"); \
  const db_arg a_[sizeof...(A) + 1] = {db_arg(ix)...};                    \
  const int n_ = static_cast<int>(sizeof...(A))

// Reads.
template <class... A>
inline int Db_get(int form, void* buf, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_get_engine(OP_GET, form, buf, pnum, a_, n_);
}
#define QX_DB_GET(fn, op, form, T)                     \
  template <class... A>                                \
  inline int fn(T buf, int32_t pnum, A... ix) {        \
    QX_DB_PACK;                                        \
    return Db_get_engine(op, form, buf, pnum, a_, n_); \
  }
QX_DB_GET(Db_getb, OP_GETB, FORM_BYTE, uint8_t*)
QX_DB_GET(Db_getw, OP_GETW, FORM_WORD, uint16_t*)
QX_DB_GET(Db_getf, OP_GETF, FORM_FLOAT, float*)
QX_DB_GET(Db_gett, OP_GETT, FORM_SWORD, int16_t*)
QX_DB_GET(Db_geti, OP_GETI, FORM_INT, int32_t*)
QX_DB_GET(Db_gets, OP_GETS, FORM_TEXT, char*)
QX_DB_GET(Db_geta, OP_GETA, FORM_RAW, void*)
// Runs as Db_gets with the language in the form's high nibble (language 0..7).
template <class... A>
inline int Db_gets_in_lang(char* buf, int lang, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_get_engine(OP_GETS, static_cast<uint8_t>(((lang + 1) << 4) | FORM_TEXT), buf, pnum, a_,
                       n_);
}
// Allocated board points only; return the board-point index or 0.
QX_DB_GET(Db_agetb, OP_AGETB, FORM_BYTE, uint8_t*)
QX_DB_GET(Db_agetf, OP_AGETF, FORM_FLOAT, float*)
QX_DB_GET(Db_ageti, OP_AGETI, FORM_INT, int32_t*)
// Allocated and configured board points only.
QX_DB_GET(Db_cgetb, OP_CGETB, FORM_BYTE, uint8_t*)
QX_DB_GET(Db_cgetf, OP_CGETF, FORM_FLOAT, float*)
QX_DB_GET(Db_cgeti, OP_CGETI, FORM_INT, int32_t*)
#undef QX_DB_GET
// The value of the first addressed element; the default (0 for an unknown
// parameter) when the parameter or an index is bad.
template <class... A>
inline int32_t Db_getval(int32_t pnum, A... ix) {
  if constexpr (sizeof...(A) == 0) return Db_getval_v(pnum, &db_no_args, 0);
  QX_DB_PACK;
  return Db_getval_v(pnum, a_, n_);
}
template <class... A>
inline float Db_getfval(int32_t pnum, A... ix) {
  if constexpr (sizeof...(A) == 0) return Db_getfval_v(pnum, &db_no_args, 0);
  QX_DB_PACK;
  return Db_getfval_v(pnum, a_, n_);
}
// Board point of a map element when allocated and configured, else 0.
template <class... A>
inline int Db_checkbp(int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_checkbp_v(pnum, a_, n_);
}
// Counted byte list {n, bpidx[n]} of the board points of a point type whose
// tag matches the search ("#" configured only, "a|b" either text).
int Db_getbp(uint8_t* list, point_type ptype, const char* fmt, ...);
// A number that changes whenever the allocation or tag table of a point type
// (0..16) has changed since it was last asked: Db_getbp's answers for the
// same search stay the same while it does. 0 for another type.
uint32_t Db_bp_tables_generation(point_type ptype);

// Point values written by control code; a point in override status 2, 4 or 5
// keeps its value.
template <class... A>
inline void Put_anlg_current_value(float value, A... ix) {
  QX_DB_PACK;
  Put_anlg_current_value_v(value, a_, n_);
}
template <class... A>
inline void Put_digi_current_value(uint8_t value, A... ix) {
  QX_DB_PACK;
  Put_digi_current_value_v(value, a_, n_);
}
template <class... A>
inline void Put_digi_override_status(uint8_t value, A... ix) {
  QX_DB_PACK;
  Put_digi_override_status_v(value, a_, n_);
}

// Writes.
#define QX_DB_PUT(fn, op, form, T)                     \
  template <class... A>                                \
  inline int fn(T buf, int32_t pnum, A... ix) {        \
    QX_DB_PACK;                                        \
    return Db_put_engine(op, form, buf, pnum, a_, n_); \
  }
template <class... A>
inline int Db_put(int form, const void* buf, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_put_engine(OP_PUT, form, buf, pnum, a_, n_);
}
QX_DB_PUT(Db_putb, OP_PUTB, FORM_BYTE, const uint8_t*)
QX_DB_PUT(Db_putw, OP_PUTW, FORM_WORD, const uint16_t*)
QX_DB_PUT(Db_putf, OP_PUTF, FORM_FLOAT, const float*)
QX_DB_PUT(Db_putt, OP_PUTT, FORM_SWORD, const int16_t*)
QX_DB_PUT(Db_puti, OP_PUTI, FORM_INT, const int32_t*)
QX_DB_PUT(Db_puts, OP_PUTS, FORM_TEXT, const char*)
QX_DB_PUT(Db_puta, OP_PUTA, FORM_RAW, const void*)
template <class... A>
inline int Gl_hbput(int form, const void* buf, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_put_engine(OP_GL_HBPUT, form, buf, pnum, a_, n_);
}
template <class... A>
inline int Gl_put(int form, const void* buf, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_put_engine(OP_GL_PUT, form, buf, pnum, a_, n_);
}
QX_DB_PUT(Gl_putb, OP_GL_PUTB, FORM_BYTE, const uint8_t*)
QX_DB_PUT(Gl_putw, OP_GL_PUTW, FORM_WORD, const uint16_t*)
QX_DB_PUT(Gl_putf, OP_GL_PUTF, FORM_FLOAT, const float*)
QX_DB_PUT(Gl_putt, OP_GL_PUTT, FORM_SWORD, const int16_t*)
QX_DB_PUT(Gl_puti, OP_GL_PUTI, FORM_INT, const int32_t*)
QX_DB_PUT(Gl_puts, OP_GL_PUTS, FORM_TEXT, const char*)
QX_DB_PUT(Gl_puta, OP_GL_PUTA, FORM_RAW, const void*)
QX_DB_PUT(QX_puta, OP_QX_PUTA, FORM_RAW, const void*)
#undef QX_DB_PUT

// A plain local put of a whole number.
template <class... A>
inline int Db_putval(int32_t value, int32_t pnum, A... ix) {
  if constexpr (sizeof...(A) == 0) return Db_putval_v(OP_PUTVAL, value, pnum, &db_no_args, 0);
  QX_DB_PACK;
  return Db_putval_v(OP_PUTVAL, value, pnum, a_, n_);
}
template <class... A>
inline int Db_putfval(float value, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_put_engine(OP_PUTFVAL, FORM_FLOAT, &value, pnum, a_, n_);
}
// Like Db_putval, but the hook sees changed = 2 even when the value is the same.
template <class... A>
inline int Db_forceval(int32_t value, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_putval_v(OP_FORCEVAL, value, pnum, a_, n_);
}
template <class... A>
inline int Db_putdefault(int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_putdefault_v(pnum, a_, n_);
}
template <class... A>
inline int Gl_putval(int32_t value, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_putval_v(OP_GL_PUTVAL, value, pnum, a_, n_);
}
template <class... A>
inline int Gl_putfval(float value, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_put_engine(OP_GL_PUTFVAL, FORM_FLOAT, &value, pnum, a_, n_);
}

// For i = 1..rows, j = 1..columns: a value 3 becomes 4 (older databases).
void Db_recode_3_to_4(int32_t pnum, int rows, int columns);

// ---- Trace, error record, queries -------------------------------------------
// One trace line of a database call (force: 0 from the engines, 1 from callers
// that print exactly the lines the engines would not).
void Db_trace(int force, int form, int32_t pidx, int result, int op, const void* buf, int32_t pnum,
              const db_arg* args, int nargs, const char* suffix);
// Whether the trace line of such a call reports an error ("ERROR(...)").
bool Db_trace_is_error(int32_t pidx, int result, int op);
// Db_trace of a call its caller ran with prepared arguments (the console):
// the line names and lays out the parameter the engines resolve the call to
// (the board-point parameter itself, not the map or point type that reaches
// it), so it reads as the engine's own. Returns Db_trace_is_error of it.
bool Db_trace_call(int force, int form, int result, int op, const void* buf, int32_t pnum,
                   const db_arg* args, int nargs, const char* suffix);
// Prints one value for the trace; returns it as an integer (floats rounded).
int32_t Db_print_value(const void* value, int form, int width, int tenths, int32_t pnum);
// Formats one value as Db_print_value prints it; returns the integer value.
int32_t Db_format_value(char* out, size_t out_size, const void* value, int form, int width,
                        int tenths, int32_t pnum);
// Records one failed call in the erro_ parameters.
void Db_note_error(int32_t a, int32_t b, int result, int op, int32_t i1, int32_t i2, int32_t i3);
// Name of a result code ("??????" for an unknown one).
const char* Db_result_name(int result);
// Whether the values of a parameter are secrets (passwords, access codes):
// the trace and the value printer never show them.
bool Db_is_secret(int32_t pidx);
// Whether a parameter is guarded: shown on the unit itself, but over the link
// its values go only to a level-0 reader (account lists, account levels,
// level permissions); a stream for another process carries zeros.
bool Db_is_guarded(int32_t pidx);

// Dictionary queries: 1..13 numbers (12, 13 take dimension k), -1 unknown.
int32_t Db_parm_info(int code, int32_t n, int32_t k = 0);
// Text queries 14 (name), 17 (name of dimension kind k), 18 (operation name),
// 19 (operation code), 20 (result name).
int32_t Db_parm_info(int code, int32_t n, char* text, size_t text_size, int32_t k = 0);
// 15 value address, 16 extra field.
int32_t Db_parm_info(int code, int32_t n, const void** out);

template <class... A>
inline int32_t Db_getlen(int form, int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_getlen_v(form, pnum, a_, n_);
}
uint16_t Db_list_id(int32_t pnum, int n);
// The table of text-list records that Db_list_id numbers from 7029 (null: the
// dictionary's own table of the lists its rows name).
void Db_set_text_lists(const void* const* lists, int count);
void Db_fill_default(void* buf, int32_t pos, int32_t pidx, int32_t count, int form);

template <class... A>
inline int32_t Db_index_range(int32_t first[3], int32_t last[3], int32_t pnum, A... ix) {
  QX_DB_PACK;
  return Db_index_range_v(first, last, pnum, a_, n_);
}
int Db_index_cmp(const int32_t a[3], const uint8_t b[3]);
bool Db_index_next(int32_t cur[3], const int32_t first[3], const int32_t last[3]);
uint8_t* Db_last_element(int32_t pidx);
int32_t Db_today_mmddyy();

// Display name of one element (RK01SG02, CT05, or a map parameter's own
// format), at most out_size - 1 characters; empty for an unknown pnum.
char* Db_element_name(char* out, size_t out_size, int32_t pnum, int32_t i1, int32_t i2, int32_t i3);

// Text of a list value for the trace (set by the screen engine); null: none.
extern const char* (*Db_list_text_hook)(uint16_t list_id, int32_t value);

#undef QX_DB_PACK
