// Scheduler: ordering, nesting, the queue and stack limits, refusals, roles,
// time accounting and the diagnostic lines.
#include <cstdio>

#include "kernel_test_env.h"

namespace {

using Tasks = Kernel_test;

// A send runs the receiver at once, nested in the sender, when its class number is lower than the
// sender's. Otherwise the message waits in the queue, sorted by class, until the sender returns.
TEST_F(Tasks, UrgentClassRunsNestedOthersLaterInClassOrder) {
  Install_recorders();
  // REFR (class 8) sends to HIST (24), HVAC (8) and ALRM (5), in that order.
  std::vector<int> results;
  // A copy taken before REFR returns, so it holds just what ran nested and not what the queue
  // delivers afterwards.
  std::vector<int> seen_during_refr;
  actions()[205] = [&](msg_buf*) {
    for (task_id id : {HIST_TASK_ID, HVAC_TASK_ID, ALARM_TASK_ID}) {
      msg_buf* m = New_msg(Fc_of_wire(Task_byte(id)));
      // The result is 0 whether the message ran at once or was only queued. The sender's pointer
      // comes back null in both cases, so it must not use the buffer after the call.
      results.push_back(ajsend(id, 3, &m));
      EXPECT_EQ(m, nullptr);
    }
    seen_during_refr = Run_ids();
  };
  msg_buf* m = New_msg();
  EXPECT_EQ(ajsend(REFR_TASK_ID, 0, &m), 0);
  EXPECT_EQ(results, (std::vector<int>{0, 0, 0}));
  // Only the class-5 task ran inside REFR, nested one level deeper.
  EXPECT_EQ(seen_during_refr, (std::vector<int>{205, 209}));
  // HVAC (class 8) runs before HIST (class 24) although HIST was sent first.
  EXPECT_EQ(Run_ids(), (std::vector<int>{205, 209, 204, 206}));
  // Depth counts the master entry: master, REFR and ALRM make 3. HVAC and HIST run after REFR has
  // left the stack, so they are back at 2.
  EXPECT_EQ(runs()[1].depth, 3);
  EXPECT_EQ(runs()[2].depth, 2);
  EXPECT_EQ(tasking.task_queue_len, 0);
}

// Within one class the lower order number goes first, and messages for the same task keep the
// order in which they were sent.
TEST_F(Tasks, SameTaskFifoAndLowerOrderByteOvertakes) {
  Install_recorders();
  // From ALRM (class 5) the class-8 messages only queue.
  actions()[209] = [&](msg_buf*) {
    msg_buf* a = New_msg(Fc_of_wire(1));
    msg_buf* b = New_msg(Fc_of_wire(2));
    msg_buf* c = New_msg(Fc_of_wire(3));
    EXPECT_EQ(ajsend(HVAC_TASK_ID, 0, &a), 0);  // class 8, order 28
    EXPECT_EQ(ajsend(HVAC_TASK_ID, 0, &b), 0);
    EXPECT_EQ(ajsend(REFR_TASK_ID, 0, &c), 0);  // class 8, order 27
    // Class 8 is less urgent than the running class 5, so all three sends return with nothing run.
    EXPECT_EQ(tasking.task_queue_len, 3);
  };
  msg_buf* m = New_msg(FC_NONE);
  ajsend(ALARM_TASK_ID, 0, &m);
  ASSERT_EQ(runs().size(), 4u);
  // The message sent last runs first, because REFR's order 27 is ahead of HVAC's 28. HVAC's two
  // then follow as sent, 1 before 2.
  EXPECT_EQ(runs()[1].id, 205);
  EXPECT_EQ(Fc_wire(runs()[1].fc), 3);
  EXPECT_EQ(runs()[2].id, 204);
  EXPECT_EQ(Fc_wire(runs()[2].fc), 1);
  EXPECT_EQ(runs()[3].id, 204);
  EXPECT_EQ(Fc_wire(runs()[3].fc), 2);
}

// The sends come from a class-3 task so that nothing drains the queue while it fills.
TEST_F(Tasks, QueueHolds255EntriesAndRefusesThe256th) {
  Install_recorders();
  int live_before = 0;
  std::vector<int> results;
  actions()[213] = [&](msg_buf*) {  // IOID, class 3: class-8 sends only queue
    for (int i = 0; i < 256; ++i) {
      msg_buf* m = New_msg(Fc_of_wire(static_cast<uint16_t>(i)));
      // Counted after the last buffer is allocated and before it is sent, so freeing the refused
      // message shows as exactly one less.
      if (i == 255) live_before = Msgbuf_live_count();
      results.push_back(ajsend(REFR_TASK_ID, 0, &m));
    }
    EXPECT_EQ(tasking.task_queue_len, 255);
    EXPECT_EQ(Msgbuf_live_count(), live_before - 1);  // the refused one is freed
  };
  msg_buf* m = New_msg();
  Log_capture_take();
  ajsend(IOID_TASK_ID, 0, &m);
  ASSERT_EQ(results.size(), 256u);
  EXPECT_EQ(results[254], 0);
  EXPECT_EQ(results[255], -73);
  EXPECT_EQ(Log_capture_take(), "ERROR: Queue_task(6) ignored (task queue is full)\n");
  EXPECT_EQ(runs().size(), 1u + 255u);  // all 255 ran after IOID returned
  // Messages to one task run in sending order, so the last one is that of i = 254, the last to be
  // accepted.
  EXPECT_EQ(runs().back().fc, FC_RT);
}

// Two different refusals add to the same counter: a full queue in Queue_task and an invalid task
// id in ajsend.
TEST_F(Tasks, QueueRefusalCountedOnceDatabaseIsReady) {
  Install_recorders();
  Use_database();
  Kernel_test_db::at(KP_SYST_BUFSTATS_ENABLE_PC) = 1;
  // Queue_task only queues and runs nothing, whatever the class, so 255 direct calls fill the
  // queue.
  for (int i = 0; i < 255; ++i) ASSERT_NE(Queue_task(ROW_REFR, New_msg()), 0u);
  EXPECT_EQ(Queue_task(ROW_REFR, New_msg()), 0u);
  msg_buf* m = New_msg();
  EXPECT_EQ(ajsend(Task_of_byte(238), 0, &m), -1);
  // One for the 256th entry and one for id 238.
  EXPECT_EQ(Kernel_test_db::at(KP_INFO_MSG_TRASHED_BY_ROUTER), 2);
}

// Each level of the chain queues a message for itself and then waits for a
// message to HVAC; the own message is ahead in the queue, so the wait runs it
// one level deeper. At 64 stack entries the next nested run is refused.
TEST_F(Tasks, NestedChainStopsAtStackLimitAndLeavesMessageForLoop) {
  Install_recorders();
  std::vector<int> results;
  int deepest = 0;
  bool stop = false;
  actions()[205] = [&](msg_buf*) {
    // The refused level has already queued a message for itself. When that one runs later it must
    // return at once, or it would start queueing and waiting again.
    if (stop) return;
    deepest = std::max(deepest, tasking.task_stack_len);
    msg_buf* self = New_msg(Fc_of_wire(1));
    ASSERT_EQ(ajsend(REFR_TASK_ID, 0, &self), 0);
    msg_buf* wait = New_msg(Fc_of_wire(2));
    // HVAC has order 28 and REFR 27, so the wait has to run the REFR message first, which is what
    // adds a level.
    int r = ajsenw(HVAC_TASK_ID, 0, &wait);
    if (r != 0) stop = true;
    results.push_back(r);
  };
  Log_capture_take();
  ASSERT_NE(Queue_task(ROW_REFR, New_msg(Fc_of_wire(1))), 0u);
  Run_pending_tasks();                  // the host loop's part
  EXPECT_EQ(deepest, TASK_STACK_SIZE);  // master + 63 nested runs
  // The master takes one of the 64 entries, which leaves 63 levels, each with one wait.
  ASSERT_EQ(results.size(), 63u);
  EXPECT_EQ(results.front(), -15);  // the innermost wait, recorded first
  // Once the innermost run returns there is room again. The next wait out runs the leftover REFR
  // message, then HVAC's messages in sending order up to its own. The waits further out then find
  // theirs already run and return 0.
  for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], 0) << i;
  EXPECT_EQ(Log_capture_take(), "ERROR: Run_pending_task() ignored (task stack is full)\n");
  // Every HVAC message ran; the refused level's one ran from the loop.
  int hvac_runs = 0;
  for (const Task_run& r : runs()) hvac_runs += r.id == 204;
  EXPECT_EQ(hvac_runs, 63);
  EXPECT_EQ(runs().back().id, 204);
  // Depth 2 means directly above the master entry, so this run came from the loop and not from a
  // wait.
  EXPECT_EQ(runs().back().depth, 2);
  EXPECT_EQ(tasking.task_stack_len, 1);
  EXPECT_EQ(tasking.task_queue_len, 0);
}

