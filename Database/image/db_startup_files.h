// Inside the database start-up: the backup and staged files. Both hold a unit
// descriptor of at most 30 characters with its NUL, then a block stream in
// blocks of exactly 528 bytes (the last one padded).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct db_stream;

constexpr int DB_FILE_BLOCK = 528;

// Called after each block written or loaded, with the block number.
typedef void (*db_block_step)(int block);

// Writes the stream of save mode `mode` (arg as Db_prepare_to_save takes it)
// to path through a temporary file, so a failure keeps the previous file.
// Returns 0, or the stream's error, or 15 (file); *blocks counts the blocks
// written. Failures are logged; upgrade selects the texts of a conversion.
int Db_block_file_write(const char* path, int mode, const void* arg, bool upgrade, int* blocks,
                        db_block_step step);

// A block file read whole and checked: descriptor, then a whole stream.
struct db_block_file {
  std::vector<uint8_t> data;
  size_t stream_at = 0;  // the stream's first byte
};
// 0 when sound; 15 when the file is missing, unreadable or its descriptor is
// longer than 30 characters; 16 when its stream is damaged or cut short.
int Db_block_file_read(const char* path, db_block_file* f);

// Feeds the checked stream to a prepared load in 528-byte blocks; the load's
// last result (1 complete). *blocks counts the blocks given.
int Db_block_file_load(db_stream* s, const db_block_file& f, int* blocks, db_block_step step);
