#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime/CCEventHandler.h"
#include "engine/runtime/CCMessageHandler.h"

class CCRegionSet;

// A named unit of the engine that owns one message handler (and so one thread): a log channel's
// logging module, the timer module "StdTimer", the configuration module "StdConfig".
//
// A module enters the process-wide module registry (CCModuleMap) under its name unless the name
// is taken; it leaves it when destroyed. Error code and text describe the module's last
// failure; the library copies them into its own last error.
class CCModule {
 public:
  // Takes ownership of the handler and of the optional event handler, and becomes the handler's
  // module.
  CCModule(const char* name, std::unique_ptr<CCMessageHandler> handler,
           std::unique_ptr<CCEventHandler> eventHandler = nullptr);
  CCModule(const CCModule&) = delete;
  CCModule& operator=(const CCModule&) = delete;
  // Leaves the registry, stops the handler's thread (executing what is queued) and deletes the
  // handler and the event handler.
  virtual ~CCModule();

  // Applies a changed configuration; the base lets the handler reconfigure (initial false) and
  // returns its result. Runs on the module's own thread when a change notification arrives.
  virtual bool Reconfigure(const CCRegionSet& regions);

  const char* GetName() const { return m_name.c_str(); }
  CCMessageHandler* GetHandler() const { return m_handler.get(); }
  CCEventHandler* GetEventHandler() const { return m_eventHandler.get(); }

  // Whether the handler's Init succeeded, as stored by the library. Thread-safe.
  bool IsInitialized() const { return m_initialized.load(); }
  void SetInitialized(bool initialized) { m_initialized = initialized; }

  // The last failure: code 0 and "" when none. Not synchronised: set and read by the thread
  // that opens or initialises the module.
  std::int16_t GetErrorCode() const { return m_errorCode; }
  const char* GetErrorText() const { return m_errorText.c_str(); }
  void SetError(std::int16_t code, const char* text);

 private:
  std::unique_ptr<CCMessageHandler> m_handler;
  std::unique_ptr<CCEventHandler> m_eventHandler;
  std::atomic<bool> m_initialized{false};
  std::int16_t m_errorCode = 0;
  std::string m_errorText;
  const std::string m_name;
};
