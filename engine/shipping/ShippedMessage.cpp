/*
 * Picks from a log message the fields that the shipping outputs need and converts its level bits
 * and time to the forms they write.
 */
#include "engine/shipping/ShippedMessage.h"

#include <chrono>
#include <cstdio>

#include "engine/spool/SpooledMessage.h"

ShippedMessage ShippedMessage::From(CCBaseLog& message) {
  ShippedMessage shipped;
  shipped.level = message.GetLogLevel();
  shipped.time = message.GetTime();
  shipped.module = message.GetModule();
  shipped.logCase = message.GetCase();
  const MessageBody body = MessageBody::Of(message);
  shipped.text = body.plainText;
  shipped.parameters = body.parameters;
  return shipped;
}

int SyslogSeverity(std::int16_t level) {
  // A negative value has its high bits set, so the bit tests below would misread it: -1 would give
  // 2.
  if (level < 0) return 5;
  // Tested from most to least severe, so level 12 (8 and 4) gives 2.
  if ((level & 8) != 0) return 2;
  if ((level & 4) != 0) return 3;
  if ((level & 2) != 0) return 4;
  if ((level & 1) != 0) return 6;
  return 5;
}

std::string Rfc3339Utc(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds point{std::chrono::seconds(seconds)};
  // floor rounds down before 1970 too: -1 gives 1969-12-31 with a clock of 23:59:59.
  const sys_days day = floor<days>(point);
  const year_month_day date{day};
  const hh_mm_ss clock{point - day};
  char text[40];
  std::snprintf(text, sizeof(text), "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()));
  return text;
}
