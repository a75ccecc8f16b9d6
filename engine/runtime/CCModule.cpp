#include "engine/runtime/CCModule.h"

#include "engine/runtime/CCModuleMap.h"

CCModule::CCModule(const char* name, std::unique_ptr<CCMessageHandler> handler,
                   std::unique_ptr<CCEventHandler> eventHandler)
    : m_handler(std::move(handler)),
      m_eventHandler(std::move(eventHandler)),
      m_name(name ? name : "") {
  CCModuleMap::Instance().Add(m_name.c_str(), this);
  if (m_handler) m_handler->SetModule(this);
}

CCModule::~CCModule() {
  // Only this module's own entry goes: a module that found its name taken must not remove the
  // module that holds it.
  CCModuleMap::Instance().Remove(m_name.c_str(), this);
  if (m_handler) m_handler->Stop();
}

bool CCModule::Reconfigure(const CCRegionSet& regions) {
  return m_handler ? m_handler->Reconfigure(regions, false) : true;
}

void CCModule::SetError(std::int16_t code, const char* text) {
  m_errorCode = code;
  m_errorText = text ? text : "";
}