// A wait ends when its own message has run, no matter which level ran it. Here SMON's wait runs
// ALRM, and ALRM's wait runs HIST before OFFL, so SMON's message is done before control returns to
// SMON.
TEST_F(Tasks, AjsenwReturnsOnceItsMessageRanEvenInADeeperWait) {
  Install_recorders();
  // SMON waits for HIST; ahead of it ALRM is queued, and ALRM itself waits for
  // OFFL, which runs HIST's message first.
  int smon_result = 99, alrm_result = 99;
  actions()[208] = [&](msg_buf*) {
    msg_buf* a = New_msg();
    Queue_task(ROW_ALRM, a);
    msg_buf* h = New_msg();
    smon_result = ajsenw(HIST_TASK_ID, 0, &h);
  };
  actions()[209] = [&](msg_buf*) {
    msg_buf* o = New_msg();
    alrm_result = ajsenw(OFFL_TASK_ID, 0, &o);
  };
  msg_buf* m = New_msg();
  Log_capture_take();
  EXPECT_EQ(ajsend(SMON_TASK_ID, 0, &m), 0);
  EXPECT_EQ(alrm_result, 0);
  EXPECT_EQ(smon_result, 0);
  EXPECT_EQ(Run_ids(), (std::vector<int>{208, 209, 206, 214}));
  // The queue is empty when SMON's wait resumes. One more attempt to run a task there would log
  // "no task pending".
  EXPECT_EQ(Log_capture_take(), "");
}

