#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What a filter looks at of one entry. Missing names are "".
struct CCLogFilterEntry {
  std::string_view module;
  std::string_view logCase;
  std::string_view text;
};

class CCLogFilter;
using CCLogFilterList = std::vector<std::unique_ptr<CCLogFilter>>;

// One entry being matched against a filter tree. A filter tree with references is a graph: the
// result of each referenced filter is computed once per entry and kept here, so a match costs at
// most one visit of every filter of the set, however often the filters refer to each other.
// Used on one thread, for one entry.
class CCFilterMatch {
 public:
  explicit CCFilterMatch(const CCLogFilterEntry& entry) : m_entry(entry) {}
  const CCLogFilterEntry& Entry() const { return m_entry; }
  // Whether target matches the entry (computed on first use); false for a target met again
  // while its own result is being computed (a cycle matches nothing).
  bool TargetMatches(const CCLogFilter& target);
  // True when target's result is being computed (a reference to it closes a cycle).
  bool InProgress(const CCLogFilter& target) const;

 private:
  enum class State { kRunning, kFalse, kTrue };
  const CCLogFilterEntry& m_entry;
  std::unordered_map<const CCLogFilter*, State> m_results;
};

// A node of a filter tree. A filter matches an entry when its own test passes and either it has
// no subfilters or at least one of them matches (subfilters combine by OR, and narrow their
// parent). This class is the custom filter (kind 0): its own test always passes and negation
// does not apply to it. The kinds below override the test.
//
// Not thread-safe: a tree is changed on one thread; matching reads it (the store matches under
// its lock while the owner changes the tree only with no view port rebuilding).
class CCLogFilter {
 public:
  enum Kind : int { kCustom = 0, kModule = 1, kCase = 2, kString = 3, kReference = 4 };
  static constexpr std::uint16_t kUnknownIndex = 0xFFFF;

  explicit CCLogFilter(std::string name, Kind kind = kCustom, std::uint16_t index = 255);
  CCLogFilter(const CCLogFilter&) = delete;
  CCLogFilter& operator=(const CCLogFilter&) = delete;
  virtual ~CCLogFilter();

  // The first reference in this subtree (this filter included) that refers to target; null when
  // none. A reference looks at its own target, then into its target's subtree, then at its own
  // subfilters. Each referenced filter's subtree is searched once, so the cost is linear in the
  // size of the set and cycles end the search.
  const CCLogFilter* FindReference(const CCLogFilter* target) const;
  // The search of FindReference; visited holds the referenced filters searched already.
  virtual const CCLogFilter* FindReferenceIn(const CCLogFilter* target,
                                             std::unordered_set<const CCLogFilter*>& visited) const;
  // The name; a reference gives its target's name.
  virtual const std::string& GetName() const;
  // The text shown in a tree: the name, or "(NOT name)" when negated; string filters quote it.
  virtual std::string GetLabel() const;
  // Removes and destroys every subfilter; marks the set modified.
  virtual void RemoveSubfilters();
  // Whether the entry passes this filter (see the class comment); each referenced filter is
  // evaluated at most once.
  bool Matches(const CCLogFilterEntry& entry) const;
  bool Matches(CCFilterMatch& match) const;
  // Passes the flag up to the filter set, which keeps it.
  virtual void SetModified(bool modified);
  // Marks the set modified when the name changes; a reference renames its target instead.
  virtual void SetName(std::string name);
  // Appends this filter's line (depth TABs, "F:" "M:" "C:" "S:" or "R:", "(" or "NOT(", the name,
  // ")"); with recursive, each subfilter follows after "\r\n" at depth + 1.
  virtual void AppendText(std::string& out, bool recursive, int depth) const;
  // Points every reference in the subtree whose name equals name at target.
  virtual void RelinkReferences(const std::string& name, CCLogFilter* target, bool recursive);

  // True when the first line of text is a filter line.
  static bool IsFilterText(std::string_view text);

  // A direct subfilter of that name, or null.
  CCLogFilter* FindSubfilter(std::string_view name) const;
  // Inserts before the subfilter at position (-1 or beyond the end: appends); marks modified.
  CCLogFilter& AddSubfilter(std::unique_ptr<CCLogFilter> filter, int position = -1);
  // Detaches a direct subfilter and hands it back (null when it is none); marks modified.
  std::unique_ptr<CCLogFilter> RemoveSubfilter(const CCLogFilter* filter);
  std::unique_ptr<CCLogFilter> TakeFirstSubfilter();
  // The position of filter among this filter's subfilters, or -1.
  int PositionOf(const CCLogFilter* filter) const;
  // True when this filter is filter or lies above it.
  bool IsAncestorOf(const CCLogFilter* filter) const;

  Kind GetKind() const { return m_kind; }
  std::uint16_t GetIndex() const { return m_index; }
  void SetIndex(std::uint16_t index) { m_index = index; }
  bool IsNegated() const { return m_negated; }
  void SetNegated(bool negated) { m_negated = negated; }
  CCLogFilter* GetParent() const { return m_parent; }
  const CCLogFilterList& Subfilters() const { return m_subfilters; }

 protected:
  // The filter's own test of match.Entry(); true for custom filters.
  virtual bool OwnTest(CCFilterMatch& match) const;

  // The kind's letter in the text form.
  char KindLetter() const;

  std::string m_name;

 private:
  CCLogFilterList m_subfilters;
  Kind m_kind;
  std::uint16_t m_index;
  bool m_negated = false;
  CCLogFilter* m_parent = nullptr;
};

// Matches entries of one module (exact bytes); negated: of every other module.
class CCLogFilterModule : public CCLogFilter {
 public:
  CCLogFilterModule(std::string name, std::uint16_t index);

 protected:
  bool OwnTest(CCFilterMatch& match) const override;
};

// Matches entries of one case; negated: of every other case.
class CCLogFilterCase : public CCLogFilter {
 public:
  CCLogFilterCase(std::string name, std::uint16_t index);

 protected:
  bool OwnTest(CCFilterMatch& match) const override;
};

// Matches entries whose text contains the name (case-sensitive; an empty name or text never
// contains); negated: those whose text does not.
class CCLogFilterString : public CCLogFilter {
 public:
  explicit CCLogFilterString(std::string text);
  std::string GetLabel() const override;

 protected:
  bool OwnTest(CCFilterMatch& match) const override;
};

// Matches what its target matches; negated: what it does not. The target is not owned.
class CCLogFilterReference : public CCLogFilter {
 public:
  explicit CCLogFilterReference(CCLogFilter* target);

  const CCLogFilter* FindReferenceIn(
      const CCLogFilter* target, std::unordered_set<const CCLogFilter*>& visited) const override;
  const std::string& GetName() const override;
  void SetName(std::string name) override;
  void RelinkReferences(const std::string& name, CCLogFilter* target, bool recursive) override;
  CCLogFilter* Target() const { return m_target; }

 protected:
  bool OwnTest(CCFilterMatch& match) const override;

 private:
  CCLogFilter* m_target;
};
