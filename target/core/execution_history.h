// The execution history of the simulator: an undo log of what every instruction changed, kept in
// a bounded ring of blocks, each block opening with a full checkpoint of the machine. Stepping
// back applies the undo records newest first; a long jump back restores the checkpoint of the
// target's block and executes forward to it. Changes made between runs (a window edit, Set New
// PC) are found by comparing the machine with the state the last run left and are kept as edit
// records, so that going back past them restores what was there before.
//
// With the peripheral model on, each instruction's record is followed by a model record of what
// the timers, the serial port and the interrupt system changed, only when they changed anything
// it watches (see undo_record.h), and the serial journal keeps the bytes received and sent, so
// that executing forward again after going back receives the same bytes in the same cycles and
// sends none twice. Going back by undoing records (rather than executing forward from a
// checkpoint) keeps every backward command a walk of single steps, as with the model off. Single
// steps write a model record per instruction; the Go loop writes them only where it hands the
// piled-up cycles over to the timers, and a backward move ends by bringing the counts up to date
// (SettleModel), so every stop shows the machine as single steps would have left it.
//
// Threads: the run worker records and steps back while a run is in progress; the interface
// thread calls Sync, Reset and the settings only while no run is going on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "target/core/machine_state.h"
#include "target/core/serial_journal.h"

namespace tarx {

inline constexpr size_t kDefaultHistoryBytes = size_t(256) << 20;
inline constexpr size_t kMinimumHistoryBytes = size_t(4) << 20;

// What an undone instruction record says about the instruction it undid; the reverse run
// commands decide with it where to stop.
struct UndoneStep {
  int32_t pc = -1;           // the instruction's address (TargetPC now)
  bool interrupt = false;    // the step also entered an interrupt routine
};

// The whole machine as a checkpoint holds it.
struct MachineCheckpoint {
  std::array<uint8_t, kCodeSpaceSize> code;
  std::array<uint8_t, kInternalSize> internal;
  std::array<uint8_t, kXdataSize> xdata;
  int32_t pc = 0;
  uint64_t cycles = 0;
  std::vector<uint8_t> peripherals;
};

class ExecutionHistory {
 public:
  struct FreeBytes {
    void operator()(uint8_t* bytes) const;
  };
  using BlockBytes = std::unique_ptr<uint8_t[], FreeBytes>;

  // Bytes of one block of undo records. A checkpoint opens each block.
  static constexpr size_t kBlockBytes = size_t(2) << 20;
  // Room a writer makes sure of before one instruction record and the model records around it
  // (a hand-over before, a look after, and the hand-over where the block or the run ends: the
  // largest the instruction path writes); see undo_record.h.
  static constexpr size_t kMaxInstructionRecord = 640;

  explicit ExecutionHistory(size_t capacity_bytes = kDefaultHistoryBytes);
  ~ExecutionHistory();
  ExecutionHistory(const ExecutionHistory&) = delete;
  ExecutionHistory& operator=(const ExecutionHistory&) = delete;

  // --- Settings (no run in progress) ---
  // Recording on or off; off drops the history.
  void SetEnabled(bool on);
  bool enabled() const { return enabled_; }
  // The bound of all blocks and checkpoints together (at least kMinimumHistoryBytes); a smaller
  // bound than what is held drops the oldest blocks at once.
  void SetCapacity(size_t bytes);
  size_t capacity() const { return capacity_; }

  // --- Lifetime of one history ---
  // A new history that begins at the machine as it is (the program start); nothing to go back to.
  void Reset(const MachineState& m);
  // Forget everything (a new program, recording turned off, the pod in use).
  void Clear();
  bool active() const { return active_; }

  // Before a run: records what changed since the last run ended (or begins a history when none
  // is active). Returns whether an edit record was written.
  bool Sync(const MachineState& m);
  // After a run or a backward move: the machine as it is now is the state the next Sync compares
  // with.
  void MarkStopped(const MachineState& m);

  // --- Position ---
  // Instructions executed since the history began (the absolute index of the next one).
  uint64_t position() const { return position_; }
  // The oldest position that can still be reached.
  uint64_t oldest() const;
  uint64_t reachable() const { return position_ - oldest(); }
  bool AtStart() const { return position_ == oldest(); }
  // Bytes held now (undo records and checkpoints).
  size_t bytes_held() const;
  size_t record_bytes() const;
  // Set when old history was dropped since the last call of TakeDropNotice (once per history).
  bool TakeDropNotice();
  uint64_t dropped_instructions() const { return dropped_; }

  // --- Going back (worker, or interface thread while idle) ---
  // Undoes the newest instruction and the edits made after it; edits made before it ran stay
  // (the state at a position includes the edits made there). False at the start of the history.
  bool StepBack(MachineState& m, UndoneStep* step = nullptr);
  // The address of the instruction StepBack would undo, -1 at the start of the history.
  int32_t PeekPreviousPc(const MachineState& m) const;
  // Goes back to the absolute position `target` (oldest() <= target <= position()). Within the
  // newest block it undoes record by record; further back it restores a checkpoint and executes
  // forward to the target (`forward(n)` executes exactly n instructions, recording them). Blocks
  // with edits in them are always undone record by record.
  template <class Forward>
  bool GoBackTo(MachineState& m, uint64_t target, Forward&& forward);

