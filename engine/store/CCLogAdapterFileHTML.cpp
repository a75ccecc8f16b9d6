#include "engine/store/CCLogAdapterFileHTML.h"

#include "engine/logging/ConfigRead.h"
#include "engine/store/BuiltinTemplates.h"
#include "engine/store/MarkupEscape.h"

namespace {

// "HtmlBuiltinTemplate" chooses between the classic table and the styled page.
const std::string& HtmlTemplate(const CCRegionSet& regions, const char* channel) {
  return ReadString(regions, channel, "HtmlBuiltinTemplate", "CLASSIC") == "MODERN"
             ? BuiltinTemplateHTMLModern()
             : BuiltinTemplateHTML();
}

const TemplateFormat kHtmlFormat = {"LogFileTemplateHTML", HtmlTemplate, ParseHtmlTemplate};

}  // namespace

CCLogAdapterFileHTML::CCLogAdapterFileHTML(const CCLogAdapterArgs& args)
    : CCLogAdapterFileTXT(kHtmlFormat, args) {}

std::string CCLogAdapterFileHTML::Extension() const {
  return "htm";
}

void CCLogAdapterFileHTML::AppendEscapedText(std::string& out, std::string_view text) const {
  AppendEscapedHtml(out, text);
}

void CCLogAdapterFileHTML::AppendEscapedValue(std::string& out, std::string_view text) const {
  AppendEscapedHtml(out, text);
}

void CCLogAdapterFileHTML::AppendParameters(std::string& out,
                                            const std::map<std::string, std::string>& parameters) {
  out += "<table class=\"params\">";
  for (const auto& [name, value] : parameters) {
    out += "<tr><th>";
    AppendEscapedHtml(out, name);
    out += "</th><td>";
    AppendEscapedHtml(out, value);
    out += "</td></tr>";
  }
  out += "</table>";
}
