#include "plugins/nats/NatsSubject.h"

std::string SubjectToken(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (text.empty()) return "_";
  std::string token;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                      (byte >= '0' && byte <= '9') || byte == '-';
    if (kept) {
      token += c;
    } else {
      token += '_';
      token += kDigits[byte >> 4];
      token += kDigits[byte & 0xF];
    }
  }
  return token;
}

std::string DefaultSubject(std::string_view host, std::string_view channel) {
  return "orxlog." + SubjectToken(host) + "." + SubjectToken(channel);
}
