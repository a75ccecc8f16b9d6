#pragma once

#include <memory>
#include <string>

#include "viewer/core/CCLogFilter.h"

class CCRegex;

// A text filter with a regular expression (see CCRegex): matches entries whose text contains a
// match, in time linear in the text. Written out like a string filter. Thread-safety as
// CCLogFilter; the compiled expression is shared, not copied.
class CCLogFilterRegex : public CCLogFilter {
 public:
  // compiled must not be null.
  CCLogFilterRegex(const std::string& expression, std::shared_ptr<const CCRegex> compiled);

 protected:
  bool OwnTest(CCFilterMatch& match) const override;

 private:
  std::shared_ptr<const CCRegex> m_compiled;
};
