// Message buffers: takes and give-backs, the statistics in local tables before
// the database is ready and in parameters after, failure reports.
#include <cstring>
#include "kernel_test_env.h"

namespace {

using Msgbuf = Kernel_test;
using DB = Kernel_test_db;

// Pins the byte offsets of the buffer's fields, measured as distances from its first byte. A field
// that is moved or resized shows up as a changed number.
TEST_F(Msgbuf, LayoutIsSixteenByteHeaderAndBody) {
  msg_buf m{};
  const uint8_t* base = reinterpret_cast<const uint8_t*>(&m);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&m.fc) - base, 4);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&m.rcvr) - base, 8);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&m.subaddr) - base, 10);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&m.cmdret) - base, 13);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&m.len) - base, 14);
  EXPECT_EQ(m.body - base, 16);
  // The key code of a key message is byte 2.
  m.word2 = 0;
  // Byte 2 is the low byte of word2, which holds on a little-endian machine.
  reinterpret_cast<uint8_t*>(&m)[2] = 'K';
  EXPECT_EQ(m.word2 & 0xFF, 'K');
  // The link selector sits in the top two bits and the priority in the low ones: 3 shifted left by
  // 6 is 0xC0, plus 2 gives 0xC2. Taken apart again, 0x81 is link 2 and priority 1.
  EXPECT_EQ(Msg_flags(3, 2), 0xC2);
  m.flags = 0x81;
  EXPECT_EQ(Msg_link(&m), 2);
  EXPECT_EQ(Msg_priority(&m), 1);
}

TEST_F(Msgbuf, BadPoolIsRefusedWithoutTouchingTheCaller) {
  uint32_t bad = dbg_buff_get_buffer_bad;
  // This address is compared and never dereferenced; it shows that a refused call leaves the
  // caller's pointer as it was.
  msg_buf* sentinel = reinterpret_cast<msg_buf*>(uintptr_t{0x1234});
  msg_buf* m = sentinel;
  EXPECT_EQ(Get_buffer(5, &m), 0);
  EXPECT_EQ(Get_buffer(-1, &m), 0);
  EXPECT_EQ(m, sentinel);
  EXPECT_EQ(dbg_buff_get_buffer_bad, bad + 2);
}

// Kinds 0 to 7 each have a pool and several share the task pool; 8 is the first kind without one
// and gives -1.
TEST_F(Msgbuf, PoolOfEachKind) {
  const int expect[] = {POOL_TASK, POOL_ALARM, POOL_TIMER, POOL_KEY, POOL_TASK,
                        POOL_TASK, POOL_LON,   POOL_TASK,  -1};
  for (uint16_t kind = 0; kind <= 8; ++kind) EXPECT_EQ(Pool_of_kind(kind), expect[kind]) << kind;
}

