#pragma once

#include <string>

// What names the configuration file can hold for what they are.
enum class NameKind { LogChannel, Module, Case };

// Why `name` cannot be used as a name of that kind, "" when it can: a channel name becomes a
// section header "[name]" (no ']', and not one of the sections the engine reserves for itself:
// "StdConfig", "LoggingApplication", "Application"); module and case names go into a
// comma-separated list (no ',' and no apostrophe, where a value ends). No name may hold a line
// break or a tab, or begin or end with a blank, since the reader drops those.
std::string NameProblem(NameKind kind, const std::string& name);
