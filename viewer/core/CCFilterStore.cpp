#include "viewer/core/CCFilterStore.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/platform/FileSystem.h"
#include "viewer/core/CCNameStore.h"

namespace {

// The lines of a file (ending at LF, one CR before it dropped).
std::vector<std::string> ReadLines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Lines [begin, end) of a file.
struct LineRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The lines after the first line containing marker, up to a line beginning with "[". The lines
// of skip are not searched for the marker: a comment may mention the data section's marker.
LineRange Section(const std::vector<std::string>& lines, std::string_view marker,
                  LineRange skip = {}) {
  // For the lines "[FILTER-COMMENT]", "a", "[FILTER-DATA]", "F:(x)" the comment section is [1, 2)
  // and the data section [3, 4). The default skip is empty and excludes nothing.
  std::size_t index = 0;
  while (index < lines.size() && (lines[index].find(marker) == std::string::npos ||
                                  (index >= skip.begin && index < skip.end))) {
    ++index;
  }
  // When the marker is missing, begin and end both lie one past the number of lines. The range is
  // then empty, and loops from begin to end do nothing.
  LineRange section{index + 1, index + 1};
  while (section.end < lines.size() && !lines[section.end].starts_with('[')) ++section.end;
  return section;
}

// The comment as written into a file: a line beginning with "[" would end the comment section
// when the file is read, so it gets a blank in front.
std::string CommentForFile(std::string_view comment) {
  std::string text;
  // The bound is inclusive because start equals the size for an empty comment or after a trailing
  // line feed; substr then gives an empty piece and the next start ends the loop. "a\n[b" becomes
  // "a\n [b".
  for (std::size_t start = 0; start <= comment.size();) {
    const std::size_t lineFeed = std::min(comment.find('\n', start), comment.size());
    if (comment.substr(start).starts_with('[')) text += ' ';
    text += comment.substr(start, lineFeed + 1 - start);
    start = lineFeed + 1;
  }
  return text;
}

// The name of a filter line "X:(name)" or "X:NOT(name)": up to its last ')'. False when the line
// has neither form or no ')'.
bool ParseFilterLine(std::string_view line, char letter, std::string& name, bool& negated) {
  const std::string negatedForm = std::string(1, letter) + ":NOT(";
  const std::string plainForm = std::string(1, letter) + ":(";
  // The form the line starts with, as the writer puts it; else the first one found in the line.
  // (A name may hold the other form, as in "F:(x F:NOT(y)", which must not turn into "y".)
  std::size_t start = 0;
  if (line.starts_with(plainForm)) {
    negated = false;
    start = plainForm.size();
  } else if (line.starts_with(negatedForm)) {
    negated = true;
    start = negatedForm.size();
  } else if ((start = line.find(negatedForm)) != std::string_view::npos) {
    negated = true;
    start += negatedForm.size();
  } else if ((start = line.find(plainForm)) != std::string_view::npos) {
    negated = false;
    start += plainForm.size();
  } else {
    return false;
  }
  const std::size_t close = line.rfind(')');
  if (close == std::string_view::npos || close < start) return false;
  name = std::string(line.substr(start, close - start));
  return true;
}

// The filters that the references in filter's subtree (filter included) refer to.
void CollectTargets(const CCLogFilter& filter, std::vector<const CCLogFilter*>& targets) {
  if (filter.GetKind() == CCLogFilter::kReference) {
    targets.push_back(static_cast<const CCLogFilterReference&>(filter).Target());
  }
  for (const auto& subfilter : filter.Subfilters()) CollectTargets(*subfilter, targets);
}

}  // namespace

CCFilterStore::CCFilterStore(const CCNameStore& modules, const CCNameStore& cases)
    : CCLogFilter(kDefaultName), m_modules(modules), m_cases(cases) {}

void CCFilterStore::SetModified(bool modified) {
  m_modified = modified;
}

// Climbs from target to the filter directly below the store and refuses a filter that holds a
// reference to that one, since it would then lead back to itself. A reference to "Problems", for
// example, can go neither into "Problems" nor into a subfilter of it. A refused filter is
// destroyed, as the store took ownership with the call.
CCFilterResult CCFilterStore::AddFilter(std::unique_ptr<CCLogFilter> filter, CCLogFilter& target,
                                        int position) {
  const CCLogFilter* topLevel = &target;
  while (topLevel->GetParent() != nullptr && topLevel->GetParent() != this) {
    topLevel = topLevel->GetParent();
  }
  if (filter->FindReference(topLevel) != nullptr) {
    return {false, "Cyclic filter references not allowed."};
  }
  target.AddSubfilter(std::move(filter), position);
  return {};
}

