/*
 * Builds the search dialog with two linked fields: a HexSearchMaskEdit taking bytes as "XX XX ..."
 * groups, and a plain text field; each holds up to 32 bytes. The event filter records in
 * typing_in_ which field last got the focus or a key. Each textChanged handler converts only when
 * its own field is typing_in_, so the text it writes into the other field does not echo back.
 * Pattern() reads the text field, which is therefore what the caller receives.
 */
#include "dialoglib/dialogs/search_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialoglib/dialogs/hex_search_mask_edit.h"

namespace tarx {

namespace {

int HexDigitValue(QChar c) {
  const ushort u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  // E.g. 'G' or ' ' gives 0.
  return 0;  // any other character counts as the digit 0
}

QString ByteMask() {
  QString mask;
  // "XX" followed by 31 of " XX": 2 + 31×3 = 95 characters.
  for (int i = 0; i < kSearchPatternMax; ++i) mask += i ? QStringLiteral(" XX") : QStringLiteral("XX");
  return mask;
}

}  // namespace

SearchDialog::SearchDialog(DialogLanguage language, QWidget* parent) : QDialog(parent) {
  auto text = [language](const char* english) {
    return QString::fromUtf8(DialogText(language, 180, english));
  };
  setObjectName(QStringLiteral("DataSearch"));
  setWindowTitle(text("Hex Editor  -  Search"));
  const DialogFont font_spec = DialogFontFor(language);
  QFont dialog_font(QString::fromUtf8(font_spec.family));
  dialog_font.setPointSize(font_spec.points);
  setFont(dialog_font);

  auto* grid = new QGridLayout(this);
  bytes_ = new HexSearchMaskEdit(this);
  bytes_->setObjectName(QStringLiteral("c1019"));
  bytes_->SetMask(ByteMask());
  bytes_->setMinimumWidth(bytes_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 98);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("c1021"));
  text_->setMaxLength(kSearchPatternMax);
  grid->addWidget(new QLabel(text("Bytes to search :"), this), 0, 0);
  grid->addWidget(bytes_, 0, 1);
  grid->addWidget(new QLabel(text("Text to search :"), this), 1, 0);
  grid->addWidget(text_, 1, 1);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(text("&OK"), this);
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(text("&Cancel"), this);
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 2, 0, 1, 2);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(bytes_, &QLineEdit::textChanged, this, [this] { BytesChanged(); });
  connect(text_, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  bytes_->installEventFilter(this);
  text_->installEventFilter(this);
  // Matches the initial focus set just below.
  typing_in_ = bytes_;
  bytes_->setFocus();
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress)
    typing_in_ = watched;
  return QDialog::eventFilter(watched, event);
}

void SearchDialog::TextChanged() {
  if (typing_in_ != text_) return;
  QStringList groups;
  for (QChar c : text_->text()) {
    // Characters above 0xFF are shown as '?' (0x3F); e.g. "A€" becomes "41 3F".
    const ushort code = c.unicode() <= 0xFF ? c.unicode() : ushort('?');
    groups << QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
  }
  bytes_->setText(groups.join(QLatin1Char(' ')));
}

void SearchDialog::BytesChanged() {
  // A separator typed by the mask edit changes only the layout, not the bytes, so it is not
  // converted.
  if (typing_in_ != bytes_ || bytes_->typing_separator()) return;
  const QString hex = bytes_->text();
  // The group count is (size+1)/3: "41 42" (5 characters) gives 2, and "41 " (3 characters) gives
  // 1, so a trailing blank adds no byte.
  const int count = int(hex.size() + 1) / 3;
  QString pattern;
  for (int i = 0; i < count; ++i) {
    const QChar high = hex[i * 3];
    const QChar low = i * 3 + 1 < hex.size() ? hex[i * 3 + 1] : QChar('0');
    int value = HexDigitValue(high) * 16 + HexDigitValue(low);
    // E.g. "00" becomes byte 0x01, because a 0 would end the caller's zero-terminated copy early.
    if (value == 0) value = 1;  // the pattern is carried as a zero-terminated string
    pattern += QChar(ushort(value));
  }
  text_->setText(pattern);
}

QByteArray SearchDialog::Pattern() const {
  QByteArray bytes;
  // Characters above 0xFF become '?', and left() caps the result at 32 bytes.
  for (QChar c : text_->text()) bytes += char(c.unicode() <= 0xFF ? c.unicode() : '?');
  return bytes.left(kSearchPatternMax);
}

}  // namespace tarx
