#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A template section split once into literal text and $Name$ variables, so that writing it is a
// walk over its pieces instead of a search through it. Variables are recognised in one pass over
// the section's own text, never in the values put in their place. With firstOnly each variable
// counts at its first occurrence only (message bodies), later ones stay literal text; otherwise
// at every occurrence (header and footer). Names are compared exactly.
class TemplatePieces {
 public:
  TemplatePieces() = default;
  // names: the variables, with both dollar signs (e.g. "$Text$").
  TemplatePieces(std::string_view section, std::span<const std::string_view> names, bool firstOnly);

  // Appends the section to out; for each variable calls appendValue(out, index of its name).
  template <typename AppendValue>
  void AppendTo(std::string& out, AppendValue&& appendValue) const {
    for (const Piece& piece : m_pieces) {
      if (piece.variable == kLiteral) {
        out.append(m_text, piece.offset, piece.length);
      } else {
        appendValue(out, piece.variable);
      }
    }
  }

 private:
  static constexpr std::size_t kLiteral = static_cast<std::size_t>(-1);
  struct Piece {
    std::size_t offset;
    std::size_t length;
    std::size_t variable;  // index into the names, or kLiteral for m_text[offset, offset+length)
  };
  void AddLiteral(std::size_t begin, std::size_t end);

  std::string m_text;
  std::vector<Piece> m_pieces;
};
