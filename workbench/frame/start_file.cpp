// CMainFrame::OpenStartFile and the choice of what a file named at start is.
#include "workbench/frame/start_file.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "image/debug_info.h"
#include "project/output_events.h"
#include "project/project_file.h"
#include "workbench/frame/build_view.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {

// Text has no control bytes other than tab, line feeds, form feed and carriage return.
bool LooksLikeText(const QByteArray& head) {
  // An empty head passes, so an empty file without an extension counts as text. A single byte such
  // as 0x00 or 0x1B anywhere in it fails the test.
  for (char c : head) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f') return false;
  }
  return true;
}

}  // namespace

StartFile ClassifyStartFile(const QString& path) {
  // QFileInfo::suffix takes the part after the last dot, so "app.tar.HEX" gives "hex" once
  // lowered.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("prj")) return {StartFileKind::kProject, LoadType::kAuto};
  if (suffix == QLatin1String("omf") || suffix == QLatin1String("abs"))
    return {StartFileKind::kProgram, LoadType::kOmf};
  if (suffix == QLatin1String("hex") || suffix == QLatin1String("ihx"))
    return {StartFileKind::kProgram, LoadType::kHex};
  if (suffix == QLatin1String("bin")) return {StartFileKind::kProgram, LoadType::kBinary};
  if (suffix.isEmpty()) {
    QFile file(path);
    // Only the first 512 bytes are checked. A file that cannot be opened falls through to the
    // source case.
    if (file.open(QIODevice::ReadOnly) && !LooksLikeText(file.read(512)))
      return {StartFileKind::kProgram, LoadType::kAuto};
  }
  return {StartFileKind::kSource, LoadType::kAuto};
}

bool CMainFrame::OpenStartFile(const QString& path) {
  const QFileInfo info(path);
  // isFile is false both for a missing path and for a directory, and both get the same message.
  if (!info.isFile()) {
    app_.reporter().Message("Cannot open " + path.toLocal8Bit().toStdString() +
                            ": there is no such file.");
    return false;
  }
  const QString absolute = info.absoluteFilePath();
  const StartFile start = ClassifyStartFile(absolute);
  switch (start.kind) {
    case StartFileKind::kProject: {
      StopTarget();
      ProjectContext context = project_context();
      return ReadProject(context, absolute.toLocal8Bit().toStdString());
    }
    case StartFileKind::kProgram: {
      StopTarget();
      // The build view is cleared and then given the loading notice before the wait cursor goes
      // up.
      SendUserMessage(build_view_, UM_REFRESH, kOutputClear);
      SendUserMessage(build_view_, UM_REFRESH, kOutputLoading);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      const int result = LoadCodeFile(absolute.toLocal8Bit().toStdString(), start.load_type, 0,
                                      *app_.machine, app_.image, app_.debug, app_.reporter());
      // AfterLoadSequence runs whatever LoadCodeFile returned, and the cursor is restored after
      // it. Only a positive result counts as success for the caller.
      AfterLoadSequence(result);
      QApplication::restoreOverrideCursor();
      return result > 0;
    }
    case StartFileKind::kSource:
      break;
  }
  return OpenSourceFile(absolute) != nullptr;
}

}  // namespace tarx
