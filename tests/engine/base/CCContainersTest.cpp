/*
 * Checks who owns the elements of the containers and in which order they are visited. The
 * ownership tests fill containers with objects that raise and lower a counter local to the test,
 * so the count after a step shows what was copied or deleted. Their inner blocks end the
 * container's life before the last count is read. The remaining tests compare the visited keys or
 * texts with a fixed list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/CCManagedList.h"
#include "engine/base/CCManagedMap.h"
#include "engine/base/CCStrMap.h"
#include "engine/base/CCStrStreamList.h"

namespace {

// Counts live instances so that tests see which elements a container deleted.
struct Tracked {
  Tracked(int* live, int value) : live(live), value(value) { ++*live; }
  // A copy counts as an instance of its own on the same counter, which is what makes a deep copy
  // visible.
  Tracked(const Tracked& other) : live(other.live), value(other.value) { ++*live; }
  ~Tracked() { --*live; }
  int* live;
  int value;
};

// Takes the base list type, so it serves the owning and the non-owning list alike.
std::vector<int> Values(const CCList<Tracked>& list) {
  std::vector<int> out;
  for (const Tracked& t : list) out.push_back(t.value);
  return out;
}

TEST(CCManagedList, OwnsDeletesAndDeepCopiesItsElements) {
  int live = 0;
  {
    CCManagedList<Tracked> list;
    list.Append(new Tracked(&live, 2));
    list.Prepend(new Tracked(&live, 1));
    list.Append(new Tracked(&live, 3));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Count(), 3);

    CCManagedList<Tracked> copy(list);
    // Three elements in list and three clones in copy make 6; shared elements would have left 3.
    EXPECT_EQ(live, 6);
    copy.First()->value = 9;
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));

    // The position after the first holds value 2. Removing it also deletes it, so the count falls
    // from 6 to 5.
    EXPECT_TRUE(list.Remove(list.Next(list.First())));
    // The end position holds no element, so removal reports false and changes nothing.
    EXPECT_FALSE(list.Remove(list.End()));
    EXPECT_EQ(Values(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(live, 5);
    EXPECT_EQ(list.At(list.End()), nullptr);

    // Assignment deletes the three old elements of copy and clones the two left in list: 5 - 3 + 2
    // = 4.
    copy = list;
    EXPECT_EQ(Values(copy), (std::vector<int>{1, 3}));
    EXPECT_EQ(live, 4);
    list.Clear();
    // The two clones in copy survive clearing the list they came from.
    EXPECT_EQ(live, 2);
    EXPECT_TRUE(list.IsEmpty());
  }
  EXPECT_EQ(live, 0);
}

TEST(CCList, DoesNotOwnItsElements) {
  int live = 0;
  // These live on the stack, so a list that deleted them would corrupt memory. The count must
  // still be 2 after a removal and after the list itself is gone.
  Tracked a(&live, 1), b(&live, 2);
  {
    CCList<Tracked> list;
    list.Append(&a);
    list.Append(&b);
    EXPECT_TRUE(list.Remove(list.First()));
    EXPECT_EQ(Values(list), (std::vector<int>{2}));
  }
  EXPECT_EQ(live, 2);
}

TEST(CCManagedMap, OwnsValuesAndDeletesReplacedOnes) {
  int live = 0;
  {
    CCManagedMap<std::string, Tracked> map;
    // Set returns true when the key is new and false when it replaces a value.
    EXPECT_TRUE(map.Set("b", new Tracked(&live, 1)));
    Tracked* second = new Tracked(&live, 2);
    EXPECT_FALSE(map.Set("b", second));
    EXPECT_EQ(live, 1);
    EXPECT_FALSE(map.Set("b", second));  // the same object again is kept, not deleted
    EXPECT_EQ(map.Find("b")->value, 2);
    EXPECT_TRUE(map.Set("a", new Tracked(&live, 3)));
    // "a" was added after "b" but comes first, since iteration follows key order.
    EXPECT_EQ(map.begin()->first, "a");
    EXPECT_EQ(map.Find("zz"), nullptr);
    EXPECT_TRUE(map.Remove("a"));
    EXPECT_FALSE(map.Remove("a"));
    EXPECT_EQ(live, 1);
    EXPECT_EQ(map.Count(), 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(CCStrMap, OrdersKeysByUnsignedBytes) {
  CCStrMap map;
  // The first byte 0xC3 is 195 when unsigned and sorts after "a" (97). Compared as signed char it
  // would be -61 and sort before the letters.
  for (const char* key : {"\xC3\xA4", "a", "B", "ab", ""}) map[key] = "v";
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.emplace_back(key.Text());
  EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "ab", "\xC3\xA4"}));
}

TEST(CCStrStreamList, AppendsCopiesInOrder) {
  CCStrStreamList list;
  CCStrStream item("x");
  list.Append(item);
  list.Append("y");
  // Changing the source after the append must not reach the list, which holds its own copy.
  item.Append("changed");
  std::vector<std::string> texts;
  for (const CCStrStream& s : list) texts.emplace_back(s.Text());
  EXPECT_EQ(texts, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
