/*
 * Checks a list that gives each appended or prepended text a number and finds texts by number or
 * numbers by text. Position and number are independent: the position depends on where an entry is
 * added, the number on when. Lookups may be answered from what a thread remembers, so several
 * tests look a name up, change or replace the list, and look again. The last test fills one list
 * from several threads and verifies the numbering after they have joined.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/CCIndexedStrStreamList.h"

namespace {

// Joins number and text, as in "1:Net", so one comparison checks the list order and the numbering
// together.
std::vector<std::string> ListOrder(CCIndexedStrStreamList& list) {
  std::vector<std::string> names;
  for (auto p = list.First(); p != list.End(); p = list.Next(p)) {
    names.push_back(std::to_string(list.NumberAt(p)) + ":" + list.At(p)->Text());
  }
  return names;
}

TEST(CCIndexedStrStreamList, NumbersInInsertionOrderAndFindsLowestNumber) {
  CCIndexedStrStreamList list;
  EXPECT_EQ(list.Append("Main"), 0u);
  // Prepending changes the position only: the entry goes to the front but still takes the next
  // number, 1.
  EXPECT_EQ(list.Prepend("Net"), 1u);
  EXPECT_EQ(list.Append("Main"), 2u);
  EXPECT_EQ(list.Append(""), 3u);
  EXPECT_EQ(ListOrder(list), (std::vector<std::string>{"1:Net", "0:Main", "2:Main", "3:"}));
  EXPECT_EQ(list.Count(), 4);

  // "Main" holds the numbers 0 and 2, and the lower one is the answer.
  EXPECT_EQ(list.IndexOf("Main"), 0);
  EXPECT_EQ(list.IndexOf(CCStrStream("Net")), 1);
  EXPECT_EQ(list.IndexOf(""), 3);
  EXPECT_EQ(list.IndexOf("main"), -1);
  EXPECT_EQ(list.IndexOf(static_cast<const char*>(nullptr)), 3);  // null is ""
  EXPECT_EQ(*list.NameOf(1), "Net");
  // Numbers 0 to 3 are in use, so 4 has no name and gives null.
  EXPECT_EQ(list.NameOf(4), nullptr);
  EXPECT_EQ(list.At(list.End()), nullptr);
}

TEST(CCIndexedStrStreamList, RemovalKeepsNumbersAndNeverReusesThem) {
  CCIndexedStrStreamList list;
  list.Append("a");                 // 0
  list.Append("b");                 // 1
  list.Append("a");                 // 2
  EXPECT_EQ(list.IndexOf("a"), 0);  // a thread's remembered answer must not outlive the removal
  // The first entry is "a" with number 0. Once it is gone, the lookup must move on to the other
  // "a", number 2.
  EXPECT_TRUE(list.Remove(list.First()));
  EXPECT_FALSE(list.Remove(list.End()));
  EXPECT_EQ(list.IndexOf("a"), 2);
  EXPECT_EQ(list.NameOf(0), nullptr);
  // Two entries are left, yet the next number is 3: numbers come from a running counter and not
  // from the count.
  EXPECT_EQ(list.Append("c"), 3u);
  EXPECT_EQ(*list.NameOf(1), "b");
  EXPECT_EQ(ListOrder(list), (std::vector<std::string>{"1:b", "2:a", "3:c"}));

  // This lookup lets the thread remember "b" before Clear, so the -1 below shows that the memory
  // was dropped.
  EXPECT_EQ(list.IndexOf("b"), 1);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("b"), -1);
  // Unlike Remove, Clear starts the numbering again at 0.
  EXPECT_EQ(list.Append("b"), 0u);
}

// Answers a thread remembers belong to one registry, even when a later one takes its place.
TEST(CCIndexedStrStreamList, RegistriesNeverShareRememberedAnswers) {
  for (int round = 0; round < 3; ++round) {
    CCIndexedStrStreamList list;
    // Round r puts r other names in front, so "Net" gets the number r. An answer remembered from
    // the round before would be one too low, even if the new list lies at the same address.
    for (int i = 0; i < round; ++i) list.Append(("other" + std::to_string(i)).c_str());
    list.Append("Net");
    EXPECT_EQ(list.IndexOf("Net"), round);
  }
}

// Threads register overlapping names while others look them up: every number is handed out
// once and every name resolves to the lowest number it received.
TEST(CCIndexedStrStreamList, RegistersConsistentlyFromManyThreads) {
  CCIndexedStrStreamList list;
  constexpr int kThreads = 4, kPerThread = 300, kNames = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&list, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Thread 0 steps through m0 to m49, while thread 1 steps by two and meets only the even
        // ones, so the threads keep appending the same names.
        std::string name = "m" + std::to_string((i * (t + 1)) % kNames);
        list.Append(name.c_str());
        // The thread has just appended this name and nothing is removed, so the lookup must find
        // it whatever the others do.
        EXPECT_GE(list.IndexOf(name.c_str()), 0);
        // The result is dropped; the call only adds reads by number while other threads append.
        list.NameOf(static_cast<unsigned>(i));
      }
    });
  }
  // The checks below walk the list by position, so the writers must have finished first.
  for (auto& thread : threads) thread.join();

  ASSERT_EQ(list.Count(), kThreads * kPerThread);
  std::set<unsigned> numbers;
  std::map<std::string, unsigned> lowest;
  for (auto p = list.First(); p != list.End(); p = list.Next(p)) {
    unsigned number = list.NumberAt(p);
    numbers.insert(number);
    // Keeps the smallest number per name by comparing, without assuming that list order equals
    // number order.
    auto [it, added] = lowest.try_emplace(list.At(p)->Text(), number);
    if (!added && number < it->second) it->second = number;
  }
  EXPECT_EQ(numbers.size(), static_cast<size_t>(kThreads * kPerThread));
  // 1200 distinct numbers with 1199 as the largest can only be 0 to 1199 without a gap.
  EXPECT_EQ(*numbers.rbegin(), static_cast<unsigned>(kThreads * kPerThread - 1));
  for (const auto& [name, number] : lowest)
    EXPECT_EQ(list.IndexOf(name.c_str()), static_cast<int>(number));
}

}  // namespace
