#include "engine/logging/LogValueFormat.h"

#include "engine/base/CCStrStream.h"

std::string FormatInt(int value) {
  return std::string(CCStrStream().AppendInt(value).View());
}

std::string FormatDouble(double value) {
  return std::string(CCStrStream().AppendDouble(value).View());
}

std::string FormatFloat(float value) {
  return std::string(CCStrStream().AppendFloat(value).View());
}
