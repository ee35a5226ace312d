// The variable dialog (152) of the variable window: the text of a watched variable ("Add
// Variable") or the display type of one already watched ("Edit Variable"): shown in its own type
// ("Display in default") or as one of the basic types.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace tarx {

class VariableDialog : public QDialog {
 public:
  struct Choice {
    QString text;
    bool useDefaultType = true;
    int type = 0;  // 0 untyped, 2..8 (signed char .. float)
  };

  // `check_enabled`: the display type may be changed; `edit_enabled`: the text may be typed.
  VariableDialog(const QString& caption, const Choice& initial, bool check_enabled,
                 bool edit_enabled, QWidget* parent = nullptr);

  Choice choice() const { return choice_; }
  QLineEdit* textEdit() const { return edit_; }
  QCheckBox* defaultCheck() const { return check_; }
  // The radio button of a type code (0, 2..8), null for others.
  QRadioButton* typeButton(int type) const;

  void accept() override;

 private:
  void ShowChoice();

  Choice choice_;
  bool check_enabled_;
  QLineEdit* edit_ = nullptr;
  QCheckBox* check_ = nullptr;
  std::array<QRadioButton*, 9> buttons_{};  // by type code; [1] unused
};

}  // namespace tarx