CCFilterResult CCFilterStore::MoveFilter(CCLogFilter& filter, CCLogFilter& newParent,
                                         int position) {
  // Moving a filter into itself, or moving the root, is refused with an empty message.
  if (&filter == &newParent || filter.GetParent() == nullptr) return {false, ""};
  // Has to come before the removal: a filter put below its own descendant would be cut off from
  // the tree.
  if (filter.IsAncestorOf(&newParent)) return {false, "Cannot move filter to subfilter."};
  // The filter has left its old parent before position is applied. Moving A within the siblings A,
  // B, C therefore places it among B and C only.
  newParent.AddSubfilter(filter.GetParent()->RemoveSubfilter(&filter), position);
  return {};
}

void CCFilterStore::Negate(CCLogFilter& filter, bool negated) {
  // Compared before the value is set, so that setting the state a filter already has does not mark
  // the store as modified.
  if (filter.IsNegated() != negated) SetModified(true);
  filter.SetNegated(negated);
}

// Destroys filter, so the caller's reference to it is invalid afterwards. The root has no parent
// and is left as it is.
void CCFilterStore::DeleteFilter(CCLogFilter& filter, bool keepSubfilters) {
  CCLogFilter* parent = filter.GetParent();
  if (parent == nullptr) return;
  std::unique_ptr<CCLogFilter> removed = parent->RemoveSubfilter(&filter);
  // The subfilters go to the end of the parent's list in their old order. Otherwise they are
  // destroyed along with the filter.
  if (keepSubfilters) {
    while (auto subfilter = removed->TakeFirstSubfilter())
      parent->AddSubfilter(std::move(subfilter));
  }
  // Runs while removed still owns the filter, so no reference is left pointing at freed memory.
  // The search starts afresh after each deletion because that changes the tree. Subfilters of a
  // deleted reference are kept and move up to its parent.
  while (const CCLogFilter* reference = FindReference(removed.get())) {
    DeleteFilter(const_cast<CCLogFilter&>(*reference), true);
  }
}

void CCFilterStore::Reset() {
  // Each filter taken out is destroyed at once, as nobody keeps the returned pointer.
  while (TakeFirstSubfilter() != nullptr) {
  }
  m_name = kDefaultName;
  m_comment.clear();
  // Cleared last, so that the emptied store counts as unmodified.
  m_modified = false;
}

std::unique_ptr<CCLogFilter> CCFilterStore::MakeFilter(char letter, std::string name,
                                                       bool negated) {
  std::unique_ptr<CCLogFilter> filter;
  switch (letter) {
    case 'M': {
      // Looked up before name is moved into the filter. A negative result means the name has no
      // number yet; kUnknownIndex marks the filter so that AssignIndex can complete it later.
      const int index = m_modules.IndexOf(name);
      filter = std::make_unique<CCLogFilterModule>(
          std::move(name), index < 0 ? kUnknownIndex : static_cast<std::uint16_t>(index));
      break;
    }
    case 'C': {
      const int index = m_cases.IndexOf(name);
      filter = std::make_unique<CCLogFilterCase>(
          std::move(name), index < 0 ? kUnknownIndex : static_cast<std::uint16_t>(index));
      break;
    }
    case 'S':
      filter = std::make_unique<CCLogFilterString>(std::move(name));
      break;
    // Letters other than M, C and S, F among them, give a plain filter that groups others.
    default:
      filter = std::make_unique<CCLogFilter>(std::move(name));
      break;
  }
  filter->SetNegated(negated);
  return filter;
}

