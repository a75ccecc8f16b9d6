#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence at text[position] (position < text.size()); 0 when the bytes
// there are not UTF-8 (overlong forms, surrogates and values beyond U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t position);

// Appends text as the contents of a JSON string: quotes, backslashes and controls escaped; bytes
// that are not UTF-8 become U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);
