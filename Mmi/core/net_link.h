// The network services the screens ask of the unit links, which lie above
// the screen engine: the program installs them at start-up. A member left
// null does nothing: host names never resolve, nothing is sent, DNS counts
// as off and there are no object types.
#pragma once
#include <cstdint>

#include "slib/task_ids.h"

struct net_links {
  // 0 sent; -1 not sent (the name is in use, does not fit, no buffer).
  int (*send_net_host_name)(const char* host, int mode, task_id task, uint32_t ip);
  bool (*is_dns_used)();
  void (*net_object_types)(uint32_t* types, int* count);
  // 0 sent, -1 not sent.
  int (*send_net_ip_list)(const uint32_t* values, int count, task_id task, int node);
};
extern net_links net_link;

// The calls through the table.
int Net_send_host_name(const char* host, int mode, task_id task, uint32_t ip);
bool Net_dns_used();
void Net_get_object_types(uint32_t* types, int* count);
int Net_send_ip_list(const uint32_t* values, int count, task_id task, int node);
