// Node simulation files (see octl_sim_file.h).
#include "devices/octl_sim_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "devices/octl_types.h"
#include "flash/flash_files.h"
#include "platform/log.h"
#include "slib/files.h"

// Maps a node type and address to a file path and moves the whole 6120-byte image in or out.
// Reading and writing both start with Octl_sim_file_name, which refuses other types before the
// type table is indexed.
bool Octl_sim_file_name(char* out, int size, point_type node_type, int node) {
  if (!Pt_is_node_type(node_type) || size <= 0) return false;
  const int n = std::snprintf(out, static_cast<size_t>(size), "%sOCTL-%-2.2s.%d", szDbPath,
                              octl_type_rec[Pt_row(node_type)].code, node);
  // snprintf returns the length it needed, so n equal to size already means a cut name: the NUL
  // took the last place.
  return n > 0 && n < size;
}

bool Octl_sim_file_read(point_type node_type, int node, uint8_t* image) {
  // Cleared first, so every false return below leaves zeros.
  std::memset(image, 0, OCTL_SIM_FILE_SIZE);
  char name[OCTL_SIM_NAME_SIZE];
  if (!Octl_sim_file_name(name, sizeof name, node_type, node)) return false;
  const int fd = File_open(name, FILE_RDONLY);
  if (fd < 0) return false;
  // One byte more than a whole file tells a longer file from a whole one.
  static uint8_t buf[OCTL_SIM_FILE_SIZE + 1];
  int got = 0;
  // One read may deliver less than asked, so reading goes on until the buffer is full, the file
  // ends or an error occurs; the length test below sorts these out.
  while (got < static_cast<int>(sizeof buf)) {
    const int n = File_read(fd, buf + got, static_cast<int>(sizeof buf) - got);
    if (n <= 0) break;
    got += n;
  }
  File_close(fd);
  if (got != OCTL_SIM_FILE_SIZE) {
    Log_printf("Node file %s is not %d bytes%s: read as zeros\n", name, OCTL_SIM_FILE_SIZE,
               got > OCTL_SIM_FILE_SIZE ? " (longer)" : "");
    return false;
  }
  std::memcpy(image, buf, OCTL_SIM_FILE_SIZE);
  return true;
}

bool Octl_sim_file_write(point_type node_type, int node, const uint8_t* image) {
  char name[OCTL_SIM_NAME_SIZE];
  if (!Octl_sim_file_name(name, sizeof name, node_type, node)) return false;
  replace_file rf;
  if (Replace_open(&rf, name) < 0) {
    Log_printf("Node file %s not written: %s\n", name, File_why(errno));
    return false;
  }
  Replace_write(&rf, image, OCTL_SIM_FILE_SIZE);
  if (!Replace_commit(&rf)) {
    Log_printf("Node file %s not written: the old file stays\n", name);
    return false;
  }
  return true;
}
