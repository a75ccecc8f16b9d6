/*
 * Cuts a section at its recognised variables into pieces that hold offsets into the copy in
 * m_text, so section and copy must have the same content.
 */
#include "engine/store/TemplatePieces.h"

TemplatePieces::TemplatePieces(std::string_view section, std::span<const std::string_view> names,
                               bool firstOnly)
    : m_text(section) {
  std::vector<bool> used(names.size(), false);
  std::size_t literalStart = 0;
  std::size_t pos = section.find('$');
  while (pos != std::string_view::npos) {
    std::size_t matched = names.size();
    // The earliest matching entry of names wins.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if ((!firstOnly || !used[i]) && section.substr(pos).starts_with(names[i])) {
        matched = i;
        break;
      }
    }
    if (matched == names.size()) {
      // A '$' that starts no variable stays literal; literalStart is not moved, so "$5 $Text$"
      // yields the literal "$5 " and one variable.
      pos = section.find('$', pos + 1);
      continue;
    }
    AddLiteral(literalStart, pos);
    m_pieces.push_back({0, 0, matched});
    used[matched] = true;
    literalStart = pos + names[matched].size();
    pos = section.find('$', literalStart);
  }
  AddLiteral(literalStart, section.size());
}

void TemplatePieces::AddLiteral(std::size_t begin, std::size_t end) {
  if (end > begin) m_pieces.push_back({begin, end - begin, kLiteral});
}
