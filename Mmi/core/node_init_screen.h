// The screen task's side of node initialisation sequences: the answers that
// drive the next step, the failed steps, and what the sequences need of the
// screen engine.
#pragma once

struct msg_buf;

// Installs the message line, boxes, audit entries and list paging for the
// sequences.
void Node_init_screen_install();
// A good answer to a sequence step (action 2): the next step of its sequence.
void Node_init_answer(const msg_buf* m);
// A good answer to a read request (action 1): a CT upload stores it and asks
// for the next message.
void Node_init_upload_answer(const msg_buf* m);
// An error answer or a time-out of a sequence step.
void Node_init_step_failed();
// An initialisation sequence waits for a node's answer.
bool Node_init_running();
// Esc, or leaving the screen, ends a running initialisation: its node is
// marked failed (as on a time-out) and the message line says so.
void Node_init_stop();
// A good read answer (action 1), and a failed or timed-out read: the next
// upload step or quick-setup poll of generic devices.
void Node_read_answered(const msg_buf* m);
void Node_read_failed();
