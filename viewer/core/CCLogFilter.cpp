/*
 * Decides whether a log entry passes a tree of filters, and edits and prints that tree. A filter
 * accepts an entry when its own test passes and, if it has subfilters, at least one of them
 * accepts too; the kinds differ mainly in that own test. A reference asks its target instead, with
 * per-thread guards against cycles. Parents own their subfilters, but a reference holds a bare
 * pointer, so its target must outlive it or be relinked. Changes are reported upwards through
 * SetModified.
 */
#include "viewer/core/CCLogFilter.h"

#include <algorithm>
#include <vector>

namespace {

// References can form cycles in a loaded file; following them stops at this depth.
constexpr int kMaxReferenceDepth = 64;
thread_local int t_referenceDepth = 0;

// Counts one followed reference for as long as the object lives. The count goes up even when it is
// too deep, so the destructor can always take it back.
class ReferenceDepth {
 public:
  ReferenceDepth() { ++t_referenceDepth; }
  ~ReferenceDepth() { --t_referenceDepth; }
  bool TooDeep() const { return t_referenceDepth > kMaxReferenceDepth; }
};

// The referenced filters being matched on this thread, outermost first. A reference to one of
// them is a cycle; following it again (to a depth bound) would cost exponential time when a filter
// holds several references into the cycle.
thread_local std::vector<const CCLogFilter*> t_matching;

// The search runs in the initializer, before the push, so a target does not find itself. A cycle
// is pushed as well, which keeps the pop balanced; a copy would pop twice, hence no copying.
class MatchingTarget {
 public:
  explicit MatchingTarget(const CCLogFilter* target)
      : m_cycle(std::find(t_matching.begin(), t_matching.end(), target) != t_matching.end()) {
    t_matching.push_back(target);
  }
  ~MatchingTarget() { t_matching.pop_back(); }
  MatchingTarget(const MatchingTarget&) = delete;
  MatchingTarget& operator=(const MatchingTarget&) = delete;
  bool Cycle() const { return m_cycle; }

 private:
  bool m_cycle;
};

}  // namespace

CCLogFilter::CCLogFilter(std::string name, Kind kind, std::uint16_t index)
    : m_name(std::move(name)), m_kind(kind), m_index(index) {}

CCLogFilter::~CCLogFilter() = default;

const CCLogFilter* CCLogFilter::FindReference(const CCLogFilter* target) const {
  for (const auto& subfilter : m_subfilters) {
    if (const CCLogFilter* found = subfilter->FindReference(target)) return found;
  }
  return nullptr;
}

const std::string& CCLogFilter::GetName() const {
  return m_name;
}

std::string CCLogFilter::GetLabel() const {
  return m_negated ? "(NOT " + GetName() + ")" : GetName();
}

void CCLogFilter::RemoveSubfilters() {
  m_subfilters.clear();
  SetModified(true);
}

// Levels combine as AND, siblings as OR: module "NET" with the string subfilters "timeout" and
// "refused" accepts entries of NET that contain either text.
bool CCLogFilter::Matches(const CCLogFilterEntry& entry) const {
  if (!OwnTest(entry)) return false;
  if (m_subfilters.empty()) return true;
  for (const auto& subfilter : m_subfilters) {
    if (subfilter->Matches(entry)) return true;
  }
  return false;
}

// A filter without a condition of its own lets everything through to its subfilters and ignores
// the negated flag.
bool CCLogFilter::OwnTest(const CCLogFilterEntry&) const {
  return true;
}

void CCLogFilter::SetModified(bool modified) {
  // The call climbs to the root, where an override such as the one in CCFilterStore keeps the
  // flag. In a detached filter it ends without effect.
  if (m_parent != nullptr) m_parent->SetModified(modified);
}

void CCLogFilter::SetName(std::string name) {
  if (name != m_name) SetModified(true);
  m_name = std::move(name);
}

char CCLogFilter::KindLetter() const {
  // Indexed by the kind, so the letters must stay in the order of the enumerators, and
  // IsFilterText must accept the same set.
  static constexpr char kLetters[] = {'F', 'M', 'C', 'S', 'R'};
  return kLetters[m_kind];
}