// ajsenw refuses a receiver that is anywhere on the task stack, whether it is the caller itself or
// a task further down. A plain ajsend to the running task is accepted and queued, as the nested
// chain test does.
TEST_F(Tasks, AjsenwToRunningOrPreemptedTaskIsRefused) {
  Install_recorders();
  std::vector<int> results;
  actions()[205] = [&](msg_buf*) {  // REFR running: ajsenw to itself
    msg_buf* m = New_msg();
    results.push_back(ajsenw(REFR_TASK_ID, 0, &m));
    msg_buf* a = New_msg();
    ajsend(ALARM_TASK_ID, 0, &a);  // ALRM runs nested, REFR pre-empted below
  };
  actions()[209] = [&](msg_buf*) {
    msg_buf* m = New_msg();
    results.push_back(ajsenw(REFR_TASK_ID, 0, &m));
  };
  msg_buf* m = New_msg();
  Log_capture_take();
  ajsend(REFR_TASK_ID, 0, &m);
  // The first refusal is REFR waiting for itself. The second is ALRM waiting for REFR, which lies
  // beneath it on the stack.
  EXPECT_EQ(results, (std::vector<int>{-1, -1}));
  EXPECT_EQ(Log_capture_take(),
            "ERROR: ajsenw(205) ignored (task is already running)\n"
            "ERROR: ajsenw(205) ignored (task is already running)\n");
  // REFR ran once, so neither refused message stayed behind in the queue.
  EXPECT_EQ(Run_ids(), (std::vector<int>{205, 209}));
}

// The result and whether the task ran are separate columns, because a message that is dropped
// quietly also returns 0.
struct Refusal_case {
  const char* name;
  uint8_t role;
  uint32_t id;
  bool sendw;
  int result;
  bool runs;
  const char* log;
};

