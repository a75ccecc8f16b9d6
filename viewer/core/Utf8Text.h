#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the UTF-8 sequence at text[position] (position < text.size()); 0 when the bytes
// there are not UTF-8 (a stray continuation byte, a truncated or overlong sequence, a surrogate,
// a value beyond U+10FFFF). Thread-safe (pure).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t position);

// True when every byte of text belongs to a UTF-8 sequence. Thread-safe (pure).
bool IsUtf8(std::string_view text);

// Appends text to out with every byte that is not UTF-8 replaced by U+FFFD. Thread-safe (pure).
void AppendValidUtf8(std::string& out, std::string_view text);
