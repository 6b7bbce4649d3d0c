// The block stream: the one serial form of database contents. A save writes
// it block by block into the context's own buffer; a load takes it back block
// by block, with type conversion, range checks and re-indexing, or hands it
// parameter by parameter to a caller's object record.
//
// The context owns its block buffer and the room a value may need beyond the
// end of a save block or before the start of a load block, so a caller only
// ever sees whole blocks. Nothing is allocated per call.
//
// Stream: a 13-byte header {scheme, mode, u16 count, u32 version code, month,
// day, year % 100, hour, minute} (big-endian), one record per parameter, then
// the end marker 00 00. Every number of a record shares one coding state
// (previous value, width 1/2/4, pending run); the writer and the reader keep
// it in step byte for byte.
//
// A load validates the body as it decodes it: any fault is DB_LDFMT (16), and
// no read passes the end of the data given.
#pragma once
#include <cstdint>

#include "Database/engine/parm_def.h"

constexpr int STREAM_HEADER_SIZE = 13;
constexpr int STREAM_MIN_BLOCK = 55;
constexpr int STREAM_MAX_BLOCK = 4096;
constexpr int STREAM_MARGIN = 15;      // one item may run this far past a block
constexpr int STREAM_SLACK = 64;       // the context's room before and after a block
constexpr int STREAM_MAX_ELEM = 63;    // largest string or record element
constexpr int STREAM_MAX_ROWS = 3300;  // rows an image can describe
constexpr int32_t STREAM_MAX_ELEMS = 1000000;
constexpr int STREAM_CACHE_SIZE = 12;

// Save modes.
enum : int {
  SAVE_IMAGE = 0,    // the stored image's backup set, in image order (arg: stream_version)
  SAVE_BACKUP = 1,   // the backup set, dictionary order
  SAVE_ALL = 2,      // every parameter with stored data
  SAVE_CHANGES = 3,  // independent ones and changes since a revision level (arg: u16 level)
  SAVE_LIST = 4,     // listed parameters (arg: u16 n, then n ascending pnums)
  SAVE_OBJECT = 5,   // whatever objects the caller hands over (arg: stream_object)
};
// Load modes (what a load takes).
enum : int {
  LOAD_BACKUP = 0,    // the backup set
  LOAD_LOCAL = 1,     // the local set; the unit identity is kept
  LOAD_ALL = 2,       // everything but the image's own attribute arrays
  LOAD_STAMPED = 3,   // parameters that keep change stamps
  LOAD_LOADABLE = 4,  // remotely loadable parameters
  LOAD_IMAGE = 5,     // image restore, two passes
};
// Results besides the database result codes.
enum : int { STREAM_BLOCK = 0, STREAM_END = 1, STREAM_OBJECT = 99 };

// Stream data types.
enum : uint8_t { ST_BYTE = 0, ST_TENTHS = 2, ST_INT = 4, ST_STRING = 5, ST_RECORD = 6 };

// Object record of object mode: filled by the reader, read by the writer.
struct stream_object {
  uint16_t pnum;
  uint16_t bounds[3];  // first index first
  uint8_t dtype;       // ST_*
  uint8_t esize;       // 1; 2 or 4; string or record size
  uint8_t ndims;       // 0..3
  uint8_t* values;     // every element in order (host order); also the 13 header bytes
  uint32_t capacity;   // bytes at values
};

// Mode 0's version record: the version code goes into the header.
struct stream_version {
  int32_t version;
  int32_t code;
};

// Stream context: one per stream in progress, owned by the caller (a plain
// record of fixed size; static or on the stack).
struct db_stream {
  int32_t length;        // block length
  int32_t limit;         // save: length; load: length - 15 (all data of the last block)
  int32_t position;      // in the block (load: negative while reading the carried tail)
  int32_t end_position;  // just after the end marker in the last block
  int32_t avail;         // load: bytes of the current block
  int32_t state;
  int32_t mode;       // save: the mode; load: the header's mode
  int32_t load_mode;  // load: what is taken
  uint8_t saving;
  uint8_t check_only;
  uint8_t last_block;  // load: the current block is the last one
  uint8_t fault;       // load: the result that ended it (16 malformed)
  uint8_t block_out;   // save: the last call handed out a full block
  uint8_t cut_short;   // load: the data ended before the end marker
  uint8_t redact;      // save: secrets and guarded values go out as zeros (Db_save_redact_secrets)

  int32_t cursor;  // save: list entry, image row or pidx
  const uint16_t* list;
  int32_t list_n;
  uint16_t since;
  int32_t count;      // save: selected; load: header count less the skipped
  int32_t remaining;  // parameters still to write / read
  int32_t records;    // load: records read
  int32_t header_count;
  int32_t prev_pnum;  // save: last pnum written (999 first)
  int32_t pidx;       // dictionary index of the current parameter (-1 none)
  int32_t row;        // image row of the current parameter (-1 none)
  int32_t pnum_acc;   // load: the decoded pnum
  int32_t cur_pnum;   // the parameter in progress; 0 while at the header
  int32_t version;
  int32_t version_code;
  uint8_t scheme;
  uint8_t date[5];  // month, day, year % 100, hour, minute

