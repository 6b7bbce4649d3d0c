// The screens' calls of the network services, through the installed table.
#include "Mmi/core/net_link.h"

// Passes the screens' network calls on through a table that starts out all null, so each wrapper
// tests its own member before the call.
net_links net_link = {};

int Net_send_host_name(const char* host, int mode, task_id task, uint32_t ip) {
  return net_link.send_net_host_name ? net_link.send_net_host_name(host, mode, task, ip) : -1;
}

bool Net_dns_used() { return net_link.is_dns_used && net_link.is_dns_used(); }

// The count is zeroed first, so without an installed function the caller reads zero types; the
// types array is then left untouched.
void Net_get_object_types(uint32_t* types, int* count) {
  *count = 0;
  if (net_link.net_object_types) net_link.net_object_types(types, count);
}

int Net_send_ip_list(const uint32_t* values, int count, task_id task, int node) {
  return net_link.send_net_ip_list ? net_link.send_net_ip_list(values, count, task, node) : -1;
}
