/*
 * Makes a new read or write adapter on the heap for each call.
 */
#include "engine/file/CCFileAdapterFactory.h"

std::unique_ptr<CCFileReadAdapter> CreateFileReadAdapter() {
  return std::make_unique<CCFileReadAdapter>();
}

std::unique_ptr<CCFileWriteAdapter> CreateFileWriteAdapter() {
  return std::make_unique<CCFileWriteAdapter>();
}
