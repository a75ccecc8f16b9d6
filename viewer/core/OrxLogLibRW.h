#pragma once

#include <cstdint>

class OrxInputLogChannel;
class OrxInputLogChannelListener;

// A facade that creates log channels read from files (input channels) by number and may also
// start the writing library.
class OrxLogLibRW {
 public:
  virtual ~OrxLogLibRW() = default;
  // Fails with "Library already initialized" when initialised. With a configuration file the
  // writing library is initialised too, and its failure is this call's (code and text); without
  // one (null or "") only the facade is. clientValue is kept, not otherwise used.
  virtual bool Initialize(std::int32_t clientValue, const char* applicationName,
                          const char* configFileName) = 0;
  // Deinitialises the writing library when this facade initialised it, deletes every input
  // channel.
  virtual void Deinitialize() = 0;
  virtual short GetLastErrorCode() = 0;
  // Valid until the next call of this facade.
  virtual const char* GetLastErrorDescription() = 0;
  // A new input channel with the smallest free non-negative id; -1 ("OrxLogLibRW not initialized
  // properly") when not initialised. The listener is not owned.
  virtual int CreateInputLogChannel(OrxInputLogChannelListener* listener) = 0;
  // Closes and deletes the channel.
  virtual void DeleteInputLogChannel(int id) = 0;
  // The channel, owned by the facade; null when there is none with that id.
  virtual OrxInputLogChannel* GetInputLogChannel(int id) = 0;
};
