/*
 * Runs plain-text find and replace on a QScintilla editor by sending Scintilla messages directly,
 * always in the editor's byte positions. Every search goes through one helper that sets the search
 * flags and target range, runs SCI_SEARCHINTARGET and reads the hit back from the target.
 * FindNext, ReplaceAndFindNext and ReplaceAll build on that helper, and the replace paths write
 * through the same target. Before each action the two dialogs copy their widgets into the caller's
 * FindState, so the last search text and options outlive the dialog and feed later Find Next
 * calls.
 */
#include "workbench/editor/find_replace.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarx {
namespace {

using Sci = QsciScintillaBase;

// A text as the editor holds it: UTF-8 in UTF-8 mode, else one byte per character.
QByteArray EditorBytes(const QsciScintilla& editor, const QString& text) {
  // Non-UTF-8 editors get Latin-1, one byte per character, so the needle's byte length matches the
  // positions Scintilla searches.
  return editor.isUtf8() ? text.toUtf8() : text.toLatin1();
}

// With both options false neither flag is set, so the search ignores case and matches inside words
// too.
int SearchFlags(const FindState& state) {
  return (state.match_case ? Sci::SCFIND_MATCHCASE : 0) |
         (state.whole_word ? Sci::SCFIND_WHOLEWORD : 0);
}

// A byte range [start, end) in the editor; start -1 marks no hit, which callers test with start <
// 0.
struct Range {
  long start = -1;
  long end = -1;
};

// The first occurrence in [from, to) searching forwards, or the last one searching backwards
// when from > to; start -1 when there is none. Sets the editor's target to the hit.
Range Search(QsciScintilla& editor, const QByteArray& needle, int flags, long from, long to) {
  // The flags and target are editor-wide settings, so every search sets both again rather than
  // relying on an earlier call.
  editor.SendScintilla(Sci::SCI_SETSEARCHFLAGS, flags);
  editor.SendScintilla(Sci::SCI_SETTARGETRANGE, from, to);
  // A negative result means no match; on a match Scintilla moves the target to the hit, which the
  // next two reads return.
  if (editor.SendScintilla(Sci::SCI_SEARCHINTARGET, needle.size(), needle.constData()) < 0)
    return {};
  return {editor.SendScintilla(Sci::SCI_GETTARGETSTART),
          editor.SendScintilla(Sci::SCI_GETTARGETEND)};
}

Range Selection(QsciScintilla& editor) {
  return {editor.SendScintilla(Sci::SCI_GETSELECTIONSTART),
          editor.SendScintilla(Sci::SCI_GETSELECTIONEND)};
}

// The length in bytes, matching the byte positions used everywhere else here.
long Length(QsciScintilla& editor) { return editor.SendScintilla(Sci::SCI_GETLENGTH); }
long LineOf(QsciScintilla& editor, long position) {
  return editor.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
}

void SelectAndShow(QsciScintilla& editor, const Range& hit) {
  // Unfold the lines of the hit, then select it, which scrolls the caret (its end) into view.
  for (long line = LineOf(editor, hit.start); line <= LineOf(editor, hit.end); ++line)
    editor.SendScintilla(Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, line);
  editor.SendScintilla(Sci::SCI_SETSEL, hit.start, hit.end);
}

}  // namespace

// Forwards, the first search covers [selection end, length) and a miss then searches the whole
// text. So when the only occurrence is already selected, the wrap finds and reselects it rather
// than failing. Backwards, the first search runs from the selection start down to 0 and the wrap
// runs from the end.
bool FindNext(QsciScintilla& editor, const FindState& state, bool backwards) {
  const QByteArray needle = EditorBytes(editor, state.text);
  Range hit;
  // An empty search text skips both searches and leaves hit at start -1, so it ends in the beep
  // below.
  if (!needle.isEmpty()) {
    const int flags = SearchFlags(state);
    const Range selection = Selection(editor);
    const long length = Length(editor);
    hit = backwards ? Search(editor, needle, flags, selection.start, 0)
                    : Search(editor, needle, flags, selection.end, length);
    if (hit.start < 0)  // wrap round: the whole text from the other end
      hit = backwards ? Search(editor, needle, flags, length, 0)
                      : Search(editor, needle, flags, 0, length);
  }
  if (hit.start < 0) {
    QApplication::beep();
    return false;
  }
  SelectAndShow(editor, hit);
  return true;
}

// The search runs only inside the selection's own range. For example, a selection "foo " (4 bytes)
// with needle "foo" gives a hit ending at 3, not 4, and fails.
bool SelectionMatches(QsciScintilla& editor, const FindState& state) {
  const QByteArray needle = EditorBytes(editor, state.text);
  const Range selection = Selection(editor);
  // An empty selection would give an empty target range, so it is rejected before any search.
  if (needle.isEmpty() || selection.start == selection.end) return false;
  const Range hit = Search(editor, needle, SearchFlags(state), selection.start, selection.end);
  return hit.start == selection.start && hit.end == selection.end;
}

