// The file named on the workbench's command line (or handed over by a later start): what kind
// it is, decided by its extension, and for a file without one by its first bytes.
#pragma once

#include <QString>

#include "image/code_image.h"

namespace tarx {

enum class StartFileKind { kProject, kProgram, kSource };

struct StartFile {
  StartFileKind kind = StartFileKind::kSource;
  // For a program: how to load it (an extension-less binary module tries every format).
  LoadType load_type = LoadType::kAuto;
};

// ".prj" a project; ".omf", ".abs", ".hex", ".ihx" and ".bin" a program; a file without an
// extension whose first bytes are not text a program (an absolute object module as the linker
// writes it); anything else a source to edit. Letter case does not matter.
StartFile ClassifyStartFile(const QString& path);

}  // namespace tarx
