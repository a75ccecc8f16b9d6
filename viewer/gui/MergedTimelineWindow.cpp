/*
 * Puts a merged timeline model and its table in a window and passes work on to the model. AddLogs
 * and the Refresh action both end in Load, one with new paths and the other with none, and the
 * table shows the outcome.
 */
#include "viewer/gui/MergedTimelineWindow.h"

#include <QAction>
#include <QHeaderView>
#include <QVBoxLayout>

#include "viewer/gui/FixedRowTableView.h"
#include "viewer/gui/MergedTimelineModel.h"

MergedTimelineWindow::MergedTimelineWindow(QWidget* parent)
    : QWidget(parent),
      m_model(new MergedTimelineModel(this)),
      m_table(new FixedRowTableView(this)) {
  // The model is set first: until then the header has no sections, and the widths below would have
  // nothing to apply to.
  m_table->setModel(m_model);
  m_table->horizontalHeader()->setStretchLastSection(true);
  m_table->setColumnWidth(MergedTimelineModel::kSource, 160);
  m_table->setColumnWidth(MergedTimelineModel::kLevel, 70);
  m_table->setColumnWidth(MergedTimelineModel::kTime, 140);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_table);
  auto* refresh = new QAction(QStringLiteral("Refresh"), this);
  refresh->setShortcut(QKeySequence::Refresh);
  // The focus is usually in the table, a child, so the shortcut has to work from there as well as
  // from the window itself.
  refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(refresh, &QAction::triggered, this, [this] {
    QStringList none;
    // With no paths, Load only reads what the present logs gained, so nothing can be refused and
    // the list is dropped.
    m_model->Load(this, {}, none);
  });
  addAction(refresh);
}

bool MergedTimelineWindow::AddLogs(QWidget* parent, const QStringList& paths,
                                   QStringList& refused) {
  return m_model->Load(parent, paths, refused);
}

QString MergedTimelineWindow::Title() const {
  QStringList names;
  for (int log = 0; log < m_model->LogCount(); ++log) names << m_model->LogName(log);
  return QStringLiteral("Merged Timeline: ") + names.join(QStringLiteral(", "));
}
