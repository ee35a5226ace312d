// The debug adapter in-process: the protocol's error paths (each answered, none fatal), the
// framing over a pipe (wrong lengths, oversized and junk frames), a session on the real C
// fixture through the same requests an editor sends, and an SDCC program talking through the
// simulated UART.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/image/temp_dir.h"
#include "tools/dap/dap_serial_link.h"
#include "tools/dap/dap_server.h"
#include "tools/dap/dap_transport.h"

namespace tarx::dap {
namespace {

// A Keil C project with its object file under Objects/project and its sources beside it.
const std::string kFixture = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch";

// A MessageSink that keeps every response and event the server sends, in order, so the tests
// search the record instead of reading a transport.
class Recorder : public MessageSink {
 public:
  void Send(const Json& message) override { messages.push_back(message); }
  std::vector<Json> messages;
};

// Drives a DapServer in-process. Each request is numbered, handed to HandleText as raw JSON text
// as if it came out of a frame, and its response is found in the record by request_seq.
class Client {
 public:
  Client() : server(recorder) {}
  // Sends a request and returns its response (events stay in the record).
  Json Request(const std::string& command, Json arguments = Json()) {
    // seq is pre-incremented, so the first request is number 101.
    Json request = {{"seq", ++seq}, {"type", "request"}, {"command", command}};
    // A null argument object leaves out "arguments" entirely, as Request("initialize") relies on.
    if (!arguments.is_null()) request["arguments"] = arguments;
    server.HandleText(request.dump());
    return ResponseTo(seq);
  }
  Json ResponseTo(int request_seq) {
    // Scans the whole record and returns a null Json when the server sent no response for that
    // number.
    for (const Json& m : recorder.messages)
      if (m["type"] == "response" && m["request_seq"] == request_seq) return m;
    return Json();
  }
  // Polls a run until an event with this name arrives; returns it.
  Json WaitEvent(const std::string& name, size_t from) {
    // Each round scans only from `from` on, so a stopped event from an earlier stop is never
    // matched, then lets the server work with Poll(2). After 5000 rounds it gives up with a null
    // Json.
    for (int i = 0; i < 5000; ++i) {
      for (size_t k = from; k < recorder.messages.size(); ++k)
        if (recorder.messages[k]["type"] == "event" && recorder.messages[k]["event"] == name)
          return recorder.messages[k];
      server.Poll(2);
    }
    return Json();
  }
  // initialize must come first, or the server refuses every other request, as the protocol test
  // shows.
  Json Launch(const std::string& program) {
    Request("initialize", {{"adapterID", "tarx"}});
    return Request("launch", {{"program", program}});
  }
  // The recorder is declared before the server, and members are built in declaration order, so it
  // already exists when server(recorder) binds to it.
  Recorder recorder;
  DapServer server;
  int seq = 100;
};

// The fixture counts as present only if its object file exists.
bool HaveFixture() { return std::filesystem::exists(kFixture + "/Objects/project"); }

// The shell's `command -v` exits 0 only when sdcc is on PATH.
bool HaveSdcc() { return std::system("command -v sdcc >/dev/null 2>&1") == 0; }

// Every stdout output event's text from `from` on, and how many events carried it.
std::string ProgramOutput(const std::vector<Json>& messages, size_t from, int* events = nullptr) {
  std::string text;
  int count = 0;
  // Keeps only output events in the stdout category, which carry the program's UART output, and
  // joins their text in order.
  for (size_t k = from; k < messages.size(); ++k) {
    const Json& m = messages[k];
    if (m["type"] == "event" && m["event"] == "output" && m["body"]["category"] == "stdout") {
      text += m["body"]["output"].get<std::string>();
      ++count;
    }
  }
  if (events) *events = count;
  return text;
}

// Each malformed text must get exactly one response with success false. The record is cleared
// before each case, so a size of 1 proves it.
TEST(DapProtocol, EveryBadRequestGetsAnErrorResponse) {
  Client c;
  struct Case {
    std::string text;
    std::string message_part;
  };
  // The `threads` case is sent before any initialize, so it meets the rule that initialize comes
  // first.
  const std::vector<Case> cases = {
      {"{not json", "malformed JSON"},
      {"[1,2,3]", "not a protocol message"},
      {R"({"seq":1,"type":"request"})", "without a command"},
      {R"({"seq":2,"type":"request","command":"threads"})", "first request must be 'initialize'"},
      {R"({"seq":3,"type":"request","command":"next","arguments":[]})", "arguments must be an object"},
  };
  for (const Case& k : cases) {
    c.recorder.messages.clear();
    c.server.HandleText(k.text);
    ASSERT_EQ(c.recorder.messages.size(), 1u) << k.text;
    const Json& r = c.recorder.messages[0];
    EXPECT_EQ(r["type"], "response") << k.text;
    EXPECT_FALSE(r["success"].get<bool>()) << k.text;
    EXPECT_NE(r["message"].get<std::string>().find(k.message_part), std::string::npos)
        << k.text << " -> " << r["message"];
  }
  // initialize succeeds the first time and is refused after that.
  EXPECT_TRUE(c.Request("initialize")["success"].get<bool>());
  EXPECT_FALSE(c.Request("initialize")["success"].get<bool>());  // only once
  const Json unknown = c.Request("fly");
  EXPECT_FALSE(unknown["success"].get<bool>());
  EXPECT_NE(unknown["message"].get<std::string>().find("unknown command"), std::string::npos);
  // A step request before any launch fails instead of stepping nothing.
  EXPECT_FALSE(c.Request("next", {{"threadId", 1}})["success"].get<bool>());  // nothing launched
  // A missing file, a directory and a non-string program are each refused.
  EXPECT_FALSE(c.Request("launch", {{"program", "/nonexistent/x.hex"}})["success"].get<bool>());
  EXPECT_FALSE(c.Request("launch", {{"program", "/"}})["success"].get<bool>());
  EXPECT_FALSE(c.Request("launch", {{"program", 5}})["success"].get<bool>());  // wrong type
  // None of the failures above ended the session; only disconnect sets finished().
  EXPECT_FALSE(c.server.finished());
  EXPECT_TRUE(c.Request("disconnect")["success"].get<bool>());
  EXPECT_TRUE(c.server.finished());
}

TEST(DapProtocol, LaunchArgumentsThatCannotWorkAreRefusedWithTheReason) {
  test::TempDir dir;
  // A lone Intel HEX end-of-file record: a valid program with no data, so only the other launch
  // arguments can make these launches fail.
  const std::string hex = dir.Write("p.hex", ":00000001FF\n");
  const std::string input = dir.Write("in.txt", "abc");
  const std::string junk_project = dir.Write("junk.prj", "not a project\n");
  struct Case {
    Json arguments;
    std::string message_part;
  };
  // Conflicting or unusable arguments: peripherals with port "soft", serialInput without
  // peripherals, a missing serialInput file, a wrong type for peripherals, an unknown format and a
  // file that is not a project.
  const std::vector<Case> cases = {
      {{{"program", hex}, {"peripherals", true}, {"port", "soft"}}, "needs port \"none\""},
      {{{"program", hex}, {"serialInput", input}}, "serialInput needs \"peripherals\": true"},
      {{{"program", hex}, {"peripherals", true}, {"serialInput", dir / "missing"}}, "serialInput not found"},
      {{{"program", hex}, {"peripherals", "yes"}}, "bad arguments"},
      {{{"program", hex}, {"format", "elf"}}, "unknown format"},
      {{{"program", junk_project}}, "cannot open the project"},
  };
  // All the launches share one session after a single initialize, so each refusal must leave it
  // able to launch, which the final request checks.
  Client c;
  c.Request("initialize");
  for (const Case& k : cases) {
    const Json r = c.Request("launch", k.arguments);
    EXPECT_FALSE(r["success"].get<bool>()) << k.arguments;
    EXPECT_NE(r["message"].get<std::string>().find(k.message_part), std::string::npos)
        << k.arguments << " -> " << r["message"];
  }
  // None of them left a half-launched session behind.
  EXPECT_TRUE(c.Request("launch", {{"program", hex}})["success"].get<bool>());
}

// Console text turns into UART bytes with the escapes \r, \n, \t, \\, \0 and \xHH. A trailing
// backslash, \x with one hex digit and an unknown escape are refused with an error text.
TEST(DapSerial, ConsoleLinesTurnIntoBytes) {
  struct Case {
    std::string text;
    std::string bytes;  // empty with `error` set: refused
    bool error;
  };
  const std::vector<Case> cases = {
      {"abc", "abc", false},
      {"go\\r\\n", "go\r\n", false},
      {"\\x41\\x7e\\t\\\\", "A~\t\\", false},
      {"nul\\0", std::string("nul\0", 4), false},
      {"", "", false},
      {"end\\", "", true},
      {"\\x4", "", true},
      {"\\q", "", true},
  };
  // On success the decoded bytes are compared. On refusal only a non-empty error text is required,
  // whatever the bytes hold.
  for (const Case& k : cases) {
    std::string bytes, error;
    EXPECT_EQ(DecodeSerialText(k.text, bytes, error), !k.error) << k.text;
    if (!k.error) EXPECT_EQ(bytes, k.bytes) << k.text;
    else EXPECT_FALSE(error.empty()) << k.text;
  }
}

// The UART program compiled by sdcc into `dir` as uart_session.ihx with its .cdb.
bool CompileUartProgram(const test::TempDir& dir) {
  // Compiling inside `dir` puts the .ihx, the .cdb and sdcc.log there. TARX_DAP_PROGRAMS_DIR is
  // joined to the command as a string literal.
  const std::string command = "cd '" + dir.path() + "' && sdcc --debug '" TARX_DAP_PROGRAMS_DIR
                              "/uart_session.c' >sdcc.log 2>&1";
  // std::system returns 0 only when the shell and sdcc both succeed.
  return std::system(command.c_str()) == 0;
}

// The greeting the UART program sends before it echoes: "hello\r\n" (7 bytes) plus 16 lines of 18
// bytes, 295 bytes in all.
const std::string kUartText = [] {
  std::string text = "hello\r\n";
  for (int i = 0; i < 16; ++i) text += "0123456789abcdef\r\n";
  return text;
}();

TEST(DapSession, AnSdccProgramTalksThroughTheSimulatedUart) {
  if (!HaveSdcc()) GTEST_SKIP() << "sdcc is not installed";
  test::TempDir dir;
  ASSERT_TRUE(CompileUartProgram(dir));
  // Two bytes fed to the simulated UART as its input.
  const std::string input = dir.Write("keys.txt", "xy");
  Client c;
  c.Request("initialize");
  ASSERT_TRUE(c.Request("launch", {{"program", dir / "uart_session.ihx"},
                                    {"peripherals", true},
                                    {"serialInput", input}})["success"].get<bool>());
  // The mark is taken before configurationDone, so every byte the running program sends is counted
  // from here.
  const size_t start = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("configurationDone")["success"].get<bool>());
  // The program echoes the file's two bytes, then waits for a third: typed at the console while
  // it runs.
  for (int i = 0; i < 5000 && ProgramOutput(c.recorder.messages, start).size() < kUartText.size() + 2; ++i)
    c.server.Poll(2);
  // The input file's bytes "xy" come back as "XY" after the greeting, 297 bytes so far.
  EXPECT_EQ(ProgramOutput(c.recorder.messages, start), kUartText + "XY");
  // In the repl, text after `>` is typed into the UART while the program runs. Here q comes back
  // as Q, making 298 bytes.
  const Json typed = c.Request("evaluate", {{"expression", ">q"}, {"context", "repl"}});
  ASSERT_TRUE(typed["success"].get<bool>()) << typed;
  for (int i = 0; i < 5000 && ProgramOutput(c.recorder.messages, start).size() < kUartText.size() + 3; ++i)
    c.server.Poll(2);
  int events = 0;
  EXPECT_EQ(ProgramOutput(c.recorder.messages, start, &events), kUartText + "XYQ");
  // Some 300 bytes sent as fast as the port goes arrive in a few events, not one a byte.
  EXPECT_LT(events, 30);
  // The C++ literal sends >\z, an unknown escape, which is refused as in DecodeSerialText.
  EXPECT_FALSE(c.Request("evaluate", {{"expression", ">\\z"}, {"context", "repl"}})["success"].get<bool>());

