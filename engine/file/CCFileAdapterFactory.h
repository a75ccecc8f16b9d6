#pragma once

#include <memory>

#include "engine/file/CCFileReadAdapter.h"
#include "engine/file/CCFileWriteAdapter.h"

// The file adapters the engine works with; the configuration reader, the log file store and the
// template formats take theirs from here. The caller owns the result.
std::unique_ptr<CCFileReadAdapter> CreateFileReadAdapter();
std::unique_ptr<CCFileWriteAdapter> CreateFileWriteAdapter();
