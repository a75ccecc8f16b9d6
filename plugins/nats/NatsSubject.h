#pragma once

#include <string>
#include <string_view>

// One token of a subject made of any text: letters, digits and '-' stay, every other byte
// (the separator '.', the wildcards '*' and '>', blanks, '_' itself) becomes "_" and two hex
// digits, so that different texts never give the same token. An empty text gives "_".
std::string SubjectToken(std::string_view text);

// The subject of a channel when the configuration names none: "orxlog.<host>.<channel>".
std::string DefaultSubject(std::string_view host, std::string_view channel);