  const size_t mark = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("pause", {{"threadId", 1}})["success"].get<bool>());
  // pause stops the free run with the reason "pause", so the stack can be read.
  EXPECT_EQ(c.WaitEvent("stopped", mark)["body"]["reason"], "pause");
  const Json trace = c.Request("stackTrace", {{"threadId", 1}});
  // The paused program's top frame is main, by the program's sdcc debug information.
  EXPECT_EQ(trace["body"]["stackFrames"][0]["name"], "main") << trace;
  EXPECT_TRUE(c.Request("disconnect")["success"].get<bool>());
}

TEST(DapSession, WithoutPeripheralsTheConsoleCannotTypeIntoTheUart) {
  if (!HaveSdcc()) GTEST_SKIP() << "sdcc is not installed";
  test::TempDir dir;
  ASSERT_TRUE(CompileUartProgram(dir));
  Client c;
  ASSERT_TRUE(c.Launch(dir / "uart_session.ihx")["success"].get<bool>());
  // Without the peripheral model there is no UART to type into, and the refusal names peripherals.
  const Json typed = c.Request("evaluate", {{"expression", ">abc"}, {"context", "repl"}});
  EXPECT_FALSE(typed["success"].get<bool>());
  EXPECT_NE(typed["message"].get<std::string>().find("peripherals"), std::string::npos) << typed;
}

