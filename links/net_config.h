// The two requests of the network service screens, both fc 890 to the node
// this_QX_addr (this unit in the unit role, where nothing answers them; the
// connected unit in the remote-window role): sub-code 7 asks a controller on
// the field network to upload its values of a list of network object types,
// sub-code 9 gives a controller a new host name through the unit's network
// manager task. And the small name helpers those screens use.
#pragma once
#include <cstddef>
#include <cstdint>

#include "slib/task_ids.h"

constexpr int NET_OBJECT_TYPES = 16;
constexpr int NET_LIST_MAX = 131;    // values one request body holds
constexpr int NET_HOST_JOINED = 50;  // host name, dot, domain and NUL
constexpr uint8_t NET_SUB_OBJECT_LIST = 7, NET_SUB_HOST_NAME = 9;

// The 16 network object type codes; *count = 16.
void Net_object_types(uint32_t* types, int* count);
// Sub-code 7 with the values (host order here, big-endian in the body) from
// task to the controller at field address node: 0 sent, -1 no free buffer or
// a count outside 0..131.
int Send_net_object_types(const uint32_t* values, int count, task_id task, int node);
// The screens' other name for it.
inline int Send_net_ip_list(const uint32_t* values, int count, task_id task, int node) {
  return Send_net_object_types(values, count, task, node);
}
// Sub-code 9 for the controller at host-order address ip: the host name
// joined with the unit's domain must not resolve yet (a name in use returns
// -1, nothing sent); -1 too when the joined name does not fit or no buffer
// is free; 0 sent. Mode 1 carries the host name itself, other modes none.
int Send_net_host_name(const char* host, int mode, task_id task, uint32_t ip);
bool Is_dns_used();
// host + "." + domain into out (size bytes, all cleared first): 0, or -1
// when the joined name and its NUL need more than size (out then empty).
int Join_host_domain(const char* host, const char* domain, char* out, size_t size);

// The host-name resolver the host-name request asks (Host_name_resolves by
// default; tests put a stub here).
extern bool (*net_name_resolves)(const char* name);
