// The adapter's memory requests. A memory reference names a space and an address:
// "code:0x0100", "xdata:0x8000", "data:0x30" (direct: 80H-FFH are the SFRs), "idata:0x80"
// (indirect RAM); a bare number is a code address.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dialoglib/disassembler.h"
#include "tools/dap/dap_server.h"

namespace tarx::dap {

namespace {

// Place defaults to kCode, so a reference without a space prefix is a code address.
enum class Space { kCode, kXdata, kData, kIdata };

struct Place {
  Space space = Space::kCode;
  long address = -1;
};

// Code and XDATA span 64 KiB; direct and indirect internal RAM span 256 bytes.
long SpaceSize(Space space) {
  return space == Space::kCode || space == Space::kXdata ? 0x10000 : 0x100;
}

// The space prefix is matched ignoring case, and the address is parsed with base 0. Example:
// "data:0x100" fails because it reaches the 0x100 limit, while "0x200" is code address 0x200.
bool ParsePlace(const std::string& reference, Place& place) {
  std::string text = reference;
  const size_t colon = text.find(':');
  if (colon != std::string::npos) {
    std::string space = text.substr(0, colon);
    for (char& c : space) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (space == "code") place.space = Space::kCode;
    else if (space == "xdata") place.space = Space::kXdata;
    else if (space == "data") place.space = Space::kData;
    else if (space == "idata") place.space = Space::kIdata;
    else return false;
    text = text.substr(colon + 1);
  }
  if (text.empty()) return false;
  char* end = nullptr;
  // errno is cleared so an out-of-range strtol result can be told apart.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0' || errno != 0 || value < 0 || value >= SpaceSize(place.space)) return false;
  place.address = value;
  return true;
}

// The standard base64 alphabet; its index is each 6-bit value.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters. A final single byte gives two characters and "==", two bytes
// give three and "=". Example: 01 02 makes n = 0x010200, read as indices 0, 16, 8, which gives
// "AQI=".
std::string EncodeBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += kBase64[(n >> 6) & 63];
    out += kBase64[n & 63];
  }
  if (i < bytes.size()) {
    const uint32_t n = (bytes[i] << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0);
    out += kBase64[n >> 18];
    out += kBase64[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Each character adds 6 bits, and a byte is emitted whenever 8 or more are pending. Decoding stops
// at the first '=', skips line breaks and spaces, and fails on any other character. '\0' is tested
// because strchr would find the terminator. Bytes are appended to `bytes`.
bool DecodeBase64(const std::string& text, std::vector<uint8_t>& bytes) {
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    const char* at = std::strchr(kBase64, c);
    if (c == '\0' || !at) {
      if (c == '\n' || c == '\r' || c == ' ') continue;
      return false;
    }
    bits = (bits << 6) | uint32_t(at - kBase64);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(uint8_t(bits >> count));
    }
  }
  return true;
}

// Direct addressing (false) reaches the SFRs at 80H-FFH, and indirect (true) the upper RAM; code
// is read from CodeMemory directly.
uint8_t ReadByte(MachineState& m, Space space, long a) {
  switch (space) {
    case Space::kCode: return m.CodeMemory[a];
    case Space::kXdata: return m.ReadXdata(int(a));
    case Space::kData: return m.ReadInternal(int(a), false);
    default: return m.ReadInternal(int(a), true);
  }
}

// Returns whether the byte was stored; a code write always counts.
bool WriteByte(MachineState& m, Space space, long a, uint8_t value) {
  switch (space) {
    case Space::kCode: m.CodeMemory[a] = value; return true;
    case Space::kXdata: return m.WriteXdata(int(a), value);
    case Space::kData: return m.WriteInternal(int(a), false, value);
    default: return m.WriteInternal(int(a), true, value);
  }
}

// The `*` width pads to at least `digits` hex digits: Hex(0x1F, 4) gives "0x001F".
std::string Hex(long value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
  return text;
}

}  // namespace

void DapServer::ReadMemory(const Json& request) {
  if (!Stopped(request)) return;
  const Json& args = request.at("arguments");
  Place place;
  if (!ParsePlace(args.at("memoryReference").get<std::string>(), place))
    return Fail(request, "not a memory reference (code:, xdata:, data: or idata: and an address)");
  // The offset may move start out of the space; this is handled next rather than failing.
  const long start = place.address + args.value("offset", 0L);
  const long count = args.at("count").get<long>();
  if (count < 0) return Fail(request, "negative count");
  const long size = SpaceSize(place.space);
  // A start outside the space leaves every requested byte unreadable; a negative start is reported
  // as address 0.
  if (start < 0 || start >= size) {
    return Respond(request, true, {{"address", Hex(std::max(0L, start), 4)}, {"unreadableBytes", count}});
  }
  // The read stops at the end of the space. Example: data start 0xF0 with count 32 gives 16 bytes
  // and 16 unreadable.
  const long readable = std::min(count, size - start);
  std::vector<uint8_t> bytes;
  bytes.reserve(size_t(readable));
  for (long a = start; a < start + readable; ++a)
    bytes.push_back(ReadByte(*session_->machine, place.space, a));
  Json body = {{"address", Hex(start, 4)}, {"data", EncodeBase64(bytes)}};
  if (readable < count) body["unreadableBytes"] = count - readable;
  Respond(request, true, body);
}

