/*
 * Routes pending messages and single notes through the subclass's WriteBatch, and closes the
 * socket at thread exit.
 */
#include "engine/shipping/CCLogAdapterShipping.h"

void CCLogAdapterShipping::WriteOwn() {
  if (Pending().Count() > 0) WritePendingBatches();
}

bool CCLogAdapterShipping::WriteMessage(CCBaseLog& message) {
  CCBaseLog* const one[] = {&message};
  std::size_t written = 0;
  // Success needs the count too, as a batch may return true with fewer messages written.
  return WriteBatch(one, written) && written == 1;
}

void CCLogAdapterShipping::OnThreadExit() {
  m_socket.Close();
}
