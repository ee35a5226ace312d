// Timer-, UART- and interrupt-driven C programs compiled with sdcc, run by tarx-cli with the
// peripheral model on and by s51 as an 8052: the final RAM and SFRs, the machine cycles and the
// bytes sent through the serial port must agree, and the serial text is what the program means.
// The UART programs are compared without their timing: s51's bit times are not the chip's (in
// mode 1 at SMOD = 0 it sends twice as fast as the timer-1 rate gives), and it reads its input
// file when its host gets round to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "s51_driver.h"

namespace tarx::difftest {
namespace {

namespace fs = std::filesystem;

struct PeripheralProgram {
  const char* name;
  bool timed;                 // cycles compared (see CompareWithS51Peripherals)
  const char* serial_input;   // bytes the program receives ("" none)
  const char* serial_output;  // what it must send
};

std::ostream& operator<<(std::ostream& out, const PeripheralProgram& program) {
  return out << program.name;
}

class PeripheralPrograms : public ::testing::TestWithParam<PeripheralProgram> {};

TEST_P(PeripheralPrograms, AgreeWithS51) {
  if (!ToolAvailable("s51")) GTEST_SKIP() << "s51 (Debian package sdcc-ucsim) is not installed";
  if (!ToolAvailable("sdcc")) GTEST_SKIP() << "sdcc is not installed";
  const PeripheralProgram& program = GetParam();
  const fs::path dir = fs::temp_directory_path() /
                       ("tarx-periph-" + std::string(program.name) + "-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path source = fs::path(TARX_PERIPHERAL_PROGRAMS_DIR) / (std::string(program.name) + ".c");
  const std::string compile = "cd '" + dir.string() + "' && sdcc -mmcs51 '" + source.string() +
                              "' >compile.log 2>&1";
  ASSERT_EQ(std::system(compile.c_str()), 0) << "sdcc failed on " << source;
  const fs::path hex = dir / (std::string(program.name) + ".ihx");
  std::string input;
  if (*program.serial_input) {
    input = (dir / "serial.in").string();
    std::ofstream(input, std::ios::binary) << program.serial_input;
  }
  std::string output;
  EXPECT_EQ(CompareWithS51Peripherals(hex.string(), 0xFFF0, 20'000'000, input, program.timed,
                                      output),
            "");
  EXPECT_EQ(output, program.serial_output);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

INSTANTIATE_TEST_SUITE_P(
    Sdcc, PeripheralPrograms,
    ::testing::Values(
        PeripheralProgram{"timer0_counter", true, "", ""},
        PeripheralProgram{"timer2_reload", true, "", ""},
        PeripheralProgram{"nested_priorities", true, "", ""},
        PeripheralProgram{"timer0_mode3", true, "", ""},
        PeripheralProgram{"external_pins", true, "", ""},
        PeripheralProgram{"uart_polling", false, "",
                          "hello, world\r\ntwice as fast\r\nnine bits\r\n"},
        PeripheralProgram{"uart_interrupt", false, "", "interrupt-driven hello\r\n"},
        PeripheralProgram{"timer2_baud", false, "", "timer 2 baud\r\n"},
        PeripheralProgram{"uart_echo", false, "abc!", "ABC!"}),
    [](const ::testing::TestParamInfo<PeripheralProgram>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarx::difftest