void DapServer::WriteMemory(const Json& request) {
  if (!Stopped(request)) return;
  const Json& args = request.at("arguments");
  Place place;
  if (!ParsePlace(args.at("memoryReference").get<std::string>(), place))
    return Fail(request, "not a memory reference (code:, xdata:, data: or idata: and an address)");
  std::vector<uint8_t> bytes;
  if (!DecodeBase64(args.at("data").get<std::string>(), bytes)) return Fail(request, "bad base64 data");
  const long start = place.address + args.value("offset", 0L);
  const long size = SpaceSize(place.space);
  // A write must fit completely; otherwise nothing is written.
  if (start < 0 || start + long(bytes.size()) > size)
    return Fail(request, "the bytes do not fit in the memory space");
  long written = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (WriteByte(*session_->machine, place.space, start + long(i), bytes[i])) ++written;
  // Internal RAM writes are followed by RefreshRegisterBank; code and XDATA writes are not.
  if (place.space == Space::kData || place.space == Space::kIdata)
    session_->machine->RefreshRegisterBank();
  // Cached variable references are dropped because the written bytes may change their values.
  ResetVariableReferences();
  Respond(request, true, {{"offset", args.value("offset", 0L)}, {"bytesWritten", written}});
  // The memory event reports the bytes actually written, not the bytes sent.
  Event("memory", {{"memoryReference", args["memoryReference"]},
                   {"offset", args.value("offset", 0L)},
                   {"count", written}});
}

void DapServer::Disassemble(const Json& request) {
  if (!Stopped(request)) return;
  const Json& args = request.at("arguments");
  Place place;
  if (!ParsePlace(args.at("memoryReference").get<std::string>(), place) || place.space != Space::kCode)
    return Fail(request, "disassembly needs a code address");
  const long base = place.address + args.value("offset", 0L);
  const long instruction_offset = args.value("instructionOffset", 0L);
  const long count = args.at("instructionCount").get<long>();
  // The count is bounded so a single request cannot build an unbounded list.
  if (count < 0 || count > 100000) return Fail(request, "bad instructionCount");
  cli::CliSession& s = *session_;
  const uint8_t* code = s.machine->CodeMemory.data();
  // The 8051's instructions have 1 to 3 bytes: to go back from `base`, decode forward from far
  // enough before it (the stream falls into step within a few instructions).
  long first = base;
  long padding = 0;  // instructions asked for before address 0
  if (instruction_offset < 0) {
    const long back = -instruction_offset;
    std::vector<long> before;
    // Disassemble51 moves `a` past each instruction, and every start is recorded. Starting 3 bytes
    // per wanted instruction plus 16 earlier lets the stream settle. Example: back 2 at base 0x100
    // starts at 0xEA, and the last two recorded starts precede 0x100.
    for (int32_t a = int32_t(std::max(0L, base - 3 * back - 16)); a < base;) {
      before.push_back(a);
      Disassemble51(code, a);
    }
    // Near address 0 there may be fewer starts than asked for; the list then begins at the first
    // start, and the shortfall becomes padding.
    if (long(before.size()) >= back) {
      first = before[before.size() - size_t(back)];
    } else {
      first = before.empty() ? base : before.front();
      padding = back - long(before.size());
    }
  } else {
    // A positive offset skips whole instructions and stops once past 0xFFFF.
    for (long skip = 0; skip < instruction_offset && first <= 0xFFFF; ++skip) {
      int32_t a = int32_t(first);
      Disassemble51(code, a);
      first = a;
    }
  }
  Json list = Json::array();
  // Padding rows stand for instructions before address 0 and are marked invalid.
  for (long i = 0; i < padding && i < count; ++i)
    list.push_back({{"address", Hex(0, 4)}, {"instruction", "??"}, {"presentationHint", "invalid"}});
  long a = first;
  int last_line = -1, last_module = -1;
  for (long i = long(list.size()); i < count; ++i) {
    // Rows past the end of code memory are marked invalid, one address each, so the count is still
    // met.
    if (a > 0xFFFF) {
      list.push_back({{"address", Hex(a, 4)}, {"instruction", "??"}, {"presentationHint", "invalid"}});
      ++a;
      continue;
    }
    int32_t next = int32_t(a);
    const std::string text = Disassemble51(code, next);
    std::string bytes;
    // The byte listing stops at 0xFFFF, so an instruction running off the end reads nothing beyond
    // code memory.
    for (long b = a; b < next && b <= 0xFFFF; ++b) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%02X ", code[b]);
      bytes += hex;
    }
    if (!bytes.empty()) bytes.pop_back();
    Json instruction = {{"address", Hex(a, 4)}, {"instructionBytes", bytes}, {"instruction", text}};
    const ExactLine exact = FindExactLine(s.debug, int(a));
    // A source location is attached only when the line or module differs from the previous row's,
    // so a line's later instructions carry none.
    if (exact.found && exact.module >= 0 && (exact.line != last_line || exact.module != last_module)) {
      instruction["location"] = SourceOf(exact.module);
      instruction["line"] = exact.line - 1 + (lines_start_at1_ ? 1 : 0);
      last_line = exact.line;
      last_module = exact.module;
    }
    list.push_back(instruction);
    a = next;
  }
  Respond(request, true, {{"instructions", list}});
}

}  // namespace tarx::dap
