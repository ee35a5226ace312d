// The document templates of the workbench and the window kinds they open. Template 1 holds
// source documents (one window per file); templates 2-9 carry one state window each, which
// exists at most once. Each template creates its view through a factory that the window's own
// code registers.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <vector>

class QWidget;

namespace tarx {

class CMainFrame;

struct DocTemplateInfo {
  int number;               // 1..8, registration order
  const char* doc_class;
  const char* frame_class;
  const char* view_class;
  const char* profile_key;  // "WindowPos" key of the frame; nullptr for the editor frame
  int window_kind;          // WindowKind code
  int command_id;           // Window menu command; 0 for the editor
  const char* title;        // window caption
};

inline constexpr std::array<DocTemplateInfo, 9> kDocTemplates = {{
    {1, "CRevavariDoc", "CEditFrm", "CMyEditView", nullptr, 0, 0, ""},
    {2, "CMyDoc", "CPerFrm", "CPeriperal", "Per", 3, 32801, "Peripheral"},
    {3, "CMyDoc", "CRamFrm", "CRam", "Ram", 5, 32809, "Internal Ram"},
    {4, "CMyDoc", "CVarFrm", "CVariable", "Var", 4, 32803, "Variable"},
    {5, "CMyDoc", "CProListFrm", "CProlist", "ProList", 7, 32835, "Parameter of Project"},
    {6, "CMyDoc", "CBitFrm", "CBit", "Bit", 2, 32802, "Bit"},
    {7, "CMyDoc", "CRegFrm", "CRegisterWnd", "Register", 1, 32800, "CPU"},
    {8, "CMyDoc", "CStackFrm", "CStack", "Stack", 6, 32828, "Stack"},
    {9, "CMyDoc", "CCallStackFrm", "CCallStack", "CallStack", 8, 33108, "Call Stack"},
}};

const DocTemplateInfo* TemplateOfKind(int window_kind);
const DocTemplateInfo* TemplateOfCommand(int command_id);

// Creates the view of a state window. Registered by the window's code; every template with a
// Window command has one.
using StateViewFactory = std::function<QWidget*(CMainFrame& frame)>;
void RegisterStateView(int window_kind, StateViewFactory factory);
const StateViewFactory* StateViewFactoryOf(int window_kind);

// Creates the view of a source document (template 1) for a path ("" for an untitled one): the
// source editor unless another factory is registered.
class SourceView;
using SourceViewFactory = std::function<SourceView*(CMainFrame& frame, const QString& path)>;
void RegisterSourceView(SourceViewFactory factory);
const SourceViewFactory& SourceViewFactoryOf();

// Views of the bottom workspace bar's later tabs ("XDATA", "CODE", "SERIAL"), in tab order:
// by rank, then in the order registered (the memory tabs rank 0, the serial console 1).
using BarViewFactory = std::function<QWidget*(CMainFrame& frame)>;
void RegisterBottomBarView(const QString& label, BarViewFactory factory, int rank = 0);
struct BarViewEntry {
  QString label;
  BarViewFactory factory;
  int rank;
};
const std::vector<BarViewEntry>& BottomBarViews();

}  // namespace tarx
