#include "engine/store/CCLogAdapterFileXML.h"

#include "engine/store/BuiltinTemplates.h"
#include "engine/store/MarkupEscape.h"

namespace {

const std::string& XmlTemplate(const CCRegionSet&, const char*) {
  return BuiltinTemplateXML();
}

const TemplateFormat kXmlFormat = {"LogFileTemplateXML", XmlTemplate, ParseLineTemplate};

}  // namespace

CCLogAdapterFileXML::CCLogAdapterFileXML(const CCLogAdapterArgs& args)
    : CCLogAdapterFileTXT(kXmlFormat, args) {}

std::string CCLogAdapterFileXML::Extension() const {
  return "xml";
}

// Relies on the template placing $Text$ inside CDATA; elsewhere a "<" would be read as markup.
void CCLogAdapterFileXML::AppendEscapedText(std::string& out, std::string_view text) const {
  AppendEscapedXmlCData(out, text);
}

void CCLogAdapterFileXML::AppendEscapedValue(std::string& out, std::string_view text) const {
  AppendEscapedXmlValue(out, text);
}
