/*
 * Wraps one QSettings store in INI format, addressing every value as "section/key" so that INI
 * sections map onto QSettings groups. Plain strings, window placements (kept as one string in
 * section "WindowPos" in the text form of FormatPlacement10) and the docking bar state all go
 * through the same store. Values reach the file when QSettings writes them or Sync is called.
 */
#include "workbench/frame/app_profile.h"

namespace tarx {

AppProfile::AppProfile()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("tarx"), QStringLiteral("tarx"))) {}

AppProfile::AppProfile(const QString& ini_path)
    : settings_(std::make_unique<QSettings>(ini_path, QSettings::IniFormat)) {}

QString AppProfile::GetString(const QString& section, const QString& key) const {
  // An entry written by hand with unquoted commas reads back as a list: it is still one text.
  const QVariant value = settings_->value(section + QLatin1Char('/') + key);
  // For example, a hand-written value a,b,c reads back as three list items and is joined into
  // a,b,c again, so callers always get one string.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
  return value.toString();
}

void AppProfile::WriteString(const QString& section, const QString& key, const QString& value) {
  settings_->setValue(section + QLatin1Char('/') + key, value);
}

std::optional<WindowPlacementFields> AppProfile::ReadPlacement(const QString& key) const {
  // The placement is read as an ordinary string, so it uses the same list joining as any other
  // entry.
  return ParsePlacement10(GetString(QStringLiteral("WindowPos"), key).toStdString());
}

void AppProfile::WritePlacement(const QString& key, const WindowPlacementFields& placement) {
  WriteString(QStringLiteral("WindowPos"), key,
              QString::fromStdString(FormatPlacement10(placement)));
}

QByteArray AppProfile::BarState() const {
  // Read straight from QSettings rather than through GetString, so the bar state keeps its
  // byte-array form.
  return settings_->value(QStringLiteral("General/BarState")).toByteArray();
}

void AppProfile::WriteBarState(const QByteArray& state) {
  settings_->setValue(QStringLiteral("General/BarState"), state);
}

}  // namespace tarx