// Only an id outside the range gives -1 and a log line. A task without a procedure, or one that
// does not run in the remote role, takes the message with result 0 and frees it. Ids are the table
// row plus 199 (REFR is row 6, id 205), so 199 would be the master's row.
TEST_F(Tasks, InvalidIdsRolesAndTasksWithoutProcedure) {
  const Refusal_case cases[] = {
      {"below range", QX, 199, false, -1, false, "ERROR: ajsend(199) ignored (invalid task id)\n"},
      {"above range", QX, 238, false, -1, false, "ERROR: ajsend(238) ignored (invalid task id)\n"},
      {"wait above range", QX, 238, true, -1, false,
       "ERROR: ajsenw(238) ignored (invalid task id)\n"},
      {"DEML has no procedure", QX, 216, false, 0, false, ""},
      {"DEML by ajsenw", QX, 216, true, 0, false, ""},
      {"remote role ALRM", JX, 209, false, 0, false, ""},
      {"remote role DBIF", JX, 200, false, 0, true, ""},
      {"remote role SMON by ajsenw", JX, 208, true, 0, true, ""},
      {"unit role ALRM", QX, 209, false, 0, true, ""},
  };
  for (const Refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    Install_recorders({ROW_DEML});
    runs().clear();
    unit_type = c.role;
    int live = Msgbuf_live_count();
    msg_buf* m = New_msg();
    // Empties the captured log so that the comparison below sees this case's lines alone.
    Log_capture_take();
    EXPECT_EQ(c.sendw ? ajsenw(Task_of_byte(c.id), 0, &m) : ajsend(Task_of_byte(c.id), 0, &m),
              c.result);
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(runs().size(), c.runs ? 1u : 0u);
    // The count was taken before New_msg, so equality means the buffer was freed on every path:
    // run, dropped or refused.
    EXPECT_EQ(Msgbuf_live_count(), live);
    EXPECT_EQ(Log_capture_take(), c.log);
  }
}

// Rows end at 63, so 64 and -1 lie outside the table, while DEML and the master are rows that
// cannot be queued. All four get the same log text, and their messages are freed.
TEST_F(Tasks, QueueTaskRefusesRowsThatCannotRun) {
  Install_recorders({ROW_DEML});
  int live = Msgbuf_live_count();
  Log_capture_take();
  EXPECT_EQ(Queue_task(64, New_msg()), 0u);
  EXPECT_EQ(Queue_task(-1, New_msg()), 0u);
  EXPECT_EQ(Queue_task(ROW_DEML, New_msg()), 0u);
  EXPECT_EQ(Queue_task(MASTER_TASK, New_msg()), 0u);
  EXPECT_EQ(Log_capture_take(),
            "ERROR: Queue_task(64) ignored (no task procedure)\n"
            "ERROR: Queue_task(-1) ignored (no task procedure)\n"
            "ERROR: Queue_task(17) ignored (no task procedure)\n"
            "ERROR: Queue_task(0) ignored (no task procedure)\n");
  EXPECT_EQ(tasking.task_queue_len, 0);
  EXPECT_EQ(Msgbuf_live_count(), live);
  // Sequence numbers keep counting from where they were.
  uint32_t s1 = Queue_task(ROW_REFR, New_msg());
  uint32_t s2 = Queue_task(ROW_REFR, New_msg());
  // Accepted entries get consecutive numbers. The 0 returned above is the mark of a refusal.
  EXPECT_EQ(s2, s1 + 1);
}

// Both forms of a missing buffer are refused alike: a pointer to a null pointer, and a null
// argument.
TEST_F(Tasks, NullBuffersAreNeverQueued) {
  Install_recorders();
  msg_buf* none = nullptr;
  Log_capture_take();
  EXPECT_EQ(ajsend(REFR_TASK_ID, 0, &none), -55);
  EXPECT_EQ(ajsenw(REFR_TASK_ID, 0, &none), -55);
  EXPECT_EQ(ajsend(REFR_TASK_ID, 0, nullptr), -55);
  // Queue_task returns a sequence number and not an error code, so its refusal is 0 where the send
  // calls give -55.
  EXPECT_EQ(Queue_task(ROW_REFR, nullptr), 0u);
  EXPECT_EQ(Log_capture_take(),
            "ERROR: ajsend(205) ignored (null buffer)\n"
            "ERROR: ajsenw(205) ignored (null buffer)\n"
            "ERROR: ajsend(205) ignored (null buffer)\n"
            "ERROR: Queue_task(6) ignored (null buffer)\n");
  EXPECT_EQ(tasking.task_queue_len, 0);
  EXPECT_TRUE(runs().empty());
}