// Each turn of the loop either moves current by one level, leaving the text as it is, or consumes
// one line. For "F:(A)", TAB "M:(B)", "F:(C)" it adds A to target, steps down into A, adds B
// there, steps back up and adds C to target. It never climbs above target.
void CCFilterStore::ParseText(std::string_view text, CCLogFilterList& placeholders,
                              CCLogFilter& target) {
  CCLogFilter* current = &target;
  int depth = 0;
  while (text.size() >= 3) {
    std::size_t tabs = 0;
    while (tabs < text.size() && text[tabs] == '\t') ++tabs;
    if (static_cast<int>(tabs) < depth && current->GetParent() != nullptr && current != &target) {
      current = current->GetParent();
      --depth;
      continue;
    }
    if (static_cast<int>(tabs) > depth) {
      // A line indented deeper with no filter to step into raises only depth. The loop still comes
      // to an end, and the line is added to current.
      if (!current->Subfilters().empty()) current = current->Subfilters().back().get();
      ++depth;
      continue;
    }
    const std::size_t lineEnd = text.find('\n');
    std::string_view line = text.substr(
        tabs, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - tabs);
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t open = line.find('(');
    // Also keeps the length computed below from wrapping around, as it needs at least one
    // character after the bracket.
    if (line.empty() || open == std::string_view::npos || line.size() < open + 2) continue;
    // The last character is taken to be the closing bracket: in "M:NOT(Database)" open is 5 and
    // the size 15, which leaves 8 characters for the name.
    const std::string name(line.substr(open + 1, line.size() - open - 2));
    const bool negated = line.substr(0, open).find("NOT") != std::string_view::npos;
    if (line.front() == 'R') {
      CCLogFilter* placeholder = nullptr;
      for (const auto& candidate : placeholders) {
        if (candidate->GetName() == name) placeholder = candidate.get();
      }
      if (placeholder == nullptr) {
        placeholder = placeholders.emplace_back(std::make_unique<CCLogFilter>(name)).get();
      }
      auto reference = std::make_unique<CCLogFilterReference>(placeholder);
      reference->SetNegated(negated);
      current->AddSubfilter(std::move(reference));
    } else {
      current->AddSubfilter(MakeFilter(line.front(), name, negated));
    }
  }
}

CCFilterResult CCFilterStore::Save(const std::string& path) {
  orx::platform::RemoveFile(path);
  // Binary mode writes the CR LF pairs as they are on every platform.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return {false, "Cannot open file for writing!"};
  std::string text = "[FILTER-COMMENT]\r\n" + CommentForFile(m_comment) + "\r\n[FILTER-DATA]\r\n";
  // Depth-first, one line each; the clipboard form differs only in its line ends.
  const auto append = [&text](const auto& self, const CCLogFilter& filter, int depth) -> void {
    filter.AppendText(text, false, depth);
    text += "\r\n";
    for (const auto& subfilter : filter.Subfilters()) self(self, *subfilter, depth + 1);
  };
  for (const auto& filter : Subfilters()) append(append, *filter, 0);
  out << text;
  // Closed before the check because closing writes out what is still buffered, and a full disk may
  // show only then. The store stays marked as modified if that fails.
  out.close();
  if (!out) return {false, "Cannot open file for writing!"};
  m_modified = false;
  return {};
}

