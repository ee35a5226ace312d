/*
 * C-linkage entry points for the dialog-free functions. Each one checks its pointers, forwards to
 * the matching tarx function and catches every exception so that none crosses the C boundary.
 */
#include "dialoglib/fennix_exports.h"

#include "dialoglib/code_flow_tracer.h"
#include "dialoglib/disassembler.h"
#include "dialoglib/exit_scan.h"

extern "C" {

int32_t GetCPUPara(tarx::CpuParams* params, int32_t index) {
  try {
    // The result is 1 only when the record exists and the lookup succeeded.
    return params != nullptr && tarx::GetCpuParams(*params, index) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t DllDisAssemble51Code(const uint8_t* code, int32_t* address, char* text) {
  try {
    if (code != nullptr && address != nullptr && text != nullptr)
      tarx::Disassemble51(code, *address, text);
  } catch (...) {
  }
  // The result is 1 even for null pointers or a caught exception, so callers cannot detect failure
  // from it.
  return 1;
}

void DllDisTest(uint8_t* mark, const uint8_t* code, int32_t len) {
  try {
    if (mark != nullptr && code != nullptr && len > 0) tarx::TraceCodeFlow(mark, code, len);
  } catch (...) {
    // Out of memory for the work stack: the marks made so far stay.
  }
}

int32_t TestModalforC(uint8_t* map, const uint8_t* code, int32_t lo, int32_t hi, int32_t start,
                      int32_t end) {
  try {
    // With a null map or code, the scan is skipped and 0 is returned, as for a range with no call.
    if (map == nullptr || code == nullptr) return 0;
    return tarx::ScanExits(map, code, lo, hi, start, end);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
