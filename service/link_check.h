// The installed link tables after start-up: every slot of every table
// through which a lower layer calls up (hook_link, node_link, smon_link, ...)
// is walked, and each empty slot not listed as empty on purpose is named.
// tools/check-links holds the walk to the tables the headers declare.
#pragma once

// Calls empty(slot, ctx) with "table.slot" for each unexpected empty slot,
// and with "table.slot (set, listed as empty)" for a slot listed as empty on
// purpose that is filled now (the list is out of date); the number of them.
int Check_link_tables(void (*empty)(const char* slot, void* ctx), void* ctx);
