// The editor's Find (dialog 8601) and Replace (dialog 8602), and Find Next / Find Previous
// (F3 / Shift+F3) over a QScintilla editor. Searches are plain text (no patterns); the editor's
// positions are bytes of its UTF-8 text, so everything here works in those bytes and never mixes
// them with character counts.
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QsciScintilla;

namespace tarx {

// The last search of the workbench (one, owned by the caller and shared by all editors).
struct FindState {
  QString text;
  bool match_case = false;
  bool whole_word = false;
  bool up = false;  // the Find dialog's direction
};

// Searches from the caret in the given direction, past the current selection (forwards from its
// end, backwards from its start), wrapping round at the end or start of the text; selects the hit
// and scrolls it into view. False, with a beep, when the text does not occur at all.
bool FindNext(QsciScintilla& editor, const FindState& state, bool backwards);

// True when the selection is exactly one occurrence of the search text.
bool SelectionMatches(QsciScintilla& editor, const FindState& state);

// Replaces the selection when it is an occurrence, then finds the next occurrence after it.
// Returns whether one was found. Nothing is replaced in a read-only editor.
bool ReplaceAndFindNext(QsciScintilla& editor, const FindState& state, const QString& replacement);

// Replaces every occurrence in the selection when it spans lines, else in the whole text, as one
// undo step; the number replaced (0 for a read-only editor).
int ReplaceAll(QsciScintilla& editor, const FindState& state, const QString& replacement);

// What the dialogs start with: the selected text when it lies on one line, else the last text.
QString InitialFindText(QsciScintilla& editor, const FindState& state);

// "Find": Find what, Match whole word only, Match case, Direction Up/Down, Find Next, Cancel.
// Find Next updates the state and searches; the dialog closes on a hit and stays open otherwise.
class FindDialog : public QDialog {
 public:
  FindDialog(QsciScintilla& editor, FindState& state, QWidget* parent = nullptr);

 private:
  void OnFindNext();

  QsciScintilla& editor_;
  FindState& state_;
  QLineEdit* find_what_;
  QCheckBox* whole_word_;
  QCheckBox* match_case_;
  QRadioButton* up_;
  QLabel* status_;
};

// "Replace": Find what, Replace with, Match whole word only, Match case, Find Next, Replace,
// Replace All, Cancel. Searches go down. Replace and Replace All are disabled for a read-only
// editor.
class ReplaceDialog : public QDialog {
 public:
  ReplaceDialog(QsciScintilla& editor, FindState& state, QWidget* parent = nullptr);

 private:
  void TakeState();
  void UpdateButtons();

  QsciScintilla& editor_;
  FindState& state_;
  QLineEdit* find_what_;
  QLineEdit* replace_with_;
  QCheckBox* whole_word_;
  QCheckBox* match_case_;
  QPushButton* find_next_;
  QPushButton* replace_;
  QPushButton* replace_all_;
  QLabel* status_;
};

}  // namespace tarx
