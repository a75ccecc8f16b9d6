#pragma once

#include <list>

class CCModule;

// A list of modules that owns none of them (the configuration module's subscribers).
using CCModuleList = std::list<CCModule*>;
