// The dynamic lists' size and the phases of their callbacks.
#pragma once

constexpr int DYNLIST_MAX = 255;
// Phases of a dynamic-list callback (other values are keys).
constexpr int DYNLIST_SETUP = -2, DYNLIST_LINES = -3, DYNLIST_DIALOG = -1;
