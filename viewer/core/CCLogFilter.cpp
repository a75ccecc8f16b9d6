/*
 * Evaluates an entry against a filter tree and edits, searches and writes out that tree. Matches
 * starts a CCFilterMatch for the entry and walks down: a node's own test comes first, then its
 * subfilters until one passes. References leave the tree through m_target, so their results go
 * through the map in CCFilterMatch, which also reveals cycles. Parents own their children, while
 * m_parent and m_target are plain pointers that the editing methods and RelinkReferences must keep
 * right. Edits report upwards through SetModified.
 */
#include "viewer/core/CCLogFilter.h"

#include <algorithm>
#include <vector>

bool CCFilterMatch::TargetMatches(const CCLogFilter& target) {
  // The target is marked as running before its test starts, so a reference that leads back here
  // finds the mark and gets false instead of recursing without end.
  const auto [slot, added] = m_results.try_emplace(&target, State::kRunning);
  if (!added) return slot->second == State::kTrue;
  const bool matches = target.Matches(*this);
  // The map may have grown meanwhile: look the slot up again.
  m_results[&target] = matches ? State::kTrue : State::kFalse;
  return matches;
}

bool CCFilterMatch::InProgress(const CCLogFilter& target) const {
  const auto found = m_results.find(&target);
  return found != m_results.end() && found->second == State::kRunning;
}

CCLogFilter::CCLogFilter(std::string name, Kind kind, std::uint16_t index)
    : m_name(std::move(name)), m_kind(kind), m_index(index) {}

CCLogFilter::~CCLogFilter() = default;

const CCLogFilter* CCLogFilter::FindReference(const CCLogFilter* target) const {
  std::unordered_set<const CCLogFilter*> visited;
  return FindReferenceIn(target, visited);
}

// Depth-first search through owned subfilters only; the step across to a target is in the override
// of CCLogFilterReference, which is also where visited is filled.
const CCLogFilter* CCLogFilter::FindReferenceIn(
    const CCLogFilter* target, std::unordered_set<const CCLogFilter*>& visited) const {
  for (const auto& subfilter : m_subfilters) {
    if (const CCLogFilter* found = subfilter->FindReferenceIn(target, visited)) return found;
  }
  return nullptr;
}

const std::string& CCLogFilter::GetName() const {
  return m_name;
}

std::string CCLogFilter::GetLabel() const {
  return m_negated ? "(NOT " + GetName() + ")" : GetName();
}

// Destroys whole subtrees, so no reference that lives on may still target a filter inside them;
// FindReference can tell beforehand.
void CCLogFilter::RemoveSubfilters() {
  m_subfilters.clear();
  SetModified(true);
}

bool CCLogFilter::Matches(const CCLogFilterEntry& entry) const {
  CCFilterMatch match(entry);
  return Matches(match);
}

bool CCLogFilter::Matches(CCFilterMatch& match) const {
  // A failed own test ends the match here, so the subfilters can only narrow the result and never
  // widen it.
  if (!OwnTest(match)) return false;
  if (m_subfilters.empty()) return true;
  for (const auto& subfilter : m_subfilters) {
    if (subfilter->Matches(match)) return true;
  }
  return false;
}

bool CCLogFilter::OwnTest(CCFilterMatch&) const {
  return true;
}

void CCLogFilter::SetModified(bool modified) {
  // Nothing is stored at this level: the call climbs the parent chain, and in a detached tree it
  // ends at the root without effect.
  if (m_parent != nullptr) m_parent->SetModified(modified);
}

void CCLogFilter::SetName(std::string name) {
  if (name != m_name) SetModified(true);
  m_name = std::move(name);
}

char CCLogFilter::KindLetter() const {
  static constexpr char kLetters[] = {'F', 'M', 'C', 'S', 'R'};
  // The letters are indexed by Kind, so their order must follow the enum's values 0 to 4.
  return kLetters[m_kind];
}

void CCLogFilter::AppendText(std::string& out, bool recursive, int depth) const {
  out.append(static_cast<std::size_t>(depth), '\t');
  out += KindLetter();
  out += ':';
  // Custom filters never get NOT, as negation has no effect on them. A custom filter Net with a
  // negated module filter tcp below it gives "F:(Net)", a line break, a tab and "M:NOT(tcp)".
  out += m_negated && m_kind != kCustom ? "NOT(" : "(";
  out += GetName();
  out += ')';
  if (!recursive) return;
  for (const auto& subfilter : m_subfilters) {
    out += "\r\n";
    subfilter->AppendText(out, true, depth + 1);
  }
}

void CCLogFilter::RelinkReferences(const std::string& name, CCLogFilter* target, bool recursive) {
  if (!recursive) return;
  for (const auto& subfilter : m_subfilters) subfilter->RelinkReferences(name, target, true);
}

// Checks the form of one line only, after stripping tabs at both ends. "M:(net)" and "S:NOT(disk)"
// pass because the colon part starts at position 1; the shortest text accepted is four characters,
// such as "F:()".
bool CCLogFilter::IsFilterText(std::string_view text) {
  std::size_t end = text.find("\r\n");
  if (end == std::string_view::npos) end = text.find('\n');
  std::string_view line = text.substr(0, end);
  while (!line.empty() && line.front() == '\t') line.remove_prefix(1);
  while (!line.empty() && line.back() == '\t') line.remove_suffix(1);
  if (line.size() <= 3 || line.back() != ')') return false;
  if (std::string_view("MCSRF").find(line.front()) == std::string_view::npos) return false;
  return line.find(":(") == 1 || line.find(":NOT(") == 1;
}

