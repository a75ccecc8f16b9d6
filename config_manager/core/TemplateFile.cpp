/*
 * Writes one of the engine's built-in templates to a file by choosing the text for the kind and
 * passing it to the platform's file replacement, whose result and error it hands back.
 */
#include "config_manager/core/TemplateFile.h"

#include "engine/platform/FileReplace.h"
#include "engine/store/BuiltinTemplates.h"

namespace {

const std::string& BuiltinTemplate(TemplateKind kind) {
  switch (kind) {
    case TemplateKind::TXT:
      return BuiltinTemplateTXT();
    case TemplateKind::HTML:
      return BuiltinTemplateHTML();
    // XML leaves the switch so that the function ends with a return for any value.
    case TemplateKind::XML:
      break;
  }
  return BuiltinTemplateXML();
}

}  // namespace

bool WriteBuiltinTemplate(TemplateKind kind, const std::string& path, std::string& error) {
  return orx::platform::ReplaceFileContent(path, BuiltinTemplate(kind), error);
}