// Stopped in an interrupt routine: the routine the interrupt came into is the one marked
// interrupted, not its caller.
TEST(DapSession, TheInterruptedRoutineIsMarkedInTheCallStack) {
  if (!HaveSdcc()) GTEST_SKIP() << "sdcc is not installed";
  test::TempDir dir;
  // Timer 0 runs in 16-bit mode from FF00, so it overflows after 256 counts and interrupt 1 enters
  // tick while wait_ticks is looping.
  dir.Write("prog.c",
            "#include <8052.h>\n"                                               // 1
            "volatile unsigned int ticks;\n"                                     // 2
            "void tick(void) __interrupt(1) {\n"                                 // 3
            "  ticks++;\n"                                                       // 4
            "}\n"                                                                // 5
            "void wait_ticks(void) {\n"                                          // 6
            "  while (ticks < 2)\n"                                              // 7
            "    ;\n"                                                            // 8
            "}\n"                                                                // 9
            "void main(void) {\n"                                                // 10
            "  TMOD = 0x01; TH0 = 0xFF; TL0 = 0; ET0 = 1; EA = 1; TR0 = 1;\n"    // 11
            "  wait_ticks();\n"                                                  // 12
            "  while (1)\n"                                                      // 13
            "    ;\n"                                                            // 14
            "}\n");
  ASSERT_EQ(std::system(("cd '" + dir.path() + "' && sdcc --debug prog.c >sdcc.log 2>&1").c_str()), 0);
  Client c;
  c.Request("initialize");
  ASSERT_TRUE(c.Request("launch", {{"program", dir / "prog.ihx"}, {"peripherals", true}})["success"].get<bool>());
  // The breakpoint is on ticks++ inside the interrupt routine.
  ASSERT_TRUE(c.Request("setBreakpoints", {{"source", {{"path", dir / "prog.c"}}},
                                           {"breakpoints", {{{"line", 4}}}}})["success"].get<bool>());
  const size_t mark = c.recorder.messages.size();
  c.Request("configurationDone");
  ASSERT_EQ(c.WaitEvent("stopped", mark)["body"]["reason"], "breakpoint");
  const Json trace = c.Request("stackTrace", {{"threadId", 1}});
  const Json& frames = trace["body"]["stackFrames"];
  // Three frames: the routine, the function it interrupted, and main stopped at its call of
  // wait_ticks.
  ASSERT_EQ(frames.size(), 3u) << trace;
  EXPECT_EQ(frames[0]["name"], "tick");
  EXPECT_EQ(frames[1]["name"], "wait_ticks [interrupted]");
  EXPECT_EQ(frames[2]["name"], "main");
  EXPECT_EQ(frames[2]["line"], 12);
}

