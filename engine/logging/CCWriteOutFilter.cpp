/*
 * Settles the fixed modes first; a list passes listed names or, when suppressing, unlisted ones.
 */
#include "engine/logging/CCWriteOutFilter.h"

bool CCWriteOutFilter::Lets(const char* name) const {
  switch (m_mode) {
    case AllPass:
      return true;
    case NonePass:
      return false;
    case List:
      if (name == nullptr) return false;
      return Contains(name) != m_suppress;
  }
  return false;
}
