#include "workbench/frame/document_templates.h"

#include <algorithm>
#include <map>

#include "workbench/editor/edit_view.h"

namespace tarx {

const DocTemplateInfo* TemplateOfKind(int window_kind) {
  for (const DocTemplateInfo& t : kDocTemplates)
    if (t.window_kind == window_kind) return &t;
  return nullptr;
}

const DocTemplateInfo* TemplateOfCommand(int command_id) {
  for (const DocTemplateInfo& t : kDocTemplates)
    if (t.command_id == command_id && command_id != 0) return &t;
  return nullptr;
}

namespace {
std::map<int, StateViewFactory>& Factories() {
  static std::map<int, StateViewFactory> factories;
  return factories;
}
}  // namespace

void RegisterStateView(int window_kind, StateViewFactory factory) {
  Factories()[window_kind] = std::move(factory);
}

const StateViewFactory* StateViewFactoryOf(int window_kind) {
  auto it = Factories().find(window_kind);
  return it == Factories().end() ? nullptr : &it->second;
}

namespace {
SourceViewFactory& SourceFactory() {
  static SourceViewFactory factory = [](CMainFrame& frame, const QString& path) -> SourceView* {
    return new CMyEditView(frame, path);
  };
  return factory;
}
std::vector<BarViewEntry>& BarViews() {
  static std::vector<BarViewEntry> views;
  return views;
}
}  // namespace

void RegisterSourceView(SourceViewFactory factory) { SourceFactory() = std::move(factory); }
const SourceViewFactory& SourceViewFactoryOf() { return SourceFactory(); }

void RegisterBottomBarView(const QString& label, BarViewFactory factory, int rank) {
  std::vector<BarViewEntry>& views = BarViews();
  auto at = std::upper_bound(views.begin(), views.end(), rank,
                             [](int r, const BarViewEntry& entry) { return r < entry.rank; });
  views.insert(at, {label, std::move(factory), rank});
}
const std::vector<BarViewEntry>& BottomBarViews() { return BarViews(); }

}  // namespace tarx