// Frames written to a pipe in pieces as a client would, read back by the reader.
std::vector<Frame> ReadFrames(const std::string& bytes) {
  // A writer thread sends the bytes in pieces of at most 7 bytes, so headers and bodies are split
  // across reads and the reader has to put them back together.
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  std::thread writer([&] {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fds[1], bytes.data() + done, std::min<size_t>(7, bytes.size() - done));
      if (n <= 0) break;
      done += size_t(n);
    }
    // Closing the write end gives the reader end of file, which ends the loop below with kClosed.
    close(fds[1]);
  });
  FrameReader reader(fds[0]);
  std::vector<Frame> frames;
  for (;;) {
    Frame f = reader.Next();
    if (f.kind == Frame::Kind::kClosed) break;
    frames.push_back(f);
  }
  // The writer is joined before the read end is closed, so it never writes into a pipe with no
  // reader.
  writer.join();
  close(fds[0]);
  return frames;
}

// Builds one frame: a Content-Length header, a blank line, then the body. A negative length uses
// the body's real size; any other value declares a wrong length on purpose.
std::string Framed(const std::string& body, long length = -1) {
  return "Content-Length: " + std::to_string(length < 0 ? long(body.size()) : length) + "\r\n\r\n" + body;
}

TEST(DapTransport, FramesSurviveWrongLengthsAndJunk) {
  const std::string good = R"({"seq":1,"type":"request","command":"threads"})";
  // Too short a length: the body is cut (bad JSON for the server), the rest is skipped up to the
  // next header, and the next frame reads normally.
  auto frames = ReadFrames(Framed(good, 10) + Framed(good));
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].kind, Frame::Kind::kMessage);
  EXPECT_EQ(frames[0].body, good.substr(0, 10));
  EXPECT_EQ(frames[1].body, good);
  // Junk between frames, other headers, a bad and a missing length.
  frames = ReadFrames("garbage\r\n" + std::string("Content-Type: x\r\n") + Framed(good) +
                      "Content-Length: abc\r\n\r\n" + Framed(good));
  // The garbage line and the Content-Type header are skipped, "abc" is a length error, and both
  // good frames still come through: three frames.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].body, good);
  EXPECT_EQ(frames[1].kind, Frame::Kind::kError);
  EXPECT_EQ(frames[2].body, good);
  // An oversized frame is refused without being kept.
  frames = ReadFrames("Content-Length: 999999999999\r\n\r\n" + good);
  ASSERT_GE(frames.size(), 1u);
  EXPECT_EQ(frames[0].kind, Frame::Kind::kError);
}