CCLogFilter* CCLogFilter::FindSubfilter(std::string_view name) const {
  for (const auto& subfilter : m_subfilters) {
    // GetName is asked rather than m_name, so a reference is found by its target's current name.
    // With duplicates the first one wins.
    if (subfilter->GetName() == name) return subfilter.get();
  }
  return nullptr;
}

CCLogFilter& CCLogFilter::AddSubfilter(std::unique_ptr<CCLogFilter> filter, int position) {
  filter->m_parent = this;
  // Taken before the pointer is moved; the filter itself stays where it is in memory, so the
  // reference remains good.
  CCLogFilter& added = *filter;
  // With three subfilters, position 1 inserts before the second, while 3 or -1 appends.
  if (position < 0 || static_cast<std::size_t>(position) >= m_subfilters.size()) {
    m_subfilters.push_back(std::move(filter));
  } else {
    m_subfilters.insert(m_subfilters.begin() + position, std::move(filter));
  }
  SetModified(true);
  return added;
}

std::unique_ptr<CCLogFilter> CCLogFilter::RemoveSubfilter(const CCLogFilter* filter) {
  const int position = PositionOf(filter);
  if (position < 0) return nullptr;
  std::unique_ptr<CCLogFilter> removed = std::move(m_subfilters[position]);
  m_subfilters.erase(m_subfilters.begin() + position);
  // Cuts the link upwards, so later changes to the detached filter no longer mark this set as
  // modified.
  removed->m_parent = nullptr;
  SetModified(true);
  return removed;
}

std::unique_ptr<CCLogFilter> CCLogFilter::TakeFirstSubfilter() {
  if (m_subfilters.empty()) return nullptr;
  return RemoveSubfilter(m_subfilters.front().get());
}

int CCLogFilter::PositionOf(const CCLogFilter* filter) const {
  for (std::size_t position = 0; position < m_subfilters.size(); ++position) {
    if (m_subfilters[position].get() == filter) return static_cast<int>(position);
  }
  return -1;
}

bool CCLogFilter::IsAncestorOf(const CCLogFilter* filter) const {
  // Climbs from filter itself, so a filter counts as its own ancestor; null gives false.
  for (; filter != nullptr; filter = filter->m_parent) {
    if (filter == this) return true;
  }
  return false;
}

CCLogFilterModule::CCLogFilterModule(std::string name, std::uint16_t index)
    : CCLogFilter(std::move(name), kModule, index) {}

bool CCLogFilterModule::OwnTest(CCFilterMatch& match) const {
  const CCLogFilterEntry& entry = match.Entry();
  // The inequality flips the result when negated: for a negated "net", an entry of "net" gives
  // true != true, so false, while "disk" or a missing name passes.
  return (entry.module == m_name) != IsNegated();
}

CCLogFilterCase::CCLogFilterCase(std::string name, std::uint16_t index)
    : CCLogFilter(std::move(name), kCase, index) {}

bool CCLogFilterCase::OwnTest(CCFilterMatch& match) const {
  const CCLogFilterEntry& entry = match.Entry();
  return (entry.logCase == m_name) != IsNegated();
}

CCLogFilterString::CCLogFilterString(std::string text) : CCLogFilter(std::move(text), kString) {}

std::string CCLogFilterString::GetLabel() const {
  return IsNegated() ? "(NOT \"" + m_name + "\")" : "\"" + m_name + "\"";
}

bool CCLogFilterString::OwnTest(CCFilterMatch& match) const {
  const CCLogFilterEntry& entry = match.Entry();
  const bool contains =
      !m_name.empty() && !entry.text.empty() && entry.text.find(m_name) != std::string_view::npos;
  return contains != IsNegated();
}

// The target must not be null, as its name is copied here. That copy in m_name is what
// RelinkReferences compares later.
CCLogFilterReference::CCLogFilterReference(CCLogFilter* target)
    : CCLogFilter(target->GetName(), kReference), m_target(target) {}

const CCLogFilter* CCLogFilterReference::FindReferenceIn(
    const CCLogFilter* target, std::unordered_set<const CCLogFilter*>& visited) const {
  if (m_target == target) return this;
  // A subtree searched before held no reference to target.
  if (visited.insert(m_target).second) {
    if (const CCLogFilter* found = m_target->FindReferenceIn(target, visited)) return found;
  }
  return CCLogFilter::FindReferenceIn(target, visited);
}

const std::string& CCLogFilterReference::GetName() const {
  return m_target->GetName();
}

void CCLogFilterReference::SetName(std::string name) {
  m_target->SetName(std::move(name));
}

void CCLogFilterReference::RelinkReferences(const std::string& name, CCLogFilter* target,
                                            bool recursive) {
  // Compares the stored name and does not touch the old target, so relinking works even when that
  // filter is already gone.
  if (m_name == name) {
    m_target = target;
    m_name = target->GetName();
  }
  CCLogFilter::RelinkReferences(name, target, recursive);
}

bool CCLogFilterReference::OwnTest(CCFilterMatch& match) const {
  // Must come before the negation below: TargetMatches would give false for the running target,
  // and a negated reference would turn that into a match.
  if (match.InProgress(*m_target)) return false;  // a cycle matches nothing
  return match.TargetMatches(*m_target) != IsNegated();
}
