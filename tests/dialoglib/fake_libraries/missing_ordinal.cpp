// A dialog library whose table binds everything except ordinal 7 (GetCPUPara).
#include "dialoglib/export_table.h"

namespace {
// Only its address matters: it fills every bound slot in kEntries, and nothing calls it.
void Dummy() {}
// Ordinal 7 keeps its entry and name but gets a null function, so the loader finds it listed yet
// unbound rather than absent.
TarxExportEntry MakeEntry(int32_t number) {
  return {number, tarx::ExportName(number), number == 7 ? nullptr : &Dummy};
}
const TarxExportEntry kEntries[] = {MakeEntry(2), MakeEntry(3), MakeEntry(4), MakeEntry(5),
                                    MakeEntry(6), MakeEntry(7), MakeEntry(8), MakeEntry(9),
                                    MakeEntry(10), MakeEntry(11), MakeEntry(12)};
}  // namespace

extern "C" const TarxExportTable* FennixExportTable(void) {
  // The 2 and 12 match the lowest and highest ordinals in kEntries.
  static const TarxExportTable table = {tarx::kExportTableMagic, 2, 12, "en", kEntries};
  return &table;
}
