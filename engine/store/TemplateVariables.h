#pragma once

#include <string>
#include <string_view>
#include <vector>

// One $Name$ variable of a template and the text that stands in for it.
struct TemplateVariable {
  std::string_view name;  // with both dollar signs, e.g. "$Text$"
  std::string value;
};

// Replaces the variables of a template section in one pass over the section's own text, so that
// a value is never searched for further variables. With firstOnly each variable is replaced at
// its first occurrence only (message bodies); otherwise at every occurrence (header and footer).
// Names are compared exactly; everything else is copied unchanged.
std::string ReplaceVariables(std::string_view section,
                             const std::vector<TemplateVariable>& variables, bool firstOnly);
