// tarx-cli's listing commands on the C fixture: "listing" writes both files into
// ProgramDirectory and prints their paths; "disasm ADDR N" prints N lines in the listing layout.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Runs the command through the shell with popen and collects everything it writes to standard
// output. Callers append 2>&1 so error messages land in the same string. If popen fails, the
// result is empty, so the expectations fail instead of the test crashing.
std::string RunCli(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

TEST(CliListing, WritesBothListingsAndDisassemblesInTheListingLayout) {
  const std::string cli = TARX_CLI_PATH;
  const std::string omf = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";
  // An empty TARX_CLI_PATH means the command-line tool was not built, so the test is skipped
  // rather than failed.
  if (cli.empty()) GTEST_SKIP() << "tarx-cli is not built";
  if (!fs::exists(omf)) GTEST_SKIP() << "fixture keil-c-stopwatch not found at " << omf;

  // -x takes several commands separated by semicolons. The single quotes keep paths with spaces
  // intact through the shell.
  const std::string output =
      RunCli("'" + cli + "' -x 'listing; disasm 000E 3; disasm FFFF' '" + omf + "' 2>&1");
  // Both listing files are written into the directory that holds the tool's binary.
  const std::string directory = fs::path(cli).parent_path().string();
  const std::string disassembly = directory + "/disassam.txt", mixed = directory + "/mixdisas.txt";
  // The listing command prints the two file paths first. "disasm 000E 3" prints three lines.
  // "disasm FFFF" gives no count and prints one line.
  EXPECT_EQ(output, disassembly + "\n" + mixed + "\n" +
                        " 000E  120452  LCALL  00452H\n"
                        " 0011  120410  LCALL  00410H\n"
                        " 0014  7BFF    MOV    R3,#0FFH\n"
                        " FFFF  00      NOP\n");
  std::ifstream in(mixed, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("\n;void main(){\n"), std::string::npos);
  EXPECT_TRUE(fs::file_size(disassembly) > 10000);

  // 12345 is above FFFF, so the command is rejected with the allowed range in the message.
  EXPECT_NE(RunCli("'" + cli + "' -x 'disasm 12345' '" + omf + "' 2>&1")
                       .find("address out of range (0..FFFF): 12345"),
            std::string::npos);
  // With no object file argument, listing reports that nothing is loaded.
  EXPECT_NE(RunCli("'" + cli + "' -x 'listing' 2>&1").find("No program loaded"), std::string::npos);
}

}  // namespace
