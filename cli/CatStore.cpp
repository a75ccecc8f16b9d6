/*
 * Polls the last open file, passing progress and finished batches to callbacks; m_polled is set
 * only during that poll, so appends at other times report no progress.
 */
#include "cli/CatStore.h"

#include "viewer/core/CCFileReadAdapterMMF.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogWatcherFile.h"

void CatStore::PollLastFile() {
  m_polled = LastFile();
  if (m_polled == nullptr) return;
  m_polled->Poll();
  m_polled = nullptr;
}

void CatStore::OnViewPortAppended(CCViewPort&, int) {
  if (m_polled == nullptr || !m_progress) return;
  const std::int64_t size = m_polled->Reader().Source()->SizeOnDisk();
  m_progress(m_polled->Reader().ReadOffset(), size > 0 ? static_cast<std::uint64_t>(size) : 0);
}

void CatStore::OnBatchAppended() {
  if (m_batchAppended) m_batchAppended(*this);
}