  // The current parameter.
  uint8_t* value;            // element 0 (null: default element / row table)
  const uint8_t* row_table;  // row storage: 32-bit locations, one per row
  int32_t rows;              // rows of row storage (0: contiguous)
  int32_t row_elems;         // elements per row
  int32_t bound_index;       // next bound (last first); -99 after a cache hit
  int32_t size_step;         // load: 0 size or record mark, 1 record size, 2 done
  int32_t taken;             // load: the parameter is stored (or handed over)
  int32_t bounds_differ;
  int32_t relocation;
  int32_t img_addr_rows;   // load mode 5: rows of the address array read
  uint32_t img_count_loc;  // load mode 5: where parm_count lies
  int32_t sbounds[3];      // stream bounds, first index first (1 beyond ndims)
  int32_t dbounds[3];      // dictionary bounds (load)
  int32_t ebounds[3];      // effective bounds (load)
  int32_t elems_total;
  int32_t elem_no;  // elements moved so far
  int32_t ndims;
  int32_t esize;        // stream element size
  int32_t dtype;        // save: stored type (0..6); load: stream type
  int32_t store_esize;  // load mode 5: element size in the image
  int32_t empty;        // save: written from the default element
  // Load: numbers go straight into the database element of the same number
  // (taken, same bounds, a numeric parameter): with conversion conv (0 none,
  // 1 tenths to units, 2 units to tenths), element size and range.
  int32_t direct;
  int32_t conv;
  int32_t d_esize;
  int32_t d_dflt, d_min, d_max;
  // Load: a string or record element of a taken parameter with the same
  // bounds, element size and a range that holds every character is stored
  // as it stands (0 no, TEXT_STRING, TEXT_RECORD).
  int32_t text_in_place;

  // Coding state.
  uint32_t run;
  uint32_t elem_run;
  int32_t prev_value;
  int32_t width;
  int32_t elem_open;  // a string or record element is in progress
  int32_t elem_len;   // its characters or bytes
  int32_t elem_pos;   // those moved so far
  uint8_t prev_elem[64];
  uint8_t cur_elem[64];  // load: the element being read
  int32_t cache_count;
  uint16_t cache[STREAM_CACHE_SIZE][3];
  uint8_t dflt_scratch[64];
  // Record parameters: byte k of a stored element is byte rec_order[k] of
  // the stream's (the field swap is its own inverse); rec_swapped 0 when the
  // order is the same.
  uint8_t rec_order[64];
  int32_t rec_swapped;

  const void* image_pass;  // load mode 5: non-null in the second pass
  stream_object* object;   // object mode
  int32_t heap_failed;     // the end processing could not post a heap parameter

  uint8_t selection[STREAM_MAX_ROWS];  // per pidx: 0 take, 1 keep, 2 skip
  // Load: the reset to defaults a parameter still owes (per pidx: 0 none or
  // paid, 1 owed, 2 its record is being read and writes every element).
  // A record that writes the whole parameter makes its reset needless; the
  // rest is paid when the load ends, however it ends (see Db_load).
  uint8_t reset_owed[STREAM_MAX_ROWS];
  int32_t resets_owed;  // parameters at 1 or 2
  uint8_t area[STREAM_SLACK + STREAM_MAX_BLOCK + STREAM_SLACK];
};

// Save. Results: DB_AOK; DB_DB (image unusable, or no memory map in modes
// 1..5); DB_BUFLEN (length < 55 or above STREAM_MAX_BLOCK); DB_LSTLEN (n 0 or
// 0xFFFF); DB_PNUM (a listed pnum unknown); DB_LSTORD (list not ascending);
// DB_CRITER (mode outside 0..5).
int Db_prepare_to_save(db_stream* s, int32_t length, int mode, const void* arg);
// A save prepared for another process: the values of secret parameters
// (passwords, access codes) and of guarded ones (accounts and levels) go out
// as zeros in their own shape, so a stream that leaves the unit never holds
// them. Call after Db_prepare_to_save.
void Db_save_redact_secrets(db_stream* s);
// Writes the next block. 0: the block is full (length bytes at
// Db_stream_block); 1: the stream is complete and the last block holds
// end_position bytes (possibly 0); 99 (object mode): after the header and each
// record, give the next object.
int Db_save(db_stream* s);

// Load. arg: in mode 5 non-null marks the second pass; in other modes a
// non-null arg is the stream_object of object mode. Results: DB_AOK,
// DB_BUFLEN, DB_CRITER.
int Db_prepare_to_load(db_stream* s, int32_t length, int mode, void* arg);
// A load that decodes and validates the whole stream and stores nothing.
int Db_prepare_to_check(db_stream* s, int32_t length);
// Consumes the block of n bytes placed at Db_stream_block (n < length marks
// the last block; 0 when there is no more data). 0: give the next block;
// 1: end marker read and the load finished; 16: malformed; 99 (object mode):
// the header or a taken parameter is in the object; 7: a heap parameter could
// not be posted.
// A load that resets what it takes (modes 0..3 in the unit role) leaves every
// such parameter at its default unless the stream gave it a value, once it
// ends (1, or a fault): between blocks, a parameter the stream has not
// reached yet may still hold its value from before the load.
int Db_load(db_stream* s, int32_t n);

// Where the caller reads a saved block from, or places the next block to load.
uint8_t* Db_stream_block(db_stream* s);

// Parameters of the unit's last load that it replaced by defaults, converted
// or corrected, or (mode 4) wrote; per pidx.
extern uint8_t db_load_marks[STREAM_MAX_ROWS];
