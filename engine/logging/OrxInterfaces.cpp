// The data-less facade classes of the public header: their special members.
#include <orxloglib2/OrxLogLib.h>

OrxLogLib::OrxLogLib() = default;
OrxLogLib::OrxLogLib(const OrxLogLib&) = default;
OrxLogLib& OrxLogLib::operator=(const OrxLogLib&) {
  return *this;
}
OrxLogLib::~OrxLogLib() = default;

OrxOutputLogChannel::OrxOutputLogChannel() = default;
OrxOutputLogChannel::OrxOutputLogChannel(const OrxOutputLogChannel&) = default;
OrxOutputLogChannel& OrxOutputLogChannel::operator=(const OrxOutputLogChannel&) {
  return *this;
}
OrxOutputLogChannel::~OrxOutputLogChannel() = default;
