#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The templates used when a channel names no template file, or one that cannot be read. Every
// line ends with "\r\n", as lines read from a template file do. Never destroyed: a channel's
// thread may still reconfigure while the process exits.
const std::string& BuiltinTemplateTXT();
const std::string& BuiltinTemplateHTML();
// A styled page: colours per level, a header row that stays in view, the parameters as a small
// table, a filter box and level switches (plain JavaScript; the page reads as well without).
const std::string& BuiltinTemplateHTMLModern();
const std::string& BuiltinTemplateXML();

// Joins template lines, ending each with "\r\n".
std::string JoinTemplateLines(std::initializer_list<std::string_view> lines);
