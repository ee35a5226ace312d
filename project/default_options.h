// The built-in option texts a new or reset project takes. They are not stored anywhere.
#pragma once

namespace tarx {

inline constexpr const char* kDefaultCOptions = "NOREGPARMS OE OT(0) DB PR RB(0) LARGE";
inline constexpr const char* kDefaultAsmOptions = "SB XREF DB COND";
inline constexpr const char* kDefaultPlmOptions = "DB SB OT(0)";
inline constexpr const char* kDefaultLinkerOptions = "DP DL DS SY";

}  // namespace tarx
