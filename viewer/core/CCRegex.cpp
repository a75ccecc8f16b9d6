#include "viewer/core/CCRegex.h"

#include <re2/re2.h>

#include <algorithm>

#include "viewer/core/Utf8Text.h"

namespace {

// Memory for the compiled program and its matching automata; beyond it RE2 refuses the pattern
// or falls back to its slower (still linear) matcher.
constexpr std::int64_t kMaxProgramBytes = 8 << 20;

}  // namespace

std::unique_ptr<CCRegex> CCRegex::Compile(std::string_view pattern, std::string& error,
                                          bool caseSensitive) {
  RE2::Options options;
  options.set_case_sensitive(caseSensitive);
  options.set_log_errors(false);
  options.set_max_mem(kMaxProgramBytes);
  auto program = std::make_unique<RE2>(re2::StringPiece(pattern.data(), pattern.size()), options);
  if (!program->ok()) {
    error = program->error();
    return nullptr;
  }
  return std::unique_ptr<CCRegex>(new CCRegex(std::move(program)));
}

CCRegex::CCRegex(std::unique_ptr<re2::RE2> program) : m_program(std::move(program)) {}

CCRegex::~CCRegex() = default;

bool CCRegex::Search(std::string_view text) const {
  if (IsUtf8(text)) {
    return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *m_program);
  }
  // RE2 matches no character at a byte that is not UTF-8; U+FFFD stands in for it.
  std::string valid;
  valid.reserve(text.size() + 16);
  AppendValidUtf8(valid, text);
  return RE2::PartialMatch(valid, *m_program);
}

std::vector<std::pair<std::size_t, std::size_t>> CCRegex::Spans(std::string_view text) const {
  std::vector<std::pair<std::size_t, std::size_t>> spans;
  const re2::StringPiece whole(text.data(), text.size());
  std::size_t from = 0;
  re2::StringPiece match;
  while (from <= text.size() &&
         m_program->Match(whole, from, text.size(), RE2::UNANCHORED, &match, 1)) {
    const auto start = static_cast<std::size_t>(match.data() - text.data());
    if (!match.empty()) spans.emplace_back(start, match.size());
    // Past the match; past one character after an empty one (a stray byte counts as one).
    std::size_t next = start + match.size();
    if (match.empty())
      next += next < text.size() ? std::max<std::size_t>(Utf8SequenceLength(text, next), 1) : 1;
    from = next;
  }
  return spans;
}
