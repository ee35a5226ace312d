// Breakpoint commands on the map, offline and with a pod that can refuse.
#include "target/run/breakpoints.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/target/run/run_rig.h"

namespace tarx::test {
namespace {

// Change backs all four set and clear calls. It counts every call, refuses when refuse is set, and
// otherwise updates the set. PodSetXdataBreak returns false before reaching Change when strobes is
// off, so that call is not counted.
class FakePod : public PodRunLink {
 public:
  bool PodIsStopped() override { return stopped; }
  void PodBreakEnable(int enable) override { break_enable = enable; }
  void PodSetBreakKinds(int enable) override { kinds.push_back(enable); }
  bool PodSetCodeBreak(int a) override { return Change(code, a, true); }
  bool PodClearCodeBreak(int a) override { return Change(code, a, false); }
  bool PodSetXdataBreak(int a) override { return strobes && Change(xdata, a, true); }
  bool PodClearXdataBreak(int a) override { return Change(xdata, a, false); }
  void PodReset() override { ++resets; }
  void PodReadInternal(MachineState&) override { ++internal_reads; }

  bool Change(std::set<int>& bits, int a, bool on) {
    ++calls;
    if (refuse) return false;
    if (on) bits.insert(a);
    else bits.erase(a);
    return true;
  }
  bool stopped = true, refuse = false, strobes = true;
  // break_enable starts at -1 so a test can tell whether PodBreakEnable ran at all.
  int break_enable = -1, calls = 0, resets = 0, internal_reads = 0;
  std::vector<int> kinds;
  std::set<int> code, xdata;
};

struct BreakRig {
  BreakRig() {
    debug.module_low = 0;
    debug.module_high = 0x40;
    debug.procedures = {{0x00, 0x40}};
    debug.lines = {1, 3, 4};  // line 2 is a comment
    debug.addresses = {0x00, 0x10, 0x20};
  }
  void GoOnline() {
    run.OnlineMode = 1;
    // The pod is addressed only when OnlineMode is set and the pod is installed.
    // OfflineNoPodIsAddressed installs the pod without setting OnlineMode and sees no calls.
    breakpoints.set_pod(&pod);
  }
  BreakpointMap map;
  RunVariables run;
  RecordingReporter reporter;
  FakeDebug debug;
  FakePod pod;
  // Members are built in declaration order, so map, run and reporter exist before breakpoints is
  // built on top of them.
  Breakpoints breakpoints{map, run, reporter};
};

// Editor lines are 0-based: editor line 2 is source line 3 at 0x10; editor line 1 is the comment.
TEST(Breakpoints, TogglingTwiceRestoresMapAndPod) {
  for (bool source_view : {true, false}) {
    BreakRig rig;
    rig.GoOnline();
    // This XDATA bit must survive both toggles: only the program bit is added and then removed.
    rig.map[0x10] = BreakpointMap::kXdataBreak;
    ToggleOutcome first = rig.breakpoints.ToggleFromView(rig.debug, 0, 2, source_view, false);
    EXPECT_TRUE(first.handled && first.ok && first.mark);
    EXPECT_EQ(first.address, 0x10);
    EXPECT_EQ(rig.map[0x10], BreakpointMap::kXdataBreak | BreakpointMap::kProgramBreak);
    EXPECT_EQ(rig.pod.code.count(0x10), 1u);
    // After the change the pod is left with breaks disabled (0).
    EXPECT_EQ(rig.pod.break_enable, 0);
    ToggleOutcome second = rig.breakpoints.ToggleFromView(rig.debug, 0, 2, source_view, true);
    EXPECT_TRUE(second.ok);
    EXPECT_FALSE(second.mark);
    EXPECT_EQ(rig.map[0x10], BreakpointMap::kXdataBreak);
    EXPECT_TRUE(rig.pod.code.empty());
  }
}

TEST(Breakpoints, CommentLineGetsOnlyTheMarkAndNoModuleDoesNothing) {
  BreakRig rig;
  rig.GoOnline();
  ToggleOutcome out = rig.breakpoints.ToggleFromView(rig.debug, 0, 1, true, false);
  EXPECT_TRUE(out.handled && out.ok && out.mark);
  EXPECT_EQ(out.address, -1);
  EXPECT_EQ(rig.pod.calls, 0);
  // With no module the toggle is not handled and the map stays all zero.
  out = rig.breakpoints.ToggleFromView(rig.debug, view_module::kNone, 2, true, false);
  EXPECT_FALSE(out.handled);
  for (uint8_t b : rig.map.bytes) ASSERT_EQ(b, 0);
}

TEST(Breakpoints, PodRefusalKeepsTheMapAndSaysSo) {
  BreakRig rig;
  rig.GoOnline();
  rig.pod.refuse = true;
  ToggleOutcome out = rig.breakpoints.ToggleFromView(rig.debug, 0, 2, true, false);
  EXPECT_FALSE(out.ok);
  EXPECT_FALSE(out.mark);
  // After the refusal the map byte is not touched.
  EXPECT_EQ(rig.map[0x10], 0);
  // Without the strobe options the pod takes no XDATA breakpoint.
  rig.pod.refuse = false;
  rig.pod.strobes = false;
  EXPECT_FALSE(rig.breakpoints.ToggleXdataBreak(0x1234));
  EXPECT_FALSE(rig.map.XdataBreakAt(0x1234));
  // Each refusal posts its own message: the first comes from the toggle, the second from this
  // XDATA request.
  ASSERT_EQ(rig.reporter.messages.size(), 2u);
  EXPECT_EQ(rig.reporter.messages[1], "Can not set/remove Emulator BreakPoint.");
}

TEST(Breakpoints, OfflineNoPodIsAddressed) {
  BreakRig rig;
  rig.breakpoints.set_pod(&rig.pod);  // installed, but OnlineMode is clear
  EXPECT_TRUE(rig.breakpoints.SetProgramBreak(0x20, true));
  EXPECT_TRUE(rig.breakpoints.ToggleXdataBreak(0x20));
  EXPECT_EQ(rig.map[0x20], BreakpointMap::kProgramBreak | BreakpointMap::kXdataBreak);
  EXPECT_TRUE(rig.breakpoints.RemoveAll(true, true));
  EXPECT_EQ(rig.map[0x20], 0);
  EXPECT_EQ(rig.pod.calls, 0);
}

TEST(Breakpoints, RemoveAllFollowsItsTwoSettings) {
  struct Case {
    bool program, xdata;
    // left is the byte that should remain at 0x300, with bit 0 for the program break and bit 1 for
    // the XDATA break. The pod's two sets must mirror those bits. With both settings false, 0x03
    // stays.
    uint8_t left;
  };
  for (const Case c : {Case{true, false, BreakpointMap::kXdataBreak},
                       Case{false, true, BreakpointMap::kProgramBreak}, Case{true, true, 0},
                       Case{false, false, 0x03}}) {
    BreakRig rig;
    rig.GoOnline();
    rig.breakpoints.SetProgramBreak(0x300, true);
    rig.breakpoints.ToggleXdataBreak(0x300);
    EXPECT_TRUE(rig.breakpoints.RemoveAll(c.program, c.xdata));
    EXPECT_EQ(rig.map[0x300], c.left);
    EXPECT_EQ(rig.pod.code.size(), (c.left & 1) ? 1u : 0u);
    EXPECT_EQ(rig.pod.xdata.size(), (c.left & 2) ? 1u : 0u);
  }
}

TEST(Breakpoints, RemoveAllNeedsAStoppedPodAndUnloadDoesNotReport) {
  BreakRig rig;
  rig.GoOnline();
  rig.breakpoints.SetProgramBreak(0x20, true);
  // While the pod runs, RemoveAll fails, keeps the map and reports once. RemoveOnUnload fails
  // silently, and once the pod is stopped it clears the byte.
  rig.pod.stopped = false;
  EXPECT_FALSE(rig.breakpoints.RemoveAll(true, false));
  EXPECT_EQ(rig.map[0x20], BreakpointMap::kProgramBreak);
  ASSERT_EQ(rig.reporter.messages.size(), 1u);
  EXPECT_EQ(rig.reporter.messages[0], "Can not set/remove Emulator BreakPoint.");
  EXPECT_FALSE(rig.breakpoints.RemoveOnUnload(true, false));
  EXPECT_EQ(rig.reporter.messages.size(), 1u);
  rig.pod.stopped = true;
  EXPECT_TRUE(rig.breakpoints.RemoveOnUnload(true, false));
  EXPECT_EQ(rig.map[0x20], 0);
}

TEST(Breakpoints, TemporaryMarksOnlyWhereNoProgramBreakpointIs) {
  BreakpointMap map;
  map[0x10] = BreakpointMap::kProgramBreak;
  map[0x20] = BreakpointMap::kXdataBreak;
  EXPECT_FALSE(map.PlaceTemporaryMark(0x10));
  EXPECT_TRUE(map.PlaceTemporaryMark(0x20));
  // Placing the mark adds 0x81 to the XDATA bit (0x02). ClearTemporaryMark takes it off again. At
  // 0x10, where placing was refused, the program breakpoint stays.
  EXPECT_EQ(map[0x20], 0x83);
  map.ClearTemporaryMark(0x20);
  map.ClearTemporaryMark(0x10);
  EXPECT_EQ(map[0x20], BreakpointMap::kXdataBreak);
  EXPECT_EQ(map[0x10], BreakpointMap::kProgramBreak);
}

// With a pod in use the run start sends the kind enables (0 for Run) and the refresh reads
// internal memory back; Stop without a worker resets the pod and still posts UM_RUN_END.
TEST(Breakpoints, RunStartsSendTheBreakKindsToThePod) {
  struct EndingBody : RunWorkerBody {
    // The body ends the worker at once, so each pass is over as soon as it starts.
    void Run(RunControl& control) override { control.EndWorker(); }
  } body;
  RunRig rig;
  FakePod pod;
  rig.control->set_pod(&pod);
  rig.control->set_pod_body(&body);
  rig.run.OnlineMode = 1;
  rig.Do(RunCommand::kGo);
  ASSERT_TRUE(rig.control->Command(RunCommand::kRun));
  rig.control->Halt();  // the body ends every pass at once; Run would repeat for ever
  ASSERT_TRUE(rig.Settle());
  EXPECT_EQ(pod.kinds, (std::vector<int>{1, 0}));
  // The two starts, Go and Run, each read internal memory back once.
  EXPECT_EQ(pod.internal_reads, 2);
  // Stop runs with no worker alive, yet it still resets the pod and queues an event. The final
  // Settle drains that event.
  rig.control->Stop();
  EXPECT_EQ(pod.resets, 1);
  EXPECT_FALSE(rig.events.empty());
  rig.Settle();
}

}  // namespace
}  // namespace tarx::test