TEST_F(Msgbuf, LocalTablesBeforeTheDatabaseIsReady) {
  // The pointer is fetched once and read after each call, so it has to refer to the live table and
  // not to a snapshot. Row 5 belongs to REFR_TASK_ID; rows start at task 200.
  const local_buffer_stats* s = Local_buffer_stats();
  // -1 marks a sender or run time not known yet, which keeps it apart from a real 0.
  EXPECT_EQ(s->task[5][TASKI_LAST_SNDR], -1);
  EXPECT_EQ(s->exec[5][EXECI_LAST_RUN], -1);

  msg_buf* m = nullptr;
  ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
  m->kind = MSG_DATA;
  m->sndr = 0x0105;
  m->fc = FC_GLPUT_FLUSH;
  Count_task_message(m, REFR_TASK_ID);
  EXPECT_EQ(s->task[5][TASKI_RECEIVED], 1);
  EXPECT_EQ(s->task[5][TASKI_OUTSTANDING], 1);
  EXPECT_EQ(s->task[5][TASKI_LAST_SNDR], 0x0105);
  EXPECT_EQ(s->task[5][TASKI_LAST_FC], 829);
  // Freeing picks the table by the message's kind: here the task row gains one freed and loses one
  // outstanding, and the pool counts one given back.
  EXPECT_EQ(Free_buffer(m, REFR_TASK_ID), 0);
  EXPECT_EQ(s->task[5][TASKI_OUTSTANDING], 0);
  EXPECT_EQ(s->task[5][TASKI_FREED], 1);
  EXPECT_EQ(s->pool[POOL_TASK][POOLI_TAKEN], 1);
  EXPECT_EQ(s->pool[POOL_TASK][POOLI_GIVEN], 1);

  // Timer messages count to the timer row and pool; a key message only frees.
  ASSERT_EQ(Get_buffer(POOL_TIMER, &m), 1);
  m->kind = MSG_TIMER;
  Count_timer_message(m, REFR_TASK_ID);
  Count_task_message(m,
                     REFR_TASK_ID);  // a tick counted as a task message clears last sender and fc
  EXPECT_EQ(s->task[5][TASKI_LAST_SNDR], 0);
  // Counting the tick as a task message left the received count at 1; only the last sender and
  // function code were changed.
  EXPECT_EQ(s->task[5][TASKI_RECEIVED], 1);
  Free_buffer(m, REFR_TASK_ID);
  EXPECT_EQ(s->timer[5][TIMEI_RECEIVED], 1);
  EXPECT_EQ(s->timer[5][TIMEI_FREED], 1);
  EXPECT_EQ(s->timer[5][TIMEI_OUTSTANDING], 0);
  EXPECT_EQ(s->pool[POOL_TIMER][POOLI_TAKEN], 1);
  EXPECT_EQ(s->pool[POOL_TIMER][POOLI_GIVEN], 1);
  ASSERT_EQ(Get_buffer(POOL_KEY, &m), 1);
  m->kind = MSG_KEY;
  Free_buffer(m, MMIT_TASK_ID);
  EXPECT_EQ(s->pool[POOL_KEY][POOLI_TAKEN], 0);
  EXPECT_EQ(s->pool[POOL_KEY][POOLI_GIVEN], 0);

  // Outstanding never goes below zero; ids outside 200..237 touch only pools.
  Count_passed_message(REFR_TASK_ID);
  // No message was outstanding when this one was passed on, so the count stays at 0 while the
  // freed count still rises to 2.
  EXPECT_EQ(s->task[5][TASKI_OUTSTANDING], 0);
  EXPECT_EQ(s->task[5][TASKI_FREED], 2);
  Count_passed_message(Task_of_byte(150));
  // Each passed message counts as one taken and one given. The pool stood at 1 and 1, task 205
  // made it 2 and 2, and byte 150, which has no row, makes it 3 and 3.
  EXPECT_EQ(s->pool[POOL_TASK][POOLI_TAKEN], 3);
  EXPECT_EQ(s->pool[POOL_TASK][POOLI_GIVEN], 3);

  Note_task_run(REFR_TASK_ID);
  EXPECT_EQ(s->exec[5][EXECI_RUNS], 1);
  EXPECT_EQ(s->exec[5][EXECI_LAST_RUN], 29140507);  // day 29, 14:05:07
}

// The report comes when failures exceed the limit, not when they reach it. With a limit of 3 the
// first three are just counted; the fourth writes the log line, sets the failure count back to 0
// and adds one to the count of reports.
TEST_F(Msgbuf, FailureReportAtThePoolLimit) {
  Use_database();
  DB::at(KP_SYST_BUFSTATS_ENABLE_PC) = 1;
  DB::at(KP_SYST_MAX_BUFF_FAIL_TASK) = 3;
  DB::at(KP_SYST_MAX_BUFF_FAIL_ALARM) = 1;
  msg_buf* m = nullptr;
  Msgbuf_inject_alloc_failures(4);
  // Drops earlier log output so that the comparisons below see only what this test causes.
  Log_capture_take();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Get_buffer(POOL_TASK, &m), 0);
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 1, 3), 3);
  EXPECT_EQ(Log_capture_take(), "");
  EXPECT_EQ(Get_buffer(POOL_TASK, &m), 0);
  EXPECT_EQ(Log_capture_take(), "ERROR: 4 Get_buffer(0) failures!\n");
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 1, 3), 0);
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 1, 4), 1);
  EXPECT_EQ(DB::at(KP_RESE_LAST_RESET_CAUSE), 6);

  // Cleared so that the check after the alarm failures is meaningful: the task pool's report sets
  // the cause to 6, the alarm pool's leaves it alone.
  DB::at(KP_RESE_LAST_RESET_CAUSE) = 0;
  Msgbuf_inject_alloc_failures(2);
  Get_buffer(POOL_ALARM, &m);
  Get_buffer(POOL_ALARM, &m);
  EXPECT_EQ(Log_capture_take(), "ERROR: 2 Get_buffer(4) failures!\n");
  // Parameter rows are the pool number plus one, so pool 4 is row 5.
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 5, 4), 1);
  EXPECT_EQ(DB::at(KP_RESE_LAST_RESET_CAUSE), 0);
  EXPECT_EQ(m, nullptr);
}

