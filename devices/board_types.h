// The node-type row of each board-type letter of the node database
// (ndb_board_type), by which a node's last message time is kept
// (dbsy_last_msg_time [node type + 1][address]).
#pragma once

// The node type (0..16) of a board-type letter, -1 when the board is not
// one of the node types (rack controllers, gateways, I/O controllers and
// letters no board uses).
int Node_type_of_board(int board_type);
