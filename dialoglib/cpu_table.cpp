/*
 * Holds the fixed table of supported devices with their parameters, and the matching name list
 * that the selection dialog reads. A row's parameters are copied out by index, and that index is
 * the same one the settings store.
 */
#include "dialoglib/cpu_table.h"

namespace tarx {

// The row order is the device index: kDefaultCpuIndex 4 is the 80C31 row, and kCpuNames must list
// the same names in the same order.
const std::array<CpuTableEntry, kCpuCount> kCpuTable = {{
    {"8xC51", {1, 0x7F, 0xFFFF, 0xFFFF, 0x0FFF}},
    {"8xC52", {0, 0xFF, 0xFFFF, 0xFFFF, 0x1FFF}},
    {"8xC54", {0, 0xFF, 0xFFFF, 0xFFFF, 0x3FFF}},
    {"8xC58", {0, 0xFF, 0xFFFF, 0xFFFF, 0x7FFF}},
    {"80C31", {1, 0x7F, 0xFFFF, 0xFFFF, 0}},
    {"80C32", {0, 0xFF, 0xFFFF, 0xFFFF, 0}},
    {"W78E51", {1, 0x7F, 0xFFFF, 0xFFFF, 0x0FFF}},
    {"W78E52", {0, 0xFF, 0xFFFF, 0xFFFF, 0x1FFF}},
    {"W78E54", {0, 0xFF, 0xFFFF, 0xFFFF, 0x3FFF}},
    {"W78E58", {0, 0xFF, 0xFFFF, 0xFFFF, 0x7FFF}},
    {"W78C31", {1, 0x7F, 0xFFFF, 0xFFFF, 0}},
    {"W78C32", {0, 0xFF, 0xFFFF, 0xFFFF, 0}},
    {"89C1051", {3, 0x3F, 0, 0x03FF, 0x03FF}},
    {"89C2051", {2, 0x7F, 0, 0x07FF, 0x07FF}},
    {"89C4051", {2, 0x7F, 0, 0x0FFF, 0x0FFF}},
}};

// These are the table's names in table order, closed by "$". A new device goes before the "$" and
// into kCpuTable at the same index.
const std::array<const char*, kCpuCount + 1> kCpuNames = {
    "8xC51",  "8xC52",  "8xC54",  "8xC58",  "80C31",   "80C32",   "W78E51",  "W78E52",
    "W78E54", "W78E58", "W78C31", "W78C32", "89C1051", "89C2051", "89C4051", "$"};

bool GetCpuParams(CpuParams& params, int32_t index) {
  // Both bounds are checked, so a stored index such as -1 or 15 reads nothing and leaves the
  // caller's params as they were.
  if (index < 0 || index >= kCpuCount) return false;
  params = kCpuTable[index].params;
  return true;
}

}  // namespace tarx
