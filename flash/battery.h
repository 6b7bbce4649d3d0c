// Battery-backed memory: the 256-byte image header followed by the stored
// database image, one megabyte in all. In the unit role it lives in the file
// WINQX.BBM of the database directory, mapped shared so every store reaches
// the file at once and survives a kill; the remote-window role and unit tests
// keep it in ordinary memory.
//
// The file: the megabyte, then a 16-byte seal, little-endian:
//   0 "QXBB"   4 u32 state   8 u32 CRC-32 of the megabyte   12 u32 0x100000
// State 1 sealed (written at every orderly end), 2 running (written when the
// unit takes the file). A file of all zeros is new and unsealed.
#pragma once

#include <cstdint>

constexpr uint32_t kBatterySize = 0x100000;
constexpr uint32_t kBatterySealSize = 16;
constexpr uint32_t kBatteryFileSize = kBatterySize + kBatterySealSize;
constexpr const char* BATTERY_FILE_NAME = "WINQX.BBM";

enum : uint32_t { BATTERY_SEALED = 1, BATTERY_RUNNING = 2 };

enum battery_open_result : int {
  BATTERY_IN_FILE = 0,    // the file is locked and in use
  BATTERY_IN_MEMORY = 1,  // no usable file (logged): ordinary memory this run
  BATTERY_IN_USE = -1,    // another unit holds the file
  BATTERY_NO_ROOM = -2,   // the disk cannot hold the whole file (logged)
};

// How the last run left the file, as found by Battery_open.
enum battery_found : int {
  BATTERY_FOUND_NONE,
  BATTERY_FOUND_NEW,
  BATTERY_FOUND_SEALED,
  BATTERY_FOUND_RUNNING,
  BATTERY_FOUND_BAD
};

// Takes the battery file of dir (a path ending in '/'): locks it against a
// second unit, creates a zero file when there is none, and renames a file
// that is cut, grown, or sealed with another CRC to WINQX.BBM.bad (one log
// line) and starts a zero file in its place. Reserves the file's blocks on
// disk: without room for them it refuses (one line "no room for WINQX.BBM in
// DIR: ...", a file it made removed again). Marks the file running.
int Battery_open(const char* dir);
battery_found Battery_last_state();
// The file as it stands goes aside as WINQX.BBM.bad and a new zero file,
// reserved and locked, takes its name and its place in memory (one log line
// "Bad battery image: FILE why; renamed to FILE.bad"). For an image the
// start-up would otherwise clear in place. False (logged) when there is no
// file or it cannot be done; memory then holds what it held.
bool Battery_set_aside(const char* why);
bool Battery_in_file();

// Places battery memory at addr, where the caller has reserved kBatterySize
// bytes (page aligned). With the file open its contents appear there and every
// store reaches the file; otherwise the memory at addr is used as it is.
// Returns addr, or nullptr when the file could not be placed there (logged).
uint8_t* Battery_map_at(void* addr);

// Makes the stores to [addr, addr + len) durable on disk (the pages holding
// them); nothing when the range is not in the mapped file. For records whose
// order of reaching the disk matters (a journal and what it commits).
void Battery_sync(const void* addr, uint32_t len);

// Orderly end: writes the megabyte to disk and seals it. True when sealed (or
// when there is no file).
bool Battery_seal();
// Seals, then detaches the memory from the file (it keeps its contents, later
// stores stay in memory) and releases the lock.
void Battery_close();
