/*
 * Tests an entry's text with a shared compiled expression, while the expression's source text
 * serves as the filter's name.
 */
#include "viewer/core/CCLogFilterRegex.h"

#include "viewer/core/CCRegex.h"

CCLogFilterRegex::CCLogFilterRegex(const std::string& expression,
                                   std::shared_ptr<const CCRegex> compiled)
    : CCLogFilter(expression, kString), m_compiled(std::move(compiled)) {}

bool CCLogFilterRegex::OwnTest(CCFilterMatch& match) const {
  return m_compiled->Search(match.Entry().text);
}