TEST(DapTransport, ALengthLongerThanTheBodyTimesOutInsteadOfHanging) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The header declares 100 bytes but only 2 follow.
  const std::string text = Framed("{}", 100);
  ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  FrameReader reader(fds[0]);
  // With the writer still open no end of file ever comes, so the reader must give up on its own
  // with an "incomplete" error instead of blocking.
  const Frame f = reader.Next();  // the writer stays open: the body never completes
  EXPECT_EQ(f.kind, Frame::Kind::kError);
  EXPECT_NE(f.error.find("incomplete"), std::string::npos);
  close(fds[1]);
  // Once the write end is closed, the next read sees end of file.
  EXPECT_EQ(reader.Next().kind, Frame::Kind::kClosed);
  close(fds[0]);
}

TEST(DapSession, BreakpointStepValuesMemoryOnTheCFixture) {
  if (!HaveFixture()) GTEST_SKIP() << "fixtures not found at " << kFixture;
  Client c;
  ASSERT_TRUE(c.Launch(kFixture + "/Objects/project")["success"].get<bool>());
  // The source as the editor names it (lower case), though the module says MAIN.C.
  const Json set = c.Request("setBreakpoints", {{"source", {{"path", kFixture + "/main.c"}}},
                                               {"breakpoints", {{{"line", 50}}, {{"line", 1}}}}});
  ASSERT_TRUE(set["success"].get<bool>());
  EXPECT_TRUE(set["body"]["breakpoints"][0]["verified"].get<bool>());
  EXPECT_EQ(set["body"]["breakpoints"][0]["line"], 50);
  const size_t before = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("configurationDone")["success"].get<bool>());
  const Json stopped = c.WaitEvent("stopped", before);
  ASSERT_FALSE(stopped.is_null());
  EXPECT_EQ(stopped["body"]["reason"], "breakpoint");

  Json trace = c.Request("stackTrace", {{"threadId", 1}});
  ASSERT_TRUE(trace["success"].get<bool>());
  EXPECT_EQ(trace["body"]["stackFrames"][0]["line"], 50);
  EXPECT_EQ(trace["body"]["stackFrames"][0]["name"], "MAIN");

  // Registers and values.
  const Json scopes = c.Request("scopes", {{"frameId", 0}});
  // Four scopes. The test relies on fixed references: 3 for the registers and 2 for the scope
  // holding Sec.
  ASSERT_EQ(scopes["body"]["scopes"].size(), 4u);
  const Json registers = c.Request("variables", {{"variablesReference", 3}});
  ASSERT_TRUE(registers["success"].get<bool>());
  EXPECT_EQ(registers["body"]["variables"][0]["name"], "PC");
  EXPECT_EQ(registers["body"]["variables"][0]["value"], "0x0011");
  const Json sec = c.Request("evaluate", {{"expression", "Sec"}, {"context", "watch"}});
  ASSERT_TRUE(sec["success"].get<bool>());
  // 58 is shown together with its character, ':'. The memory reference names the DATA space and
  // Sec's address, 0C.
  EXPECT_EQ(sec["body"]["result"], "58  ':'");
  EXPECT_EQ(sec["body"]["memoryReference"], "data:0x000C");
  const Json set_sec = c.Request("setVariable", {{"variablesReference", 2}, {"name", "Sec"}, {"value", "5"}});
  ASSERT_TRUE(set_sec["success"].get<bool>()) << set_sec;
  const Json memory = c.Request("readMemory", {{"memoryReference", "data:0x0C"}, {"count", 1}});
  EXPECT_EQ(memory["body"]["data"], "BQ==");  // 05
  // A value that is not a number is refused, and Sec keeps 5.
  EXPECT_FALSE(c.Request("setVariable", {{"variablesReference", 2}, {"name", "Sec"}, {"value", "x"}})["success"].get<bool>());
  const Json write = c.Request("writeMemory", {{"memoryReference", "xdata:0x0100"}, {"data", "qrs="}});
  // The base64 text holds two bytes, and both are written to XDATA at 0100.
  EXPECT_EQ(write["body"]["bytesWritten"], 2);
  EXPECT_EQ(c.Request("readMemory", {{"memoryReference", "xdata:0x0100"}, {"count", 2}})["body"]["data"], "qrs=");
  // flash is not a known memory space, so the read is refused.
  EXPECT_FALSE(c.Request("readMemory", {{"memoryReference", "flash:0"}, {"count", 2}})["success"].get<bool>());
  // From FFFE only FFFE and FFFF exist in the 64 KB code space, so 2 of the 4 bytes are
  // unreadable.
  const Json tail = c.Request("readMemory", {{"memoryReference", "code:0xFFFE"}, {"count", 4}});
  EXPECT_EQ(tail["body"]["unreadableBytes"], 2);

  // Step over: the next line, reason "step".
  size_t mark = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("next", {{"threadId", 1}})["success"].get<bool>());
  EXPECT_EQ(c.WaitEvent("stopped", mark)["body"]["reason"], "step");
  trace = c.Request("stackTrace", {{"threadId", 1}});
  EXPECT_EQ(trace["body"]["stackFrames"][0]["line"], 53);

  // Disassembly around the PC, backwards and forwards, one entry per instruction asked for.
  const Json listing = c.Request("disassemble", {{"memoryReference", "0x0014"},
                                                 {"instructionOffset", -2},
                                                 {"instructionCount", 5}});
  // Offset -2 with count 5 gives two instructions before the address, the address itself at index
  // 2, and two after.
  ASSERT_EQ(listing["body"]["instructions"].size(), 5u);
  EXPECT_EQ(listing["body"]["instructions"][2]["address"], "0x0014");

  // The console runs terminal-debugger commands.
  const Json regs = c.Request("evaluate", {{"expression", "regs"}, {"context", "repl"}});
  // After the step the PC is 0014, the address the disassembly was centred on.
  EXPECT_NE(regs["body"]["result"].get<std::string>().find("PC=0014"), std::string::npos);

  // Pause a free run.
  ASSERT_TRUE(c.Request("setBreakpoints", {{"source", {{"path", kFixture + "/main.c"}}},
                                           {"breakpoints", Json::array()}})["success"].get<bool>());
  mark = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("continue", {{"threadId", 1}})["success"].get<bool>());
  // While the program runs, no stack can be read, so stackTrace fails.
  EXPECT_FALSE(c.Request("stackTrace", {{"threadId", 1}})["success"].get<bool>());  // running
  ASSERT_TRUE(c.Request("pause", {{"threadId", 1}})["success"].get<bool>());
  EXPECT_EQ(c.WaitEvent("stopped", mark)["body"]["reason"], "pause");
  EXPECT_TRUE(c.Request("disconnect")["success"].get<bool>());
}

