// Choosing and opening the port back ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "target/pod/port_link_ppdev.h"
#include "target/pod/port_link_select.h"
#include "target/pod/port_link_soft.h"

namespace tarx::test {
namespace {

namespace fs = std::filesystem;

// A fake sysfs tree is built under the temp directory. For parport0 only the first field is taken,
// as decimal: 888 is 0x378. parport1 is read as hex. parport2 (with "none") and "default" (with no
// base-addr file) give no device, so exactly two devices remain.
TEST(PortBackEnds, ParallelPortsMapToTheirBaseAddresses) {
  const fs::path root = fs::temp_directory_path() / ("tarx-parport-" + std::to_string(::getpid()));
  fs::create_directories(root / "parport0");
  fs::create_directories(root / "parport1");
  fs::create_directories(root / "parport2");
  fs::create_directories(root / "default");
  std::ofstream(root / "parport0" / "base-addr") << "888\t1912\n";  // how the kernel writes it
  std::ofstream(root / "parport1" / "base-addr") << "0x278\n";
  std::ofstream(root / "parport2" / "base-addr") << "none\n";
  auto devices = ListParportDevices(root.string(), "/dev");
  // The listing order is not relied on, so the devices are sorted by path before they are checked.
  std::sort(devices.begin(), devices.end(),
            [](const ParportDevice& a, const ParportDevice& b) { return a.path < b.path; });
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].path, "/dev/parport0");
  EXPECT_EQ(devices[0].base, 0x378);
  EXPECT_EQ(devices[1].path, "/dev/parport1");
  EXPECT_EQ(devices[1].base, 0x278);
  fs::remove_all(root);
  // Once the tree is removed, a missing root gives an empty list rather than an error.
  EXPECT_TRUE(ListParportDevices(root.string()).empty());
}

TEST(PortBackEnds, DeviceThatCannotBeClaimedLeavesAFailedLinkWithoutMessage) {
  RecordingReporter reporter;
  // The device path does not exist, so the claim fails quietly: the link is marked failed, reads
  // return 0 and the reporter gets nothing.
  PpdevPortLink link(&reporter, {{"/nonexistent/parport0", 0x378}});
  EXPECT_FALSE(link.Open());
  EXPECT_TRUE(link.LinkFailed());
  EXPECT_EQ(link.PortRead(0x379), 0);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST(PortBackEnds, ChoicesByName) {
  for (const char* name : {"auto", "ppdev", "direct", "soft"}) {
    PortChoice choice;
    // Each name must round-trip through ParsePortChoice and PortChoiceName.
    ASSERT_TRUE(ParsePortChoice(name, choice));
    EXPECT_STREQ(PortChoiceName(choice), name);
  }
  PortChoice choice;
  EXPECT_FALSE(ParsePortChoice("lpt1", choice));
  // The software pod needs its pod; without one there is no port.
  auto none = OpenPortLink(PortChoice::kSoft, nullptr, nullptr);
  EXPECT_EQ(none->Name(), "none");
  EXPECT_TRUE(none->LinkFailed());
  SoftPod pod;
  auto soft = OpenPortLink(PortChoice::kSoft, nullptr, &pod);
  EXPECT_EQ(soft->Name(), "soft");
  EXPECT_FALSE(soft->LinkFailed());
  // The pod answers at its base only: register 0x00 shows it stopped.
  soft->PortWrite(0x378, 0x80);
  soft->PortWrite(0x37A, 0x05);
  soft->PortWrite(0x37A, 0x04);
  EXPECT_EQ(soft->PortRead(0x379) & 0xF0, 0x80);
  // 0x279 is the status port of another base, where the pod does not answer, so it reads 0.
  EXPECT_EQ(soft->PortRead(0x279), 0);
}

}  // namespace
}  // namespace tarx::test
