/*
 * Checks how modules and handlers enter and leave their registries and what a module does with its
 * handler. CCModuleMap finds modules by name and CCMsgHandlerMap finds handlers by id; both are
 * single instances shared by the tests of the process, so entries have to disappear with their
 * objects. Tests therefore control lifetimes through unique_ptr and look up again after each
 * reset.
 */
#include <gtest/gtest.h>

#include "engine/runtime/CCModule.h"
#include "engine/runtime/CCModuleMap.h"
#include "engine/runtime/CCMsgHandlerMap.h"

TEST(CCModuleMap, FirstModuleOfANameKeepsItUntilItIsDeleted) {
  CCModuleMap& registry = CCModuleMap::Instance();
  auto first = std::make_unique<CCModule>("Twin", std::make_unique<CCMessageHandler>());
  auto second = std::make_unique<CCModule>("Twin", std::make_unique<CCMessageHandler>());
  // The second module exists but is not registered. Its deletion must not remove the entry by name
  // alone, or the first one would become unreachable.
  EXPECT_EQ(registry.Find("Twin"), first.get());
  second.reset();
  EXPECT_EQ(registry.Find("Twin"), first.get()) << "the unregistered twin takes nothing along";
  first.reset();
  EXPECT_EQ(registry.Find("Twin"), nullptr);
}

TEST(CCModuleMap, NamesAreExact) {
  CCModule module("Exact", std::make_unique<CCMessageHandler>());
  EXPECT_EQ(CCModuleMap::Instance().Find("Exact"), &module);
  EXPECT_EQ(CCModuleMap::Instance().Find("exact"), nullptr);
  EXPECT_EQ(CCModuleMap::Instance().Find("Exact "), nullptr);
}

TEST(CCModule, OwnsItsHandlerAndKeepsItsError) {
  CCModule module("Owner", std::make_unique<CCMessageHandler>());
  EXPECT_EQ(module.GetHandler()->GetModule(), &module);
  EXPECT_STREQ(module.GetName(), "Owner");
  EXPECT_EQ(module.GetErrorCode(), 0);
  EXPECT_STREQ(module.GetErrorText(), "");
  module.SetError(-1102, "Cannot open logchannel 'Owner': no room");
  EXPECT_EQ(module.GetErrorCode(), -1102);
  EXPECT_STREQ(module.GetErrorText(), "Cannot open logchannel 'Owner': no room");
}

TEST(CCModule, DeletingARunningModuleStopsAndDrainsItsThread) {
  // Declared before module because the messages count through a reference to it until the module's
  // thread has ended.
  std::atomic<int> executed{0};
  struct Counting : CCMessage {
    Counting(CCModule* target, std::atomic<int>& count)
        : CCMessage(target, MsgPriorityLow), m_count(count) {}
    void Execute() override { ++m_count; }
    std::atomic<int>& m_count;
  };
  auto module = std::make_unique<CCModule>("Running", std::make_unique<CCMessageHandler>());
  module->GetHandler()->Start(module->GetName());
  for (int i = 0; i < 10; ++i) (new Counting(module.get(), executed))->Send();
  // Some of the ten messages may still be queued here. The total reaches 10 only if deletion
  // executes the rest instead of dropping them.
  module.reset();
  EXPECT_EQ(executed.load(), 10);
}

TEST(CCMsgHandlerMap, IdsFollowCreationAndDeletedHandlersAreGone) {
  auto first = std::make_unique<CCMessageHandler>();
  auto second = std::make_unique<CCMessageHandler>();
  // This holds only while no other handler is created between the two.
  EXPECT_EQ(second->GetId(), first->GetId() + 1);
  EXPECT_EQ(CCMsgHandlerMap::Instance().Find(first->GetId()), first.get());
  // Copied first, because the handler can no longer be asked for its id after the reset.
  const unsigned firstId = first->GetId();
  first.reset();
  EXPECT_EQ(CCMsgHandlerMap::Instance().Find(firstId), nullptr);
  CCMessageHandler third;
  EXPECT_EQ(third.GetId(), second->GetId() + 1) << "ids are never reused";
}
