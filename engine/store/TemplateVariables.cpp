/*
 * Performs a one-time replacement by building a temporary TemplatePieces and walking it once into
 * the result.
 */
#include "engine/store/TemplateVariables.h"

#include "engine/store/TemplatePieces.h"

std::string ReplaceVariables(std::string_view section,
                             const std::vector<TemplateVariable>& variables, bool firstOnly) {
  std::vector<std::string_view> names;
  names.reserve(variables.size());
  // names keeps the order of variables, so the index passed to the lambda selects the matching
  // value.
  for (const TemplateVariable& variable : variables) names.push_back(variable.name);
  std::string result;
  result.reserve(section.size() + 64);
  TemplatePieces(section, names, firstOnly)
      .AppendTo(result, [&variables](std::string& out, std::size_t index) {
        out += variables[index].value;
      });
  return result;
}