bool ReplaceAndFindNext(QsciScintilla& editor, const FindState& state,
                        const QString& replacement) {
  // When the selection is not an occurrence nothing is replaced and the call only moves to the
  // next hit. A first Replace press therefore selects an occurrence, and the second replaces it.
  if (!editor.isReadOnly() && SelectionMatches(editor, state)) {
    const Range selection = Selection(editor);
    const QByteArray bytes = EditorBytes(editor, replacement);
    editor.SendScintilla(Sci::SCI_SETTARGETRANGE, selection.start, selection.end);
    // SCI_REPLACETARGET returns the length of the text it wrote, in bytes.
    const long written = editor.SendScintilla(Sci::SCI_REPLACETARGET, bytes.size(),
                                              bytes.constData());
    // Continue after the new text, so that a replacement containing the search text is not
    // found again.
    const long after = selection.start + written;
    // Collapsing the selection to a caret at after makes FindNext start there. For example, "foo"
    // at 10..13 replaced by "foobar" gives after 16, so the "foo" inside the new text is skipped.
    editor.SendScintilla(Sci::SCI_SETSEL, after, after);
  }
  return FindNext(editor, state, false);
}

// A selection on a single line, including an empty one, counts as no selection, and the whole text
// is searched.
int ReplaceAll(QsciScintilla& editor, const FindState& state, const QString& replacement) {
  const QByteArray needle = EditorBytes(editor, state.text);
  if (editor.isReadOnly() || needle.isEmpty()) return 0;
  const QByteArray bytes = EditorBytes(editor, replacement);
  const int flags = SearchFlags(state);
  const Range selection = Selection(editor);
  const bool in_selection = LineOf(editor, selection.start) != LineOf(editor, selection.end);
  long from = in_selection ? selection.start : 0;
  long to = in_selection ? selection.end : Length(editor);
  int count = 0;
  // Grouping every replacement between begin and end makes a single undo restore them all.
  editor.beginUndoAction();
  // Each search leaves its hit as the target, which REPLACETARGET then overwrites.
  for (Range hit; (hit = Search(editor, needle, flags, from, to)).start >= 0; ++count) {
    const long written = editor.SendScintilla(Sci::SCI_REPLACETARGET, bytes.size(),
                                              bytes.constData());
    // The range end moves by each replacement's size change, and the next search starts after the
    // written text. For example, in [0, 20) replacing "ab" at 5..7 with "xyz" gives to 21 and from
    // 8.
    to += written - (hit.end - hit.start);
    from = hit.start + written;
  }
  editor.endUndoAction();
  // Reselects from the original start to the adjusted end, so the selection still covers the
  // edited lines.
  if (in_selection) editor.SendScintilla(Sci::SCI_SETSEL, selection.start, to);
  return count;
}

// A selection holding a line break does not suit a one-line search field, so it falls back to the
// stored text; an empty selection does too.
QString InitialFindText(QsciScintilla& editor, const FindState& state) {
  const QString selected = editor.selectedText();
  if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) &&
      !selected.contains(QLatin1Char('\r')))
    return selected;
  return state.text;
}

namespace {

QLineEdit* TextEdit(QWidget* parent, const char* name, const QString& text) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMinimumWidth(240);
  return edit;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text, bool checked) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QLatin1String(name));
  box->setChecked(checked);
  return box;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  // With auto-default off, Enter goes only to the button made default, not to whichever button has
  // focus.
  button->setAutoDefault(false);
  return button;
}

QLabel* StatusLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("Status"));
  return label;
}

QString NotFound(const QString& text) { return QStringLiteral("Cannot find \"%1\".").arg(text); }

}  // namespace

