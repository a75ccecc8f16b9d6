/*
 * Hands the clock to a timer message handler and builds the module around it.
 */
#include "engine/runtime/CCModuleTimer.h"

CCModuleTimer::CCModuleTimer(std::unique_ptr<TimerClock> clock)
    : CCModule("StdTimer", std::make_unique<CCMessageHandlerTimer>(std::move(clock)),
               std::make_unique<CCEventHandler>()) {}