// Writes one line per filter, indented by depth, with no break after the last. A custom filter
// "Net" above a negated module "IO" gives "F:(Net)", a line break, a tab and "M:NOT(IO)".
void CCLogFilter::AppendText(std::string& out, bool recursive, int depth) const {
  out.append(static_cast<std::size_t>(depth), '\t');
  out += KindLetter();
  out += ':';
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

bool CCLogFilter::IsFilterText(std::string_view text) {
  std::size_t end = text.find("\r\n");
  if (end == std::string_view::npos) end = text.find('\n');
  std::string_view line = text.substr(0, end);
  while (!line.empty() && line.front() == '\t') line.remove_prefix(1);
  while (!line.empty() && line.back() == '\t') line.remove_suffix(1);
  // Only the first line is judged, without its outer tabs. The shortest accepted form has four
  // characters, such as "M:()", so an empty name passes.
  if (line.size() <= 3 || line.back() != ')') return false;
  if (std::string_view("MCSRF").find(line.front()) == std::string_view::npos) return false;
  return line.find(":(") == 1 || line.find(":NOT(") == 1;
}

CCLogFilter* CCLogFilter::FindSubfilter(std::string_view name) const {
  for (const auto& subfilter : m_subfilters) {
    if (subfilter->GetName() == name) return subfilter.get();
  }
  return nullptr;
}

// The filter must not be null. A negative position, or one at or past the end, appends: with three
// subfilters, 1 inserts before the second, while 3 and -1 append.
CCLogFilter& CCLogFilter::AddSubfilter(std::unique_ptr<CCLogFilter> filter, int position) {
  filter->m_parent = this;
  CCLogFilter& added = *filter;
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
  // Ownership is moved out before the erase, which would otherwise destroy the filter.
  std::unique_ptr<CCLogFilter> removed = std::move(m_subfilters[position]);
  m_subfilters.erase(m_subfilters.begin() + position);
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
  // The walk starts at the filter itself, so a filter counts as its own ancestor; null gives
  // false.
  for (; filter != nullptr; filter = filter->m_parent) {
    if (filter == this) return true;
  }
  return false;
}

CCLogFilterModule::CCLogFilterModule(std::string name, std::uint16_t index)
    : CCLogFilter(std::move(name), kModule, index) {}

bool CCLogFilterModule::OwnTest(const CCLogFilterEntry& entry) const {
  // The inequality flips the result when negated: for module "NET" and a negated "NET" filter,
  // true != true is false. Names are compared here, not indices.
  return (entry.module == m_name) != IsNegated();
}

CCLogFilterCase::CCLogFilterCase(std::string name, std::uint16_t index)
    : CCLogFilter(std::move(name), kCase, index) {}

bool CCLogFilterCase::OwnTest(const CCLogFilterEntry& entry) const {
  return (entry.logCase == m_name) != IsNegated();
}

CCLogFilterString::CCLogFilterString(std::string text) : CCLogFilter(std::move(text), kString) {}

std::string CCLogFilterString::GetLabel() const {
  return IsNegated() ? "(NOT \"" + m_name + "\")" : "\"" + m_name + "\"";
}

bool CCLogFilterString::OwnTest(const CCLogFilterEntry& entry) const {
  // Without the empty check, find would report an empty text in every entry. As it is, an empty
  // filter text is contained nowhere, so only its negated form passes.
  const bool contains =
      !m_name.empty() && !entry.text.empty() && entry.text.find(m_name) != std::string_view::npos;
  return contains != IsNegated();
}

CCLogFilterReference::CCLogFilterReference(CCLogFilter* target)
    : CCLogFilter(target->GetName(), kReference), m_target(target) {}

// Looks at the target, then through the target's tree, then through its own subfilters. In a cycle
// the depth guard ends the descent, and that branch counts as not found.
const CCLogFilter* CCLogFilterReference::FindReference(const CCLogFilter* target) const {
  if (m_target == target) return this;
  const ReferenceDepth depth;
  if (depth.TooDeep()) return nullptr;
  if (const CCLogFilter* found = m_target->FindReference(target)) return found;
  return CCLogFilter::FindReference(target);
}

const std::string& CCLogFilterReference::GetName() const {
  return m_target->GetName();
}

void CCLogFilterReference::SetName(std::string name) {
  m_target->SetName(std::move(name));
}

void CCLogFilterReference::RelinkReferences(const std::string& name, CCLogFilter* target,
                                            bool recursive) {
  // Compares the stored name, not GetName, so the old target is not touched. This filter is
  // relinked even when recursive is false.
  if (m_name == name) {
    m_target = target;
    m_name = target->GetName();
  }
  CCLogFilter::RelinkReferences(name, target, recursive);
}

bool CCLogFilterReference::OwnTest(const CCLogFilterEntry& entry) const {
  // Must live through the Matches call below. If A refers to B and B to A, matching A pushes B,
  // then A, and meets B again, which ends the descent. That result ignores negation, so a negated
  // reference closing a cycle fails as well.
  const MatchingTarget matching(m_target);
  if (matching.Cycle()) return false;  // a cycle matches nothing
  return m_target->Matches(entry) != IsNegated();
}