  // --- The instruction path (undo_record.h) ---
  // Gets a block with room for one instruction record; takes the checkpoint of a new block from
  // the machine (with its PC `pc`, the instruction about to run).
  uint8_t* Room(const MachineState& m, int32_t pc);
  // Commits the records written since Room: `end` is one past the last byte, `count` how many.
  void Commit(uint8_t* end, uint64_t count) {
    head_->used = size_t(end - head_->bytes.get());
    head_->instructions += count;
    position_ += count;
  }
  uint8_t* block_end() const { return head_->bytes.get() + kBlockBytes; }

  // The cycle counter and the peripheral state the history keeps (null/empty when the machine
  // has none). Peripheral bytes are compared wherever the model's state is recorded (every
  // single step, every hand-over of a run); keep them small.
  void set_cycle_counter(uint64_t* cycles) { cycles_ = cycles; }
  void set_peripheral_state(uint8_t* bytes, size_t size);
  uint64_t* cycle_counter() const { return cycles_; }
  const uint8_t* peripheral_bytes() const { return periph_; }
  size_t peripheral_size() const { return periph_size_; }
  uint8_t* peripheral_shadow() { return periph_shadow_.data(); }
  // The serial bytes of the history (the simulator puts it in front of the machine's link while
  // recording).
  SerialJournal& serial_journal() { return serial_journal_; }

  // Takes or restores a whole-machine checkpoint (also for tests).
  void TakeCheckpoint(const MachineState& m, int32_t pc, MachineCheckpoint& into) const;
  void RestoreCheckpoint(const MachineCheckpoint& from, MachineState& m) const;

 private:
  struct Block {
    BlockBytes bytes;
    size_t used = 0;
    uint64_t first = 0;         // position of the block's first instruction
    uint64_t instructions = 0;  // instruction records in the block
    bool edits = false;         // an edit record is in the block
    std::unique_ptr<MachineCheckpoint> start;  // the machine before the block's first record
  };

  size_t BlockCost() const;
  size_t MaxBlocks() const;
  // False only when not one block could be had (no memory, nothing to reuse).
  bool OpenBlock(const MachineState& m, int32_t pc);
  void DropOldest();
  // Forgets the serial bytes before the oldest checkpoint.
  void TrimSerialJournal();
  // Undoes the instruction record that ends at `end` (TargetPC is the PC after it).
  void UndoInstruction(MachineState& m, const uint8_t* record, const uint8_t* end,
                       UndoneStep* step);
  // Undoes the newest record of the head block (dropping the block when it becomes empty and an
  // older one exists). Returns false when nothing is left.
  bool UndoRecord(MachineState& m, bool& was_instruction, UndoneStep* step);
  // The newest record's first byte and length, or null.
  const uint8_t* NewestRecord(size_t& length) const;
  void WriteEditRecord(const MachineState& m);
  bool RestoreBlockStart(MachineState& m, size_t index);
  // After going back with the peripheral model: the hand-overs at the start of the instruction
  // undone last are undone too, and counts left lazy by a recording run are brought up to where a
  // single step leaves them, in a hand-over record that the next step back undoes first.
  void SettleModel(MachineState& m);

  bool enabled_ = true;
  bool active_ = false;
  size_t capacity_;
  uint64_t position_ = 0;
  uint64_t dropped_ = 0;
  bool drop_notice_ = false;
  bool drop_told_ = false;
  std::deque<std::unique_ptr<Block>> blocks_;
  Block* head_ = nullptr;
  std::vector<BlockBytes> spare_;  // buffers of dropped blocks, reused
  BlockBytes AllocateBlock();

  // The state the last run left (what Sync compares with).
  std::unique_ptr<MachineCheckpoint> shadow_;
  bool shadow_valid_ = false;

  uint64_t* cycles_ = nullptr;
  uint8_t* periph_ = nullptr;
  size_t periph_size_ = 0;
  std::vector<uint8_t> periph_shadow_;
  SerialJournal serial_journal_;
};

template <class Forward>
bool ExecutionHistory::GoBackTo(MachineState& m, uint64_t target, Forward&& forward) {
  if (!active_ || target > position_ || target < oldest()) return false;
  // Find the block that holds the target (the state before its record `target`).
  size_t index = blocks_.size();
  while (index > 0 && blocks_[index - 1]->first > target) --index;
  if (index == 0) return false;
  --index;
  const Block& block = *blocks_[index];
  const bool newest = index + 1 == blocks_.size();
  bool edits = false;
  for (size_t i = index; i < blocks_.size(); ++i) edits = edits || blocks_[i]->edits;
  if (newest || edits || position_ - target <= target - block.first) {
    while (position_ > target) {
      bool instruction = false;
      if (!UndoRecord(m, instruction, nullptr)) return false;
    }
    SettleModel(m);
    return true;
  }
  if (!RestoreBlockStart(m, index)) return false;
  forward(target - position_);
  return position_ == target;
}

}  // namespace tarx
