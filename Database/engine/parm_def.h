// The parameter dictionary record and the records the get and put engines
// hand to the typed handlers and to the per-parameter hooks.
#pragma once
#include <cstdint>

#include "slib/point_types.h"

constexpr int NUM_DIM_KINDS = 219;  // dim_def rows; also the size of every dimension context
constexpr int NUM_BPTYPES = 23;     // bptype_def rows
constexpr int DB_VERSION = 2101;

// Storage types.
enum : uint8_t {
  DT_U8 = 0,
  DT_U16 = 1,
  DT_TENTHS = 2,
  DT_S16 = 3,
  DT_S32 = 4,
  DT_STRING = 5,
  DT_STRUCT = 6
};
// Access forms of a caller's buffer.
enum : uint8_t {
  AF_BYTE = 0,
  AF_WORD = 1,
  AF_FLOAT = 2,
  AF_SWORD = 3,
  AF_INT = 4,
  AF_TEXT = 5,
  AF_RAW = 6
};

// Flags A: one-of-five usage letter in bits 0..4, then memory letters.
enum : uint8_t {
  FA_R = 0x01,
  FA_V = 0x02,
  FA_H = 0x04,
  FA_C = 0x08,
  FA_P = 0x10,
  FA_LOCAL = 0x20,        // L: is.local, never broadcast by Gl_ puts
  FA_INDEPENDENT = 0x40,  // I: statistics
  FA_B = 0x80,            // B: board-point map parameter
};
// Flags B: storage.
enum : uint8_t {
  FB_EACHROW = 0x01,
  FB_FLASH = 0x02,
  FB_LOADABLE = 0x04,
  FB_SIMPLE_BBM = 0x08,
  FB_HEAP = 0x10,
  FB_LOCALSET_LOAD = 0x20,
  FB_LOCALSET_SAVE = 0x40,
  FB_STAMP = 0x80,
};
// Index modes.
enum : uint8_t { IM_MAP = 0, IM_BPINDEX = 1, IM_BOARDPOINT = 2, IM_PLAIN = 0xFF };
// Point classes.
enum : uint8_t { PC_ANALOG = 0, PC_DIGITAL = 1, PC_NODE = 2, PC_NONE = 0xFF };

// Database result codes.
enum : int {
  DB_AOK = 0,
  DB_AOKDON = 1,
  DB_PNUM = 2,
  DB_DIM = 3,
  DB_OFFS = 4,
  DB_TYPE = 5,
  DB_VAL = 6,
  DB_BYTES = 7,
  DB_BPCNFG = 8,
  DB_BPALLO = 9,
  DB_BPPNUM = 10,
  DB_GLPUT = 11,
  DB_BUFLEN = 12,
  DB_LSTLEN = 13,
  DB_LSTORD = 14,
  DB_FILE = 15,
  DB_LDFMT = 16,
  DB_CRITER = 17,
  DB_DB = 18,
};

// The hook context. One per put request; initialisers and text hooks get a
// record of their own that lives for one call.
struct put_ctx {
  int32_t pnum;
  int32_t pidx;
  int32_t* dim_ctx;  // [NUM_DIM_KINDS]; slot 0 = operation code
  int32_t changed;   // 0 same, 1 changed, 2 forced
  int32_t out_size;  // text hooks: output size (15)
  uint8_t lang;
  union {
    int32_t i;
    void* p;  // string/struct: new bytes (in new_buf); text hook: output buffer
  } val;
  union {
    int32_t i;
    uint8_t bytes[64];
  } old;
  uint8_t new_buf[116];
};

typedef int (*put_hook_fn)(put_ctx* ctx);  // 0 accept, else refuse with that code
typedef int (*get_hook_fn)(put_ctx* ctx);
typedef int (*text_hook_fn)(put_ctx* ctx);  // writes the automatic name into ctx->val.p
typedef int (*init_fn)(put_ctx* ctx);       // leaves the value in ctx->val

// One dictionary record. `storage` is a byte offset from the image's base
// (db_image), never a host pointer, so the image can be stored as it is: the
// static area, the flash working copy, or the RAM home of a heap or runtime row.
struct parm_def {
  uint16_t pnum;
  uint32_t name;     // offset into parm_name_pool (the pool outgrows 16 bits)
  uint32_t storage;  // offset of element 0 from db_image
  put_hook_fn on_put;
  get_hook_fn on_get;
  text_hook_fn text_hook;
  init_fn initialiser;
  const void* extra;  // struct descriptor, text list, or element-name format
  int32_t min;
  int32_t max;
  int32_t dflt;
  uint8_t flags_a;
  uint8_t flags_b;
  uint8_t vkind;
  uint8_t dtype;
  uint8_t index_mode;
  point_type ptype;  // one byte, PT_NONE for a row of no type
  uint8_t pclass;
  uint8_t esize;
  uint8_t ndims;
  uint8_t dims[3];
  // 1: its values are never shown (passwords, access codes); 2: guarded,
  // its values leave the unit only for a level-0 reader (accounts, levels).
  uint8_t secret;
  // The user levels that may change it over the PC link: bit k = level k
  // (Database/parms/access.def).
  uint8_t write_levels;
};

struct dim_def {
  uint16_t bound;
  char tag[3];
  char name[9];  // room for "reserved"
};

struct bptype_def {
  const char* name;
  uint32_t index_map;  // offset in db_image of the type's board-point index parameter, 0 none
  uint16_t pnum[5];    // address code, tag, value, name, board-point index
  uint8_t pclass;
  uint8_t max_addr;
  uint8_t points_per_board;
  uint8_t sort_order;
};
