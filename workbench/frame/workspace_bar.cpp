/*
 * Builds a dock bar whose content is a bottom-tabbed QTabWidget, and reacts to the bar's own
 * events. A tab change gives focus to the view behind it. Becoming floating, or being resized
 * while floating, posts UM_CPU_CHANGED to the frame.
 */
#include "workbench/frame/workspace_bar.h"

#include "workbench/frame/custom_messages.h"

namespace tarx {

WorkspaceBar::WorkspaceBar(const QString& object_name, Qt::DockWidgetArea home,
                           QSize initial_size, QWidget* frame)
    : QDockWidget(frame), home_(home), initial_size_(initial_size), tabs_(new QTabWidget(this)),
      frame_(frame) {
  setObjectName(object_name);
  setWindowTitle(object_name);
  // Only the home area is allowed, and the features leave out floatable.
  setAllowedAreas(home);
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
  tabs_->setObjectName(QStringLiteral("tab107"));
  tabs_->setTabPosition(QTabWidget::South);
  tabs_->setDocumentMode(true);
  setWidget(tabs_);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (QWidget* view = tabs_->widget(index)) view->setFocus();
  });
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    if (floating) AskForRedock();
  });
}

void WorkspaceBar::AddView(const QString& label, QWidget* view) {
  tabs_->addTab(view, label.left(31));
}

void WorkspaceBar::ShowTab(int index) {
  if (tabs_->currentIndex() != index) tabs_->setCurrentIndex(index);
}

void WorkspaceBar::resizeEvent(QResizeEvent* event) {
  QDockWidget::resizeEvent(event);
  // The request is repeated on every resize while floating, not only when the bar first floats.
  if (isFloating()) AskForRedock();
}

void WorkspaceBar::AskForRedock() { PostUserMessage(frame_, UM_CPU_CHANGED); }

}  // namespace tarx
