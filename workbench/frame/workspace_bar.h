// WorkspaceBar: a docking bar that hosts several views behind tabs at its bottom. The left bar
// holds the project tree ("FILES"), the bottom bar the output window, the XDATA and the code
// views ("BUILD", "XDATA", "CODE"). The bars are not meant to float: a bar that finds itself
// floating asks the main frame (UM_CPU_CHANGED) to dock it back.
#pragma once

#include <QDockWidget>
#include <QTabWidget>

namespace tarx {

class WorkspaceBar : public QDockWidget {
 public:
  WorkspaceBar(const QString& object_name, Qt::DockWidgetArea home, QSize initial_size,
               QWidget* frame);

  Qt::DockWidgetArea home() const { return home_; }
  QTabWidget* tabs() const { return tabs_; }

  // Appends a view behind a new tab (label up to 31 characters). The first view stays current.
  void AddView(const QString& label, QWidget* view);
  // Makes the view of that class current; nothing when it already is.
  template <class View>
  View* ShowViewOf() {
    for (int i = 0; i < tabs_->count(); ++i)
      if (auto* view = dynamic_cast<View*>(tabs_->widget(i))) {
        ShowTab(i);
        return view;
      }
    return nullptr;
  }
  template <class View>
  View* FindViewOf() const {
    for (int i = 0; i < tabs_->count(); ++i)
      if (auto* view = dynamic_cast<View*>(tabs_->widget(i))) return view;
    return nullptr;
  }
  void ShowTab(int index);
  QSize sizeHint() const override { return initial_size_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AskForRedock();

  Qt::DockWidgetArea home_;
  QSize initial_size_;
  QTabWidget* tabs_;
  QWidget* frame_;
};

}  // namespace tarx
