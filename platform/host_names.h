// Host-name resolution of the platform: whether a name is known to the
// resolver (the hosts file or the name service).
#pragma once

// True when the name resolves to at least one IPv4 address. Blocks while the
// resolver asks the name service.
bool Host_name_resolves(const char* name);
