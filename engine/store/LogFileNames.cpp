#include "engine/store/LogFileNames.h"

#include "engine/time/CCTime.h"

std::string DayDirectoryName(const CCTime& runStart) {
  CCTime time(runStart);
  return std::string("LOG_") + time.FormatDateSeparated('_');
}

std::string RunDirectoryName(const CCTime& runStart) {
  CCTime time(runStart);
  return std::string("RUN") + time.FormatDate() + time.FormatTime();
}

std::string LogFileName(const CCTime& creation, std::string_view extension) {
  CCTime time(creation);
  std::string name = time.FormatDate();
  name += time.FormatTime();
  name += '.';
  name += extension;
  return name;
}

CreationTexts CreationTextsFromName(std::string_view fileName) {
  if (fileName.size() < kLogFileStampLength) return {};
  const auto part = [fileName](std::size_t pos, std::size_t length) {
    return fileName.substr(pos, length);
  };
  CreationTexts texts;
  texts.date.append(part(6, 2)).append(".").append(part(4, 2)).append(".").append(part(0, 4));
  texts.time.append(part(8, 2)).append(":").append(part(10, 2)).append(":").append(part(12, 2));
  texts.dateTime = texts.date + " " + texts.time;
  return texts;
}

CreationTexts CreationTextsFromTime(const CCTime& creation) {
  CCTime time(creation);
  const std::string dateTime = time.FormatDateTime();
  const std::size_t blank = dateTime.find(' ');
  return {dateTime.substr(0, blank),
          blank == std::string::npos ? std::string() : dateTime.substr(blank + 1), dateTime};
}
