// CMainFrame: "Load As...", "Save As..." and "Load Target Rom" and the after-load sequence.
#include <QApplication>
#include <QFileInfo>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "project/output_events.h"
#include "workbench/frame/app_profile.h"
#include "workbench/frame/breakpoint_marks.h"
#include "workbench/frame/build_view.h"
#include "workbench/dialogs/code_file_dialogs.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/dialogs/file_dialogs.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {
QString DirectoryOfPath(const QString& path) {
  return QFileInfo(path).absolutePath() + QLatin1Char('/');
}
}  // namespace

void CMainFrame::OnLoadAs(int) {
  StopTarget();
  AppProfile& profile = app_.profile();
  QString path = app_.file_dialogs().OpenFileName(
      this, QStringLiteral("Load as..."),
      QStringLiteral("OMF(51) File(*.OMF)|*.OMF|HEX(INTEL) File(*.hex;*.ihx)|*.hex;*.ihx|BINARY "
                     "File(*.bin)|*.bin|All file(*.*)|*.*||"),
      profile.GetString(QStringLiteral("File"), QStringLiteral("Load as")));
  if (path.isEmpty()) return;
  profile.WriteString(QStringLiteral("File"), QStringLiteral("Load as"), DirectoryOfPath(path));
  LoadTypeDialog dialog(path, 0, this);
  if (dialog.exec() != QDialog::Accepted) return;
  SendUserMessage(build_view_, UM_REFRESH, kOutputClear);
  SendUserMessage(build_view_, UM_REFRESH, kOutputLoading);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const int result = LoadCodeFile(path.toLocal8Bit().toStdString(),
                                  static_cast<LoadType>(dialog.type()), dialog.start_address(),
                                  *app_.machine, app_.image, app_.debug, app_.reporter());
  AfterLoadSequence(result);
  QApplication::restoreOverrideCursor();
}

void CMainFrame::AfterLoadSequence(int result) {
  SendUserMessage(build_view_, UM_REFRESH, kOutputDisassemble);
  GenerateListings();
  if (result > 0) SendUserMessage(build_view_, UM_REFRESH, kOutputLoadingOk);
  RefreshProjectParameters();
  if (result > 0) {
    SendToDescendants(UM_UPDATE_STATE);  // the code memory view among them
    if (OnlineMode()) {
      SendUserMessage(build_view_, UM_REFRESH, kOutputDownloading);
      repaint();
      if (!DownloadCode()) app_.reporter().Message(image_text::kCantFindEmulator);
      SendUserMessage(build_view_, UM_REFRESH, kOutputDownloadOk);
    }
  }
  AfterLoadChecks(result, app_.image, app_.debug, app_.cpu_params.onChipRomLast,
                  app_.cpu_params.programLast, app_.settings.emulator.extRomOnTarget != 0,
                  app_.reporter());  // ends with the modules-changed notice to the editors
  // The editors' breakpoints hold for the program loaded now, also without a pod to download to.
  if (result > 0) ReapplyBreakpointMarks(app_, *this);
}

void CMainFrame::OnSaveAs(int) {
  AppProfile& profile = app_.profile();
  QString path = app_.file_dialogs().SaveFileName(
      this, QStringLiteral("Save as..."), QStringLiteral("All file(*.*)|*.*||"),
      profile.GetString(QStringLiteral("File"), QStringLiteral("Save as")));
  if (path.isEmpty()) return;
  profile.WriteString(QStringLiteral("File"), QStringLiteral("Save as"), DirectoryOfPath(path));
  SaveTypeDialog dialog(path, 0, this);
  if (dialog.exec() != QDialog::Accepted) return;
  const std::string file = path.toLocal8Bit().toStdString();
  const bool ext_rom = app_.settings.emulator.extRomOnTarget != 0;
  if (dialog.type() == 0)
    SaveHexFile(file, *app_.machine, app_.image, ext_rom, app_.reporter());
  else
    SaveBinaryFile(file, *app_.machine, app_.image, ext_rom, app_.reporter());
}

void CMainFrame::OnLoadTargetRom(int) {
  TargetRomDialog dialog((app_.image.TargetRomLast + 1) / 1024, this);
  if (dialog.exec() != QDialog::Accepted) return;
  app_.image.TargetRomLast = std::max(0, dialog.kbytes() * 1024 - 1);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (app_.upload_target_rom) app_.upload_target_rom();
  GenerateListings();
  SendToDescendants(UM_UPDATE_STATE);
  RebindEditors();
  QApplication::restoreOverrideCursor();
}

}  // namespace tarx