TEST_F(Msgbuf, FailuresAreNotReportedBeforeTheDatabaseIsReady) {
  Msgbuf_inject_alloc_failures(10);
  msg_buf* m = nullptr;
  Log_capture_take();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Get_buffer(POOL_TIMER, &m), 0);
  // The failures are still counted in the local table, but no limit is applied and nothing is
  // logged.
  EXPECT_EQ(Local_buffer_stats()->pool[POOL_TIMER][POOLI_FAILS], 10);
  EXPECT_EQ(Log_capture_take(), "");
}

TEST_F(Msgbuf, InvalidKindAndNullBufferAreRecorded) {
  Use_database();
  DB::at(KP_SYST_BUFSTATS_ENABLE_PC) = 1;
  int live = Msgbuf_live_count();
  msg_buf* m = nullptr;
  ASSERT_EQ(Get_buffer(POOL_TASK, &m), 1);
  uint8_t* bytes = reinterpret_cast<uint8_t*>(m);
  // Gives each of the first 28 bytes its own value, so that the copy in the parameters can be
  // checked by position. The kind is set afterwards because the pattern covers it.
  for (int i = 0; i < 28; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
  m->kind = 9;
  EXPECT_EQ(Free_buffer(m, IOID_TASK_ID), 0);
  // A message of unknown kind is recorded as trashed, yet its memory is still given back.
  EXPECT_EQ(Msgbuf_live_count(), live);
  EXPECT_EQ(DB::at(KP_INFO_TRASHED_MESSAGE, 5), 1);
  EXPECT_EQ(DB::at(KP_INFO_TRASHED_MESSAGE, 6), 213);
  EXPECT_EQ(DB::at(KP_INFO_TRASHED_MESSAGE, 101), 9);  // kind, low byte
  // Byte i of the message is stored in element 101 + i, so byte 2 is in 103 and byte 27 in 128.
  EXPECT_EQ(DB::at(KP_INFO_TRASHED_MESSAGE, 103), 0xA2);
  EXPECT_EQ(DB::at(KP_INFO_TRASHED_MESSAGE, 128), 0xA0 + 27);
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 1, 2), 0);  // no further statistics

  uint32_t bad = dbg_buff_ajbfre_new_bad;
  EXPECT_EQ(Free_buffer(nullptr, Task_of_byte(300)), -55);
  EXPECT_EQ(dbg_buff_ajbfre_new_bad, bad + 1);
  EXPECT_EQ(DB::at(KP_INFO_TRASHED_MESSAGE, 3), 1);
  // Only the low byte of the task number is stored: 300 & 0xFF is 44.
  EXPECT_EQ(DB::at(KP_INFO_TRASHED_MESSAGE, 4), 300 & 0xFF);
}

TEST_F(Msgbuf, NoReceiverAnswerStampsTheSender) {
  Use_database();
  DB::at(KP_SYST_BUFSTATS_ENABLE_PC) = 1;
  // The element packs the last sender times 1000 plus a count. 2005 is sender 2 with 5 answers;
  // the new message makes it 0x0312, or 786, with 6, which is 786006. Element 10 belongs to task
  // 209.
  DB::at(KP_ERRO_NO_RECEIVER, 10) = 2005;
  msg_buf* m = New_msg(Fc_of_wire(700));
  m->sndr = 0x0312;
  m->cmdret = RET_NO_RECEIVER;
  Count_task_message(m, ALARM_TASK_ID);
  EXPECT_EQ(DB::at(KP_ERRO_NO_RECEIVER, 10), 0x0312 * 1000 + 6);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 10, 4), 0x0312);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 10, 5), 700);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 10, 3), 1);
  Free_buffer(m, ALARM_TASK_ID);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 10, 3), 0);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 10, 2), 1);
}

// With the database ready and the enabling parameter at 0, no parameter is written, not even for a
// null buffer. The debug counters still run, and the refused null does not count among the
// successful frees.
TEST_F(Msgbuf, StatisticsOffOnceTheDatabaseIsReady) {
  Use_database();  // syst_bufstats_enable_pc stays 0
  EXPECT_FALSE(Buffer_stats_kept());
  uint32_t ok = dbg_buff_get_buffer_ok, freed = dbg_buff_ajbfre_new_ok;
  msg_buf* m = New_msg();
  Count_task_message(m, REFR_TASK_ID);
  Note_task_run(REFR_TASK_ID);
  Free_buffer(m, REFR_TASK_ID);
  EXPECT_EQ(Free_buffer(nullptr, REFR_TASK_ID), -55);
  EXPECT_TRUE(DB::values().empty());  // nothing written
  EXPECT_EQ(DB::at(KP_INFO_TRASHED_MESSAGE, 3), 0);
  EXPECT_EQ(dbg_buff_get_buffer_ok, ok + 1);
  EXPECT_EQ(dbg_buff_ajbfre_new_ok, freed + 1);
}