TEST(DapSession, NestedCallStackAndGoingBack) {
  if (!HaveFixture()) GTEST_SKIP() << "fixtures not found at " << kFixture;
  Client c;
  const Json init = c.Request("initialize");
  // initialize must report step-back support, or the stepBack and reverseContinue requests below
  // would have no meaning.
  ASSERT_TRUE(init["body"]["supportsStepBack"].get<bool>());
  ASSERT_TRUE(c.Request("launch", {{"program", kFixture + "/Objects/project"}})["success"].get<bool>());
  ASSERT_TRUE(c.Request("setBreakpoints", {{"source", {{"path", kFixture + "/LCD1602.c"}}},
                                           {"breakpoints", {{{"line", 20}}}}})["success"].get<bool>());
  size_t mark = c.recorder.messages.size();
  c.Request("configurationDone");
  ASSERT_EQ(c.WaitEvent("stopped", mark)["body"]["reason"], "breakpoint");
  // Inside LCD_Delay, called by LCD_WriteCommand, called by LCD_Init, called by main.
  const Json trace = c.Request("stackTrace", {{"threadId", 1}});
  const Json& frames = trace["body"]["stackFrames"];
  // The names are in upper case, as the Keil modules record them. Each outer frame's line is where
  // it made the call below it.
  ASSERT_EQ(frames.size(), 4u) << trace;
  const std::vector<std::pair<std::string, int>> expected = {
      {"LCD_DELAY", 20}, {"_LCD_WRITECOMMAND", 38}, {"LCD_INIT", 84}, {"MAIN", 49}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(frames[i]["name"], expected[i].first);
    EXPECT_EQ(frames[i]["line"], expected[i].second);
  }
  EXPECT_EQ(frames[3]["source"]["name"], "main.c");
  // An outer frame's scopes are its procedure's.
  const Json scopes = c.Request("scopes", {{"frameId", 1}});
  // Frame 1 is _LCD_WRITECOMMAND, so its locals must contain its own Command, not LCD_DELAY's
  // variables.
  const int locals = scopes["body"]["scopes"][0]["variablesReference"].get<int>();
  ASSERT_GT(locals, 0);
  const Json vars = c.Request("variables", {{"variablesReference", locals}});
  ASSERT_TRUE(vars["success"].get<bool>());
  bool command = false;
  for (const Json& v : vars["body"]["variables"]) command = command || v["name"] == "Command";
  EXPECT_TRUE(command) << vars;

  // Step back to the line before, then forward again and back to the breakpoint with
  // reverseContinue.
  mark = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("stepBack", {{"threadId", 1}})["success"].get<bool>());
  const Json back = c.WaitEvent("stopped", mark);
  EXPECT_EQ(back["body"]["reason"], "step");
  const Json after_back = c.Request("stackTrace", {{"threadId", 1}});
  // After stepBack the top frame's instruction pointer differs from the one at the breakpoint.
  EXPECT_NE(after_back["body"]["stackFrames"][0]["instructionPointerReference"],
            frames[0]["instructionPointerReference"]);
  // Forward to the breakpoint twice (one more turn of the delay loop), then reverseContinue
  // comes back to the first of the two stops: the same registers as there.
  auto regs = [&] {
    // The repl's `regs` output is used as a snapshot of the registers at each stop.
    return c.Request("evaluate", {{"expression", "regs"}, {"context", "repl"}})["body"]["result"];
  };
  mark = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("continue", {{"threadId", 1}})["success"].get<bool>());
  EXPECT_EQ(c.WaitEvent("stopped", mark)["body"]["reason"], "breakpoint");
  const Json first = regs();
  mark = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("continue", {{"threadId", 1}})["success"].get<bool>());
  EXPECT_EQ(c.WaitEvent("stopped", mark)["body"]["reason"], "breakpoint");
  // The two stops at the same breakpoint are one turn of the delay loop apart, so their registers
  // differ.
  EXPECT_NE(regs(), first);
  mark = c.recorder.messages.size();
  ASSERT_TRUE(c.Request("reverseContinue", {{"threadId", 1}})["success"].get<bool>());
  EXPECT_EQ(c.WaitEvent("stopped", mark)["body"]["reason"], "breakpoint");
  // reverseContinue stops at the most recent earlier breakpoint hit, the first of the two, with
  // its registers restored exactly.
  EXPECT_EQ(regs(), first);
  EXPECT_EQ(c.Request("stackTrace", {{"threadId", 1}})["body"]["stackFrames"][0]["line"], 20);
}

}  // namespace
}  // namespace tarx::dap