CCFilterResult CCFilterStore::Load(const std::string& path) {
  Reset();
  const auto status = orx::platform::GetFileStatus(path);
  if (!status || status->isDirectory) return {false, ""};
  if (status->size > kMaxFileBytes) {
    return {false, "Filter set larger than the limit of " + std::to_string(kMaxFileBytes) +
                       " bytes (16 MB)."};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return {false, ""};
  const std::vector<std::string> lines = ReadLines(in);

  const LineRange commentLines = Section(lines, "[FILTER-COMMENT]");
  std::string comment;
  for (std::size_t index = commentLines.begin; index < commentLines.end; ++index) {
    if (index > commentLines.begin) comment += "\r\n";
    comment += lines[index];
  }
  // The data lines trimmed of spaces, leading TABs and spaces again; their depth is the TABs.
  std::vector<std::pair<int, std::string_view>> data;
  const LineRange dataLines = Section(lines, "[FILTER-DATA]", commentLines);
  for (std::size_t index = dataLines.begin; index < dataLines.end; ++index) {
    std::string_view line = TrimSpaces(lines[index]);
    int depth = 0;
    while (!line.empty() && line.front() == '\t') {
      line.remove_prefix(1);
      ++depth;
    }
    data.emplace_back(depth, TrimSpaces(line));
  }
  // First pass: every custom filter, so that references may point further down the file.
  std::unordered_set<const CCLogFilter*> customFilters;
  for (const auto& [depth, line] : data) {
    std::string name;
    bool negated = false;
    if (line.starts_with('F') && ParseFilterLine(line, 'F', name, negated)) {
      customFilters.insert(&AddSubfilter(std::make_unique<CCLogFilter>(std::move(name))));
    }
  }
  // Second pass: the subfilters, placed by depth.
  CCLogFilter* current = this;
  int previousDepth = -1;
  for (const auto& [depth, line] : data) {
    if (line.empty()) continue;
    const char letter = line.front();
    std::string name;
    bool negated = false;
    if (letter == 'F') {
      if (!ParseFilterLine(line, 'F', name, negated)) continue;
      current = FindSubfilter(name);
      if (current == nullptr) current = this;
      previousDepth = depth;
      continue;
    }
    if (std::string_view("MCSR").find(letter) == std::string_view::npos ||
        !ParseFilterLine(line, letter, name, negated)) {
      continue;
    }
    std::unique_ptr<CCLogFilter> filter;
    if (letter == 'R') {
      // A reference to a filter the file does not define as a custom filter refers to nothing:
      // the line is skipped. (A loose top-level filter of the same name is no target: saved, it
      // would stand after the custom filters, and the reference would be lost on the way back.)
      CCLogFilter* target = FindSubfilter(name);
      if (target == nullptr || !customFilters.contains(target)) continue;
      filter = std::make_unique<CCLogFilterReference>(target);
      filter->SetNegated(negated);
    } else {
      filter = MakeFilter(letter, std::move(name), negated);
    }
    if (previousDepth >= depth) {
      for (int up = previousDepth - depth + 1; up > 0 && current != this; --up) {
        current = current->GetParent();
      }
    }
    current = &current->AddSubfilter(std::move(filter));
    previousDepth = depth;
  }
  if (HasReferenceCycle()) {
    Reset();
    return {false, "Cyclic filter references not allowed."};
  }
  m_comment = std::move(comment);
  m_name = path;
  m_modified = false;
  return {};
}

// A top-level filter refers to another when a reference in its subtree does; the set has a cycle
// when some filter refers to itself that way. A depth-first walk over the top-level filters with
// an explicit stack: linear in the size of the set, and no recursion over long chains.
bool CCFilterStore::HasReferenceCycle() const {
  enum class Colour { kOpen, kDone };
  std::unordered_map<const CCLogFilter*, Colour> colours;
  struct Step {
    const CCLogFilter* filter;
    std::vector<const CCLogFilter*> targets;
    std::size_t next = 0;
  };
  for (const auto& top : Subfilters()) {
    if (colours.contains(top.get())) continue;
    std::vector<Step> path;
    const auto enter = [&](const CCLogFilter* filter) {
      colours[filter] = Colour::kOpen;
      Step& step = path.emplace_back(Step{filter, {}});
      CollectTargets(*filter, step.targets);
    };
    enter(top.get());
    while (!path.empty()) {
      Step& step = path.back();
      if (step.next == step.targets.size()) {
        colours[step.filter] = Colour::kDone;
        path.pop_back();
        continue;
      }
      const CCLogFilter* target = step.targets[step.next++];
      const auto found = colours.find(target);
      if (found == colours.end()) {
        enter(target);
      } else if (found->second == Colour::kOpen) {
        return true;
      }
    }
  }
  return false;
}

// Walks the whole tree below filter and fills in a number only where none is known, so numbers
// already assigned are kept.
void CCFilterStore::AssignIndex(CCLogFilter& filter, Kind kind, std::string_view name,
                                std::uint16_t index) {
  if (filter.GetKind() == kind && filter.GetIndex() == kUnknownIndex && filter.GetName() == name) {
    filter.SetIndex(index);
  }
  for (const auto& subfilter : filter.Subfilters()) AssignIndex(*subfilter, kind, name, index);
}

void CCFilterStore::AssignModuleIndex(std::string_view name, std::uint16_t index) {
  AssignIndex(*this, kModule, name, index);
}

void CCFilterStore::AssignCaseIndex(std::string_view name, std::uint16_t index) {
  AssignIndex(*this, kCase, name, index);
}

// Returns base itself when it is free, otherwise the first free number from 1 on: with "New" and
// "New 1" taken and a blank as separator the result is "New 2".
std::string CCFilterStore::UniqueName(const std::string& base, const std::string& separator) const {
  if (FindSubfilter(base) == nullptr) return base;
  for (int number = 1;; ++number) {
    std::string name = base + separator + std::to_string(number);
    if (FindSubfilter(name) == nullptr) return name;
  }
}
