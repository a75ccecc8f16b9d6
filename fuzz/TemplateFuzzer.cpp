// Reads arbitrary bytes as a log file template, the way the file store splits it (line
// templates for TXT and XML, the HTML cut), then fills each section's variables through the
// pieces a channel keeps. Filling every variable with its own name must give the section back
// unchanged, whatever the section holds; the line template's body and footer must be parts of
// the input, and no split may make the template longer than it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/store/TemplatePieces.h"
#include "engine/store/TemplateSections.h"
#include "fuzz/FuzzCheck.h"

namespace {

constexpr std::string_view kNames[] = {"$Level$", "$Timestamp$", "$Module$", "$Case$", "$Text$"};

void CheckIdentity(const std::string& section, bool firstOnly) {
  std::string filled;
  TemplatePieces(section, kNames, firstOnly)
      .AppendTo(filled, [](std::string& out, std::size_t variable) { out += kNames[variable]; });
  FuzzCheck(filled == section, "filling variables with their names changed the section");
}

std::string WithoutLineBreaks(std::string_view text) {
  std::string flat;
  for (char c : text) {
    if (c != '\r' && c != '\n') flat += c;
  }
  return flat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::string flat = WithoutLineBreaks(input);
  const TemplateSections line = ParseLineTemplate(input);
  FuzzCheck(flat.find(WithoutLineBreaks(line.body)) != std::string::npos,
            "body not from the input");
  FuzzCheck(flat.ends_with(WithoutLineBreaks(line.footer)), "footer not the input's end");
  for (const TemplateSections& sections : {line, ParseHtmlTemplate(input)}) {
    FuzzCheck(
        WithoutLineBreaks(sections.header + sections.body + sections.footer).size() <= flat.size(),
        "sections longer than the template");
    CheckIdentity(sections.header, false);
    CheckIdentity(sections.body, true);
    CheckIdentity(sections.footer, false);
  }
  return 0;
}
