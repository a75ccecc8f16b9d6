/*
 * Supplies the text format with an HTML template and sends message text and all other values
 * through one HTML escaper.
 */
#include "engine/store/CCLogAdapterFileHTML.h"

#include "engine/store/BuiltinTemplates.h"
#include "engine/store/MarkupEscape.h"

namespace {

// The base class keeps a reference to this object, so it must outlive every adapter.
const TemplateFormat kHtmlFormat = {"LogFileTemplateHTML", BuiltinTemplateHTML, ParseHtmlTemplate};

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