TEST_F(Tasks, RunPendingTaskRefusals) {
  Install_recorders();
  Log_capture_take();
  EXPECT_EQ(Run_pending_task(), 0u);
  EXPECT_EQ(Log_capture_take(), "ERROR: Run_pending_task() ignored (no task pending)\n");
  uint32_t s = Queue_task(ROW_REFR, New_msg());
  // The return value is the sequence number of the entry that ran, which lets a caller recognise
  // its own message.
  EXPECT_EQ(Run_pending_task(), s);
  EXPECT_EQ(runs().at(0).depth, 2);

  // Without the master entry nothing runs and the message stays queued.
  Queue_task(ROW_REFR, New_msg());
  // Takes the master entry off the stack by hand. It has to be put back below before the queued
  // message can run.
  tasking.task_stack_len = 0;
  EXPECT_EQ(Run_pending_task(), 0u);
  EXPECT_EQ(Log_capture_take(), "ERROR: Run_pending_task() ignored (no MASTER TASK)\n");
  EXPECT_EQ(tasking.task_queue_len, 1);
  tasking.task_stack_len = 1;
  Run_pending_tasks();
  EXPECT_EQ(runs().size(), 2u);

  // A procedure that leaves the stack other than it found it is reported.
  actions()[206] = [](msg_buf*) { tasking.task_stack[0].seq = 0; };
  Queue_task(ROW_HIST, New_msg());
  // The procedure did run. The 0 reports that the stack check after it failed.
  EXPECT_EQ(Run_pending_task(), 0u);
  EXPECT_EQ(Log_capture_take(), "ERROR: task stack corrupted, exiting Run_pending_task()\n");
}

TEST_F(Tasks, CurrentTaskIdFromTheLoopIsTheScreenTask) {
  Install_recorders();
  int seen = 0;
  host_wnd w = Window_create([](host_wnd, uint32_t msg, uintptr_t, intptr_t lparam) -> intptr_t {
    // The window procedure captures nothing, so the address of the result travels in lparam.
    if (msg == HM_USER) *reinterpret_cast<int*>(lparam) = Task_byte(Current_task_id());
    return 0;
  });
  Post_message(w, HM_USER, 0, reinterpret_cast<intptr_t>(&seen));
  // Posted after the user message, so the loop handles that one before it quits.
  Post_quit_message(0);
  EXPECT_EQ(Run_message_loop(), LOOP_QUIT);
  EXPECT_EQ(seen, 201);
  msg_buf* m = New_msg();
  ajsend(HIST_TASK_ID, 0, &m);
  EXPECT_EQ(runs().at(0).id, 206);
}

// Queueing from a window procedure runs nothing by itself. The handler finishes first, and the
// same loop step then runs both tasks.
TEST_F(Tasks, LoopRunsTasksQueuedByAWindowMessage) {
  Install_recorders();
  // A window message handler queues for two tasks; the loop runs both after it.
  host_wnd w = Window_create([](host_wnd, uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
    if (msg == HM_USER) {
      Queue_task(ROW_HIST, New_msg(Fc_of_wire(7)));
      Queue_task(ROW_HVAC, New_msg(Fc_of_wire(8)));
      EXPECT_EQ(runs().size(), 0u);
    }
    return 0;
  });
  Post_message(w, HM_USER, 0, 0);
  EXPECT_EQ(Message_loop_step(false, 0), -1);
  // HVAC was queued second but its class 8 is ahead of HIST's 24.
  EXPECT_EQ(Run_ids(), (std::vector<int>{204, 206}));
}

TEST_F(Tasks, RunAndWaitTimesFollowTheTickCounter) {
  Install_recorders();
  actions()[206] = [](msg_buf*) { Clock_advance_ms(50); };
  actions()[209] = [](msg_buf*) {
    msg_buf* h = New_msg();
    Queue_task(ROW_HIST, h);
    Clock_advance_ms(20);
  };
  // Across the wrap-around of the 32-bit tick counter.
  Clock_set_virtual_tick(0xFFFFFFF0u);
  Queue_task(ROW_ALRM, New_msg());
  // From 0xFFFFFFF0 the counter passes through zero and ends at 14. The wait still comes out as 30
  // because differences are taken in unsigned 32-bit arithmetic.
  Clock_advance_ms(30);  // ALRM waits 30 ms in the queue
  Run_pending_tasks();
  EXPECT_EQ(tasking.wait_time[ROW_ALRM], 30u);
  EXPECT_EQ(tasking.run_time[ROW_ALRM], 20u);
  EXPECT_EQ(tasking.wait_time[ROW_HIST], 20u);  // queued while ALRM ran on
  EXPECT_EQ(tasking.run_time[ROW_HIST], 50u);
}

