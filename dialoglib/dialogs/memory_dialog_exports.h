// The dialog library's exports of the memory views' Locate and Search dialogs, with C linkage as
// Fennix and Fennixc export them (ordinals 4 and 5). They only collect input; the view jumps and
// searches. Values reach the caller only after OK; no exception leaves them.
#pragma once

#include <cstdint>

extern "C" {

// Ordinal 4. Shows the locate dialog with *address as "%04X"; after OK stores the entered
// hexadecimal address and returns 1. Cancel (or a failure) returns 0 and leaves *address.
int32_t DataLocate(int32_t* address);

// Ordinal 5. Shows the search dialog; after OK copies the pattern (at most 32 characters and a
// terminating zero; `text` holds at least 33) and returns 1. Cancel (or a failure) returns 0 and
// leaves the buffer.
int32_t DataSearch(char* text);

}  // extern "C"
