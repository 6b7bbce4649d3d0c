// The broadcast buffer of global puts, flushed to the own database-interface
// task as one message.
#pragma once

// Sends the pending global puts, if any (function code 829).
void Send_glput();
