// The application profile: the program's own INI file (sections "WindowPos", "File", "Variable"
// and the docking state "General") for window placements and the last directories of the file
// dialogs.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "workbench/frame/window_placement.h"

namespace tarx {

class AppProfile {
 public:
  // The INI file named after the program in the user's configuration folder.
  AppProfile();
  // An INI file at an explicit path (tests, portable set-ups).
  explicit AppProfile(const QString& ini_path);

  QString GetString(const QString& section, const QString& key) const;
  void WriteString(const QString& section, const QString& key, const QString& value);
  std::optional<WindowPlacementFields> ReadPlacement(const QString& key) const;
  void WritePlacement(const QString& key, const WindowPlacementFields& placement);
  QByteArray BarState() const;
  void WriteBarState(const QByteArray& state);
  QString FileName() const { return settings_->fileName(); }
  void Sync() { settings_->sync(); }

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace tarx
