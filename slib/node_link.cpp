// The field-device network's calls for the kernel (see node_link.h).
#include "slib/node_link.h"

node_links node_link = {};