FindDialog::FindDialog(QsciScintilla& editor, FindState& state, QWidget* parent)
    : QDialog(parent), editor_(editor), state_(state) {
  setObjectName(QStringLiteral("8601"));
  setWindowTitle(QStringLiteral("Find"));
  find_what_ = TextEdit(this, "FindWhat", InitialFindText(editor, state));
  whole_word_ = CheckBox(this, "WholeWord", QStringLiteral("Match &whole word only"),
                         state.whole_word);
  match_case_ = CheckBox(this, "MatchCase", QStringLiteral("Match &case"), state.match_case);
  auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
  up_ = new QRadioButton(QStringLiteral("&Up"), direction);
  up_->setObjectName(QStringLiteral("Up"));
  auto* down = new QRadioButton(QStringLiteral("&Down"), direction);
  down->setObjectName(QStringLiteral("Down"));
  (state.up ? up_ : down)->setChecked(true);
  auto* direction_layout = new QHBoxLayout(direction);
  direction_layout->addWidget(up_);
  direction_layout->addWidget(down);
  QPushButton* find_next = Button(this, "FindNext", QStringLiteral("&Find Next"));
  find_next->setDefault(true);
  QPushButton* cancel = Button(this, "Cancel", QStringLiteral("Cancel"));
  status_ = StatusLabel(this);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Fi&nd what:"), find_what_);
  auto* options = new QVBoxLayout;
  options->addWidget(whole_word_);
  options->addWidget(match_case_);
  auto* lower = new QHBoxLayout;
  lower->addLayout(options);
  lower->addWidget(direction);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addLayout(lower);
  left->addWidget(status_);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(find_next);
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);

  // Find Next stays disabled while the field is empty; the lambda runs once now and again on every
  // edit.
  auto enable = [this, find_next] { find_next->setEnabled(!find_what_->text().isEmpty()); };
  enable();
  connect(find_what_, &QLineEdit::textChanged, this, enable);
  connect(find_next, &QPushButton::clicked, this, [this] { OnFindNext(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Selecting the initial text lets typing replace it at once.
  find_what_->selectAll();
}

void FindDialog::OnFindNext() {
  state_.text = find_what_->text();
  state_.whole_word = whole_word_->isChecked();
  state_.match_case = match_case_->isChecked();
  state_.up = up_->isChecked();
  // The state is written first, so the text and options are kept even on a miss. A hit closes the
  // dialog with accept; a miss keeps it open with the message.
  if (FindNext(editor_, state_, state_.up))
    accept();
  else
    status_->setText(NotFound(state_.text));
}

ReplaceDialog::ReplaceDialog(QsciScintilla& editor, FindState& state, QWidget* parent)
    : QDialog(parent), editor_(editor), state_(state) {
  setObjectName(QStringLiteral("8602"));
  setWindowTitle(QStringLiteral("Replace"));
  find_what_ = TextEdit(this, "FindWhat", InitialFindText(editor, state));
  replace_with_ = TextEdit(this, "ReplaceWith", QString());
  whole_word_ = CheckBox(this, "WholeWord", QStringLiteral("Match &whole word only"),
                         state.whole_word);
  match_case_ = CheckBox(this, "MatchCase", QStringLiteral("Match &case"), state.match_case);
  find_next_ = Button(this, "FindNext", QStringLiteral("&Find Next"));
  // Only Find Next reacts to Enter, since Button turns auto-default off for every button.
  find_next_->setDefault(true);
  replace_ = Button(this, "Replace", QStringLiteral("&Replace"));
  replace_all_ = Button(this, "ReplaceAll", QStringLiteral("Replace &All"));
  QPushButton* cancel = Button(this, "Cancel", QStringLiteral("Cancel"));
  status_ = StatusLabel(this);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Fi&nd what:"), find_what_);
  form->addRow(QStringLiteral("Re&place with:"), replace_with_);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(whole_word_);
  left->addWidget(match_case_);
  left->addWidget(status_);
  left->addStretch();
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {find_next_, replace_, replace_all_, cancel})
    buttons->addWidget(button);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);

  UpdateButtons();
  connect(find_what_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(find_next_, &QPushButton::clicked, this, [this] {
    TakeState();
    // The Replace dialog always searches forwards, whatever state.up holds.
    status_->setText(FindNext(editor_, state_, false) ? QString() : NotFound(state_.text));
  });
  connect(replace_, &QPushButton::clicked, this, [this] {
    TakeState();
    const bool found = ReplaceAndFindNext(editor_, state_, replace_with_->text());
    status_->setText(found ? QString() : NotFound(state_.text));
  });
  connect(replace_all_, &QPushButton::clicked, this, [this] {
    TakeState();
    const int count = ReplaceAll(editor_, state_, replace_with_->text());
    status_->setText(QStringLiteral("%1 replaced.").arg(count));
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  find_what_->selectAll();
}

// Leaves state.up alone, so the Find dialog's direction survives a use of the Replace dialog.
void ReplaceDialog::TakeState() {
  state_.text = find_what_->text();
  state_.whole_word = whole_word_->isChecked();
  state_.match_case = match_case_->isChecked();
}

// Read-only is checked only when this runs: at construction and on each edit of the search text.
void ReplaceDialog::UpdateButtons() {
  const bool text = !find_what_->text().isEmpty();
  find_next_->setEnabled(text);
  replace_->setEnabled(text && !editor_.isReadOnly());
  replace_all_->setEnabled(text && !editor_.isReadOnly());
}

}  // namespace tarx