// Run time stops while a nested task has the processor: REFR gets 10 + 5 = 15 ms of run time, and
// ALRM's 40 ms go to REFR's wait time.
TEST_F(Tasks, PreemptedTaskCountsTheNestedRunAsWaitTime) {
  Install_recorders();
  actions()[205] = [](msg_buf*) {
    Clock_advance_ms(10);
    msg_buf* a = New_msg();
    ajsend(ALARM_TASK_ID, 0, &a);
    Clock_advance_ms(5);
  };
  actions()[209] = [](msg_buf*) { Clock_advance_ms(40); };
  msg_buf* m = New_msg();
  ajsend(REFR_TASK_ID, 0, &m);
  EXPECT_EQ(tasking.run_time[ROW_REFR], 15u);
  EXPECT_EQ(tasking.wait_time[ROW_REFR], 40u);
  EXPECT_EQ(tasking.run_time[ROW_ALRM], 40u);
}

TEST_F(Tasks, WaitTicksDispatchesWindowMessagesAndStopsOnQuit) {
  Install_recorders();
  static int expiries;
  // Static so that the window procedure can reach it without a capture, and therefore set back to
  // zero here.
  expiries = 0;
  host_wnd w = Window_create([](host_wnd, uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
    if (msg == HM_TIMER) ++expiries;
    return 0;
  });
  Set_timer(w, 1, 250);
  uint32_t t0 = Tick_count_ms();
  // The 10 comes to 1000 ms on the virtual clock, during which window messages are still
  // dispatched.
  EXPECT_EQ(Wait_ticks(0, 0, 10, 0), 4);
  EXPECT_EQ(Tick_count_ms() - t0, 1000u);
  // The 250 ms timer expires at 250, 500, 750 and 1000 ms, so the expiry at the very end of the
  // wait is included.
  EXPECT_EQ(expiries, 4);
  // A quit posted while waiting ends the wait early.
  Post_message(w, HM_USER, 0, 0);
  Kill_timer(w, 1);
  host_wnd q = Window_create([](host_wnd, uint32_t msg, uintptr_t, intptr_t) -> intptr_t {
    if (msg == HM_TIMER) Post_quit_message(3);
    return 0;
  });
  Set_timer(q, 9, 300);
  t0 = Tick_count_ms();
  // The result is 4 here too, the same as for a wait that ran its full time. Only the elapsed time
  // and Quit_requested tell the two apart.
  EXPECT_EQ(Wait_ticks(100), 4);
  EXPECT_EQ(Tick_count_ms() - t0, 300u);
  EXPECT_TRUE(Quit_requested());
  // The wait leaves the quit pending, so the message loop still sees it and ends.
  EXPECT_EQ(Run_message_loop(), LOOP_QUIT);
}

TEST_F(Tasks, ResourcesAndCriticalSection) {
  uint32_t h = 0;
  EXPECT_EQ(Resource_create(&h, "DB", -1), 0);
  EXPECT_EQ(h, 1u);
  EXPECT_EQ(Resource_reserve(h), 0);
  EXPECT_EQ(Resource_release(h), 0);

  Use_database();
  // Critical sections nest: each entry raises the level by one and each exit lowers it.
  Enter_critical();
  Enter_critical();
  EXPECT_EQ(tasking.disabled_interrupt_level, 2);
  Leave_critical();
  Leave_critical();
  EXPECT_EQ(Kernel_test_db::at(KP_ERRO_ENABLE_INTERRUPTS, 2), 0);
  Leave_critical();  // unbalanced: counted
  // The level is not held at zero, so an exit too many leaves it at -1.
  EXPECT_EQ(tasking.disabled_interrupt_level, -1);
  EXPECT_EQ(Kernel_test_db::at(KP_ERRO_ENABLE_INTERRUPTS, 2), 1);
}

