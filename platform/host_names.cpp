// Host_name_resolves over getaddrinfo.
#include "platform/host_names.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>

// Asks for IPv4 stream addresses only and frees the list unread: success alone is the answer. A
// null or empty name is false.
bool Host_name_resolves(const char* name) {
  if (!name || !name[0]) return false;
  addrinfo hints;
  memset(&hints, 0, sizeof hints);
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0) return false;
  freeaddrinfo(found);
  return true;
}
