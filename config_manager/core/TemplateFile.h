#pragma once

#include <string>

// The three template kinds a channel can name, and the engine's built-in template of each.
enum class TemplateKind { TXT, HTML, XML };

// Replaces the file `path` with the engine's built-in template of `kind`; false with `error`.
bool WriteBuiltinTemplate(TemplateKind kind, const std::string& path, std::string& error);
