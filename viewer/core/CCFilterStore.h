#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "viewer/core/CCLogFilter.h"

class CCNameStore;

// The outcome of an operation on a filter tree: refused operations carry the message to show.
struct CCFilterResult {
  bool ok = true;
  std::string message;  // empty when ok, or when a refusal has nothing to say
};

// The filter set of a log channel store: the root of a filter tree, whose subfilters are the
// top-level filters. Holds the modified flag and the comment, offers the document operations
// with their checks, the text form for the clipboard and the filter-set files (".kfl").
//
// Not thread-safe (see CCLogFilter). Module and case names come from the store's lists, which
// are thread-safe.
class CCFilterStore : public CCLogFilter {
 public:
  static constexpr const char* kDefaultName = "Custom Filters";

  // modules and cases: the store's lists, for the indices of module and case filters.
  CCFilterStore(const CCNameStore& modules, const CCNameStore& cases);

  void SetModified(bool modified) override;
  bool IsModified() const { return m_modified; }
  const std::string& GetComment() const { return m_comment; }
  // Does not mark the set modified.
  void SetComment(std::string comment) { m_comment = std::move(comment); }

  // Adds filter below target at position, refused with "Cyclic filter references not allowed."
  // when it holds a reference to the top-level filter above target (or target itself).
  CCFilterResult AddFilter(std::unique_ptr<CCLogFilter> filter, CCLogFilter& target,
                           int position = -1);
  // Moves filter below newParent at position; refused when filter is newParent (no message) or
  // lies above it ("Cannot move filter to subfilter.").
  CCFilterResult MoveFilter(CCLogFilter& filter, CCLogFilter& newParent, int position = -1);
  // Sets the negated flag; marks the set modified when it changes.
  void Negate(CCLogFilter& filter, bool negated);
  // Removes filter from its parent (its subfilters move to the parent when keepSubfilters), then
  // every reference to it the same way, keeping their subfilters; destroys what is left.
  void DeleteFilter(CCLogFilter& filter, bool keepSubfilters);
  // Removes every filter; name "Custom Filters", comment empty, not modified.
  void Reset();

  // Builds filters from the text form at target (depth 0 there), as pasted text. A reference to
  // a name not in placeholders gets a custom filter of that name put into placeholders.
  void ParseText(std::string_view text, CCLogFilterList& placeholders, CCLogFilter& target);

  // Writes the set (comment, then every filter depth-first) to path, replacing a file there.
  // A comment line beginning with '[' is written with a blank in front, since such a line ends
  // the comment when the file is read. Refused with "Cannot open file for writing!". Clears the
  // modified flag.
  CCFilterResult Save(const std::string& path);
  // Replaces the set by the file at path. The filters are read from the first "[FILTER-DATA]"
  // line outside the comment, so a comment may mention that marker. The set's name becomes the
  // path. Refused, with the set left reset, when the file cannot be read (no message), is larger
  // than kMaxFileBytes (a message naming the limit), or holds references that form a cycle
  // ("Cyclic filter references not allowed.", as when adding such a reference).
  CCFilterResult Load(const std::string& path);
  static constexpr std::int64_t kMaxFileBytes = std::int64_t{16} * 1024 * 1024;

  // Gives module (case) filters of that name that have no index yet the index.
  void AssignModuleIndex(std::string_view name, std::uint16_t index);
  void AssignCaseIndex(std::string_view name, std::uint16_t index);

  // base when no top-level filter has that name, else base + separator + 1, 2, ... unused.
  std::string UniqueName(const std::string& base, const std::string& separator) const;

 private:
  std::unique_ptr<CCLogFilter> MakeFilter(char letter, std::string name, bool negated);
  void AssignIndex(CCLogFilter& filter, Kind kind, std::string_view name, std::uint16_t index);
  bool HasReferenceCycle() const;

  const CCNameStore& m_modules;
  const CCNameStore& m_cases;
  bool m_modified = false;
  std::string m_comment;
};