// Class and order together decide who runs first, the lower number winning, and the remote flag
// marks tasks that also run in the remote role.
TEST_F(Tasks, TableRowsMatchTheirIdsTagsAndClasses) {
  struct Row {
    int row;
    const char* tag;
    int cls;
    int order;
    int remote;
  };
  const Row rows[] = {{0, "MAST", 99, 99, 0}, {1, "DBIF", 7, 25, 1},  {2, "MMIT", 4, 8, 1},
                      {9, "SMON", 8, 26, 1},  {14, "IOID", 3, 5, 0},  {17, "DEML", 10, 31, 0},
                      {32, "SMGS", 5, 15, 1}, {38, "ETIP", 6, 24, 0}, {63, "PRLW", 25, 62, 0}};
  for (const Row& r : rows) {
    const task_def& t = task_table[r.row];
    // Exactly four characters are taken, so the comparison does not depend on a terminating zero
    // in the tag.
    EXPECT_EQ(std::string(t.tag, 4), r.tag);
    EXPECT_EQ(t.pclass, r.cls) << r.tag;
    EXPECT_EQ(t.order, r.order) << r.tag;
    EXPECT_EQ(t.remote, r.remote) << r.tag;
  }
  EXPECT_EQ(task_table[ROW_SMGS].proc, Smgs_task);
  EXPECT_EQ(task_table[ROW_TEST].proc, Empty_task);
  EXPECT_EQ(task_table[ROW_DEML].proc, nullptr);
}

TEST_F(Tasks, InitTaskingSendsTheStartMessageToTheSupervisor) {
  Install_recorders();
  static int restored;
  restored = 0;
  restore_mouse_position_hook = [] { ++restored; };
  Init_tasking();
  restore_mouse_position_hook = nullptr;
  ASSERT_EQ(runs().size(), 1u);
  EXPECT_EQ(runs()[0].id, 208);
  // The start message is sent from outside any task, so the supervisor runs directly above the
  // master.
  EXPECT_EQ(runs()[0].depth, 2);
  EXPECT_EQ(restored, 1);
  // SMON's counters are at index 8, one less than its table row 9.
  EXPECT_EQ(Local_buffer_stats()->task[8][TASKI_RECEIVED], 1);
}

// --- diagnostic lines -------------------------------------------------------

TEST_F(Tasks, FormatTaskEntryByKind) {
  int timer = 0;
  host_wnd w = Window_create([](host_wnd, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; });
  Timer_init_slots(w);
  ASSERT_EQ(Timer_create(&timer, 0, nullptr), 0);
  // The time is in tenths of a second: 25 shows as 2.5 in the timer case, since the virtual clock
  // does not move in this test.
  ASSERT_EQ(Timer_start(timer, 25), 0);

  msg_buf m{};
  struct Case {
    // The master row and a row outside the table give fixed texts even when the message is valid.
    int row;
    uint16_t kind;
    uint16_t code;  // the function code, alarm code or timer id of the kind
    uint16_t len;
    // Holds the character of a key message. Codes that cannot be printed, such as 13 and 200, show
    // as a dot.
    uint16_t word2;
    bool null;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 1, 2, 0, false, "MASTER_TASK"},
      {64, 0, 1, 2, 0, false, "**BAD_TASK**"},
      {6, 0, 0, 0, 0, true, "*BAD_MSG_PTR*"},
      {6, MSG_DATA, 829, 16, 0, false, "TSK00829,L016"},
      {6, MSG_ALARM, 12, 3, 0, false, "ALM00012,L003"},
      {6, MSG_TIMER, static_cast<uint16_t>(timer), 0, 0, false, "TMR01(2.5)"},
      {6, MSG_KEY, 0, 0, 'A', false, "KEYBOARD(A)"},
      {6, MSG_KEY, 0, 0, 13, false, "KEYBOARD(.)"},
      {6, MSG_KEY, 0, 0, 200, false, "KEYBOARD(.)"},
      {6, MSG_INIT, 0, 0, 0, false, "INITIALIZE"},
      {6, 4, 0, 0, 0, false, "?????????????"},
      {6, 9, 0, 0, 0, false, "?????????????"},
  };
  for (const Case& c : cases) {
    // The same buffer serves all cases, so each one sets the fields its text depends on.
    m.kind = c.kind;
    if (c.kind == MSG_TIMER) m.timer = c.code;
    else if (c.kind == MSG_ALARM) m.alarm = c.code;
    else m.fc = Fc_of_wire(c.code);
    m.len = c.len;
    m.word2 = c.word2;
    char text[TASK_ENTRY_TEXT];
    Format_task_entry(text, c.row, c.null ? nullptr : &m);
    EXPECT_STREQ(text, c.text);
  }
  Timer_delete(timer);
}