TEST_F(Msgbuf, SaveMergesLocalCountsOnce) {
  // Kept across the start of the database, so its outstanding count is made in the local table and
  // undone in the parameters.
  msg_buf* held = New_msg(Fc_of_wire(33));
  held->sndr = 0x0207;
  Count_task_message(held, HIST_TASK_ID);  // outstanding 1 while the database starts
  msg_buf* m = nullptr;
  Get_buffer(POOL_TIMER, &m);
  m->kind = MSG_TIMER;
  Count_timer_message(m, HIST_TASK_ID);
  Free_buffer(m, HIST_TASK_ID);
  Note_task_run(HIST_TASK_ID);

  Use_database();
  DB::at(KP_SYST_BUFSTATS_ENABLE_PC) = 1;
  DB::at(KP_INFO_POOL_BUFFERS, 1, 1) = 100;  // counts already in the parameters
  DB::at(KP_INFO_TASK_EXECUTE_TIME, 7, 2) = 555;
  DB::at(KP_INFO_TASK_TASK_BUFFERS, 8, 4) = 77;
  // Counts are added to what the parameters hold, as in 100 + 1, while last values replace the old
  // ones: 555 becomes the time of the local run. A last value unknown locally leaves the parameter
  // alone.
  Save_buffer_stats();
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 1, 1), 101);
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 2, 1), 1);
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 2, 2), 1);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 7, 1), 1);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 7, 3), 1);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 7, 4), 0x0207);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 7, 5), 33);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 8, 4), 77);  // unknown locally: kept
  EXPECT_EQ(DB::at(KP_INFO_TASK_TIMER_BUFFERS, 7, 1), 1);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TIMER_BUFFERS, 7, 2), 1);
  EXPECT_EQ(DB::at(KP_INFO_TASK_EXECUTE_TIME, 7, 1), 1);
  EXPECT_EQ(DB::at(KP_INFO_TASK_EXECUTE_TIME, 7, 2), 29140507);
  EXPECT_EQ(DB::at(KP_INFO_TASK_EXECUTE_TIME, 8, 2), 0);  // -1 never copied

  // The second call (the database-interface task's) adds nothing twice.
  Save_buffer_stats();
  // Still 101: the local counts must be merged once, however often the save is called.
  EXPECT_EQ(DB::at(KP_INFO_POOL_BUFFERS, 1, 1), 101);
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 7, 1), 1);
  Free_buffer(held, HIST_TASK_ID);
  // After the save, freeing works on the parameters directly, and the outstanding 1 carried over
  // goes back to 0.
  EXPECT_EQ(DB::at(KP_INFO_TASK_TASK_BUFFERS, 7, 3), 0);
}

TEST_F(Msgbuf, MemoryCalls) {
  void* p = nullptr;
  uint32_t got = 0;
  EXPECT_EQ(Alloc_memory(100, &p, &got), 0);
  EXPECT_EQ(got, 100u);
  EXPECT_EQ(Free_memory(p), 0);
  EXPECT_EQ(Free_message_memory(nullptr), -55);
  msg_buf* m = nullptr;
  Msgbuf_inject_alloc_failures(1);
  // Here a failed allocation is reported as 8 and success as 0, unlike Get_buffer, where 1 is
  // success and 0 failure.
  EXPECT_EQ(Alloc_message(POOL_TASK, &m), 8);
  EXPECT_EQ(Alloc_message(POOL_TASK, &m), 0);
  EXPECT_EQ(m->kind, 0);
  EXPECT_EQ(Free_message_memory(m), 0);
}

// A buffer given back and taken again reads as new: every byte zero, whatever
// the last sender left in it, and the live count follows.
TEST_F(Msgbuf, TakenAgainReadsZero) {
  const int live = Msgbuf_live_count();
  msg_buf* m = nullptr;
  ASSERT_EQ(Alloc_message(POOL_TASK, &m), 0);
  // Fills the whole buffer, header included, so that any byte not cleared on the next take would
  // be seen.
  std::memset(m, 0x5A, sizeof *m);
  EXPECT_EQ(Free_message_memory(m), 0);
  EXPECT_EQ(Msgbuf_live_count(), live);
  msg_buf* again = nullptr;
  ASSERT_EQ(Alloc_message(POOL_TASK, &again), 0);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(again);
  int nonzero = 0;
  // Adds 1 for each byte that is not zero, so the total tells how many were missed.
  for (size_t i = 0; i < sizeof *again; ++i) nonzero += bytes[i] != 0;
  EXPECT_EQ(nonzero, 0);
  EXPECT_EQ(Msgbuf_live_count(), live + 1);
  EXPECT_EQ(Free_message_memory(again), 0);
}

}  // namespace
