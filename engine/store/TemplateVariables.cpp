#include "engine/store/TemplateVariables.h"

std::string ReplaceVariables(std::string_view section, const std::vector<TemplateVariable>& variables,
                             bool firstOnly) {
  std::vector<bool> used(variables.size(), false);
  std::string result;
  result.reserve(section.size() + 64);
  std::size_t pos = 0;
  while (pos < section.size()) {
    const std::size_t dollar = section.find('$', pos);
    if (dollar == std::string_view::npos) break;
    result.append(section, pos, dollar - pos);
    pos = dollar;
    std::size_t matched = variables.size();
    for (std::size_t i = 0; i < variables.size(); ++i) {
      if ((!firstOnly || !used[i]) && section.substr(pos).starts_with(variables[i].name)) {
        matched = i;
        break;
      }
    }
    if (matched == variables.size()) {
      result += '$';
      ++pos;
      continue;
    }
    result += variables[matched].value;
    pos += variables[matched].name.size();
    used[matched] = true;
  }
  result.append(section.substr(pos));
  return result;
}