TEST_F(Tasks, PrintTaskStackAndList) {
  Install_recorders();
  std::string stack_text, list_text;
  actions()[209] = [&](msg_buf*) {
    Clock_advance_ms(1500);
    char buf[1024];
    // Three stack entries and two queued messages make five lines, within the limit of ten.
    EXPECT_EQ(Print_task_stack(buf, sizeof buf, 1, 1, 10), 5);
    stack_text = buf;
    EXPECT_EQ(Print_task_list(buf, sizeof buf, 9, 3), 3);
    list_text = buf;
  };
  actions()[205] = [&](msg_buf*) {
    Queue_task(ROW_HIST, New_msg(Fc_of_wire(44)));
    Queue_task(ROW_HVAC, New_msg(Fc_of_wire(45)));
    // ALRM starts at 250 ms and prints at 1750 ms. That gives 1.5 s for ALRM and for REFR,
    // pre-empted at the same moment, and 1.75 s for the master and the two queued messages.
    Clock_advance_ms(250);
    msg_buf* a = New_msg(Fc_of_wire(43));
    ajsend(ALARM_TASK_ID, 0, &a);
  };
  // Fixes the numbers in the expected text: REFR gets 1234, HIST 1235, HVAC 1236 and ALRM 1237.
  tasking.next_queue_id = 1234;
  msg_buf* m = New_msg(Fc_of_wire(42));
  m->len = 3;
  ajsend(REFR_TASK_ID, 0, &m);

  // Stack: ALRM running (seq 1237), REFR pre-empted (1234), master; queue: HVAC, HIST.
  char expect[512];
  snprintf(expect, sizeof expect,
           "S001: ALRM%9u%7.3f %-13.13s\n"
           "S002: REFR%9u%7.3f %-13.13s\n"
           "S003: MAST%9u%7.3f %-13.13s\n"
           "Q001: HVAC%9u%7.3f %-13.13s\n"
           "Q002: HIST%9u%7.3f %-13.13s\n",
           1237u, 1.5, "TSK00043,L000", 1234u, 1.5, "TSK00042,L003", 0u, 1.75, "MASTER_TASK", 1236u,
           1.75, "TSK00045,L000", 1235u, 1.75, "TSK00044,L000");
  EXPECT_EQ(stack_text, expect);
  // Rows 8..10 (counted from 1 as row + 1 = 9..11): RTIM, SMON, ALRM.
  snprintf(expect, sizeof expect,
           "  09: RTIM%11.3f%9.3f Yes  5 11\n"
           "  10: SMON%11.3f%9.3f Yes  8 26\n"
           "E 11: ALRM%11.3f%9.3f No   5 12\n",
           0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
  // ALRM carries the letter E while it runs, yet its times are still zero because they are added
  // up when the run ends.
  EXPECT_EQ(list_text, expect);

  // After the runs: queue letter and accumulated times.
  char buf[256];
  // REFR's run time is the 0.25 s before ALRM, and its wait time the 1.5 s it was pre-empted.
  Queue_task(ROW_REFR, New_msg());
  Print_task_list(buf, sizeof buf, 7, 1);
  snprintf(expect, sizeof expect, " Q07: REFR%11.3f%9.3f No   8 27\n", 0.25, 1.5);
  EXPECT_STREQ(buf, expect);
  // A buffer too small for a whole line gets none.
  EXPECT_EQ(Print_task_list(buf, 20, 1, 5), 0);
  EXPECT_STREQ(buf, "");
  // A limit of one line leaves room for the master entry alone, although a REFR message is still
  // queued.
  EXPECT_EQ(Print_task_stack(buf, sizeof buf, 1, 1, 1), 1);
  EXPECT_EQ(std::string(buf).substr(0, 10), "S001: MAST");
}

TEST_F(Tasks, EmptyProceduresFreeTheirMessages) {
  // No recorders are installed here, so the messages go to the procedures in the task table
  // itself.
  int live = Msgbuf_live_count();
  msg_buf* m = New_msg();
  EXPECT_EQ(ajsend(SMGS_TASK_ID, 0, &m), 0);
  m = New_msg();
  EXPECT_EQ(ajsenw(TEST_TASK_ID, 0, &m), 0);
  EXPECT_EQ(Msgbuf_live_count(), live);
  Mmi_idle_hook();
}

}  // namespace
