/*
 * Checks the order in which queued messages are served, which posts are refused and when messages
 * are deleted, all on the test thread so that the outcome does not depend on timing. Most messages
 * have no target module because they are handed straight to a handler or queue. The deletion
 * counter in MessageLog shows who owned a message: one that nobody else holds goes as soon as the
 * queue lets go of it, while one in a CCSmartPointer stays until that pointer is reset.
 */
#include <gtest/gtest.h>

#include "RecordingMessage.h"
#include "engine/runtime/CCMessageHandler.h"
#include "engine/runtime/CCMsgPriorityQueue.h"

// A handler whose thread is never started: the test thread dispatches its queue itself.
class QueueTest : public ::testing::Test {
 protected:
  void Post(CCMessagePriority priority, int id) {
    EXPECT_TRUE(m_handler.Post(new RecordingMessage(nullptr, priority, id, m_log)));
  }

  CCMessageHandler m_handler;
  MessageLog m_log;
};

TEST_F(QueueTest, ServesByPriorityThenInArrivalOrder) {
  // The tens digit of an id stands for the priority and the last digit for the arrival within it,
  // so correct service gives ascending ids.
  Post(MsgPriorityNormal, 20);
  Post(MsgPriorityHighest, 0);
  Post(MsgPriorityLow, 30);
  Post(MsgPriorityNormal, 21);
  Post(MsgPriorityHigh, 10);
  Post(MsgPriorityHighest, 1);
  m_handler.DrainQueue();
  EXPECT_EQ(m_log.Executed(), (std::vector<int>{0, 1, 10, 20, 21, 30}));
  EXPECT_EQ(m_log.deleted.load(), 6);
  EXPECT_EQ(m_handler.QueuedCount(), 0u);
}

TEST_F(QueueTest, PriorityOutsideTheFourIsRefusedAndReleased) {
  // Post() takes over a fresh message even when it refuses it, so the caller must not delete or
  // use the message after a false result.
  for (int priority : {-1, 4, 100}) {
    EXPECT_FALSE(m_handler.Post(
        new RecordingMessage(nullptr, static_cast<CCMessagePriority>(priority), priority, m_log)));
  }
  EXPECT_EQ(m_log.deleted.load(), 3);
  EXPECT_EQ(m_handler.QueuedCount(), 0u);

  // A message someone still holds is refused but survives.
  CCSmartPointer<CCMessage*> held(
      new RecordingMessage(nullptr, static_cast<CCMessagePriority>(7), 7, m_log));
  EXPECT_FALSE(m_handler.Post(held.Get()));
  EXPECT_EQ(m_log.deleted.load(), 3);
  held.Reset();
  EXPECT_EQ(m_log.deleted.load(), 4);
}

TEST_F(QueueTest, WakeUpMarkerIsCountedAndExecutesNothing) {
  m_handler.WakeUp();
  EXPECT_EQ(m_handler.QueuedCount(), 1u);
  m_handler.DispatchOne();
  EXPECT_EQ(m_handler.QueuedCount(), 0u);
  EXPECT_TRUE(m_log.Executed().empty());
}

TEST_F(QueueTest, MarkerAheadOfAMessageIsSkippedInOneGet) {
  Post(MsgPriorityLow, 3);
  // The marker is posted second but served ahead of the low-priority message, so DispatchOne() has
  // to step over it to reach id 3.
  m_handler.WakeUp();
  m_handler.DispatchOne();
  EXPECT_EQ(m_log.Executed(), std::vector<int>{3});
  // The semaphore still holds a count for the consumed marker: the next Get returns at once.
  m_handler.DispatchOne();
  EXPECT_EQ(m_log.Executed(), std::vector<int>{3});
}

TEST_F(QueueTest, DeletingTheHandlerReleasesQueuedMessagesUnexecuted) {
  // A log of its own, declared outside the block, so that it is still there when the handler's
  // destructor deletes the two messages.
  MessageLog log;
  {
    CCMessageHandler handler;
    handler.Post(new RecordingMessage(nullptr, MsgPriorityNormal, 1, log));
    handler.Post(new RecordingMessage(nullptr, MsgPriorityLow, 2, log));
  }
  EXPECT_TRUE(log.Executed().empty());
  EXPECT_EQ(log.deleted.load(), 2);
}

TEST(CCMsgPriorityQueue, PutReportsWhatItQueued) {
  CCMsgPriorityQueue queue;
  MessageLog log;
  EXPECT_TRUE(
      queue.Put(CCSmartPointer<CCMessage*>(new RecordingMessage(nullptr, MsgPriorityLow, 1, log))));
  EXPECT_FALSE(queue.Put(CCSmartPointer<CCMessage*>()));  // a marker is queued, yet reported false
  EXPECT_EQ(queue.Count(), 2u);
  // One Get() passes over the marker and returns the real message, which takes the count from 2 to
  // 0.
  CCSmartPointer<CCMessage*> first = queue.Get();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetPriority(), MsgPriorityLow);
  EXPECT_EQ(queue.Count(), 0u);
}

TEST(CCSmartPointer, LastHolderDeletesAndReassigningTheSameObjectKeepsIt) {
  MessageLog log;
  auto* message = new RecordingMessage(nullptr, MsgPriorityNormal, 1, log);
  CCSmartPointer<CCMessage*> first(message);
  CCSmartPointer<CCMessage*> second = first;
  EXPECT_EQ(message->GetReferenceCount(), 2);
  // Assigning the object already held must leave the count at 2. If it dropped to 1, the Reset()
  // of second would delete the message while first still points to it.
  first = message;
  second.Reset();
  EXPECT_EQ(log.deleted.load(), 0);
  // A move hands the reference over instead of adding one, so the count stays at 1.
  CCSmartPointer<CCMessage*> moved = std::move(first);
  EXPECT_EQ(message->GetReferenceCount(), 1);
  moved = nullptr;
  EXPECT_EQ(log.deleted.load(), 1);
}

TEST(CCMessage, SendWithoutTargetReleasesTheMessage) {
  MessageLog log;
  // The message is gone once Send() returns false here, so a sender that wants to retry must hold
  // a reference of its own.
  EXPECT_FALSE((new RecordingMessage(nullptr, MsgPriorityNormal, 1, log))->Send());
  EXPECT_EQ(log.deleted.load(), 1);
}
