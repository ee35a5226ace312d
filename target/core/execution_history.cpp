#include "target/core/execution_history.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "target/core/opcode_table.h"
#include "target/core/peripheral_model.h"
#include "target/core/undo_record.h"

namespace tarx {

namespace {

void Put32(uint8_t*& p, uint32_t value) {
  std::memcpy(p, &value, 4);
  p += 4;
}
uint32_t Get32(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}
void Put64(uint8_t*& p, uint64_t value) {
  std::memcpy(p, &value, 8);
  p += 8;
}
uint64_t Get64(const uint8_t* p) {
  uint64_t value;
  std::memcpy(&value, p, 8);
  return value;
}

// Appends (index, old) for every byte where `now` differs from `before`; returns the count.
uint32_t PutDiffs(uint8_t*& p, const uint8_t* before, const uint8_t* now, size_t size) {
  uint32_t count = 0;
  for (size_t i = 0; i < size; ++i) {
    if (before[i] == now[i]) continue;
    p[0] = uint8_t(i);
    p[1] = uint8_t(i >> 8);
    p[2] = before[i];
    p += 3;
    ++count;
  }
  return count;
}
size_t CountDiffs(const uint8_t* a, const uint8_t* b, size_t size) {
  if (std::memcmp(a, b, size) == 0) return 0;
  size_t count = 0;
  for (size_t i = 0; i < size; ++i) count += a[i] != b[i];
  return count;
}

// The vectoring a model record ending at `end` holds, undone: SP, the two stack bytes and the PC
// from before the interrupt entry, and the entry's two cycles.
void UndoVectoring(MachineState& m, const uint8_t* end, uint64_t* cycles) {
  uint8_t* ram = m.InternalMemory.data();
  const uint8_t* v = end - 2 - undo::kModelInterruptBytes;
  const unsigned sp = v[0];
  ram[undo::Indirect((sp + 1) & 0xFF)] = v[1];
  ram[undo::Indirect((sp + 2) & 0xFF)] = v[2];
  ram[sfr::SP] = uint8_t(sp);
  m.TargetPC = v[3] | (v[4] << 8);
  if (cycles) *cycles -= 2;
}

// The `count` watched bytes a model record starting at `r` holds, put back newest first
// (`state` null: the machine keeps no peripheral state, only SFR entries apply).
void RestoreWatched(const uint8_t* r, unsigned count, uint8_t* ram, uint8_t* state) {
  for (unsigned i = count; i-- > 0;) {
    const uint8_t* e = r + 2 * i;
    if (e[0] < undo::kFirstStateIndex || state) *undo::Watched(e[0], ram, state) = e[1];
  }
}

}  // namespace

void ExecutionHistory::FreeBytes::operator()(uint8_t* bytes) const { std::free(bytes); }

// Blocks are aligned to their size and asked to live in huge pages: a long run writes hundreds of
// megabytes of fresh memory, and one fault per block instead of one per 4 KB page keeps the first
// pass nearly as fast as the ones that reuse the ring.
ExecutionHistory::BlockBytes ExecutionHistory::AllocateBlock() {
  void* bytes = std::aligned_alloc(kBlockBytes, kBlockBytes);
  if (bytes) madvise(bytes, kBlockBytes, MADV_HUGEPAGE);
  return BlockBytes(static_cast<uint8_t*>(bytes));
}

ExecutionHistory::ExecutionHistory(size_t capacity_bytes)
    : capacity_(std::max(capacity_bytes, kMinimumHistoryBytes)),
      shadow_(std::make_unique<MachineCheckpoint>()) {}

ExecutionHistory::~ExecutionHistory() = default;

void ExecutionHistory::SetEnabled(bool on) {
  if (!on) Clear();
  enabled_ = on;
}

size_t ExecutionHistory::BlockCost() const {
  return kBlockBytes + sizeof(MachineCheckpoint) + periph_size_;
}

size_t ExecutionHistory::MaxBlocks() const { return std::max<size_t>(2, capacity_ / BlockCost()); }

void ExecutionHistory::SetCapacity(size_t bytes) {
  capacity_ = std::max(bytes, kMinimumHistoryBytes);
  while (blocks_.size() > MaxBlocks()) DropOldest();
  spare_.clear();
}

void ExecutionHistory::set_peripheral_state(uint8_t* bytes, size_t size) {
  Clear();
  periph_ = bytes;
  periph_size_ = bytes ? size : 0;
  periph_shadow_.assign(periph_size_, 0);
}

static_assert(ExecutionHistory::kMaxInstructionRecord >= 32 + 3 * undo::kMaxModelRecord,
              "room for the largest instruction record and the model records around it");

void ExecutionHistory::Clear() {
  serial_journal_.Clear();
  for (auto& block : blocks_) spare_.push_back(std::move(block->bytes));
  blocks_.clear();
  head_ = nullptr;
  active_ = false;
  position_ = 0;
  dropped_ = 0;
  drop_notice_ = false;
  drop_told_ = false;
  shadow_valid_ = false;
}

void ExecutionHistory::Reset(const MachineState& m) {
  Clear();
  if (!enabled_) return;
  if (!OpenBlock(m, m.TargetPC)) return;  // no memory for even one block: no history
  active_ = true;
  MarkStopped(m);
}

void ExecutionHistory::TakeCheckpoint(const MachineState& m, int32_t pc,
                                      MachineCheckpoint& into) const {
  into.code = m.CodeMemory;
  into.internal = m.InternalMemory;
  into.xdata = m.XdataMemory;
  into.pc = pc & 0xFFFF;
  into.cycles = cycles_ ? *cycles_ : 0;
  if (periph_) into.peripherals.assign(periph_, periph_ + periph_size_);
  else into.peripherals.clear();
}

void ExecutionHistory::RestoreCheckpoint(const MachineCheckpoint& from, MachineState& m) const {
  m.CodeMemory = from.code;
  m.InternalMemory = from.internal;
  m.XdataMemory = from.xdata;
  m.TargetPC = from.pc;
  m.RefreshRegisterBank();
  if (cycles_) *cycles_ = from.cycles;
  if (periph_ && from.peripherals.size() == periph_size_)
    std::memcpy(periph_, from.peripherals.data(), periph_size_);
}

bool ExecutionHistory::OpenBlock(const MachineState& m, int32_t pc) {
  if (!blocks_.empty() && blocks_.size() >= MaxBlocks()) DropOldest();
  auto block = std::make_unique<Block>();
  if (!spare_.empty()) {
    block->bytes = std::move(spare_.back());
    spare_.pop_back();
  } else {
    block->bytes = AllocateBlock();
    if (!block->bytes) {
      // Out of memory: the ring ends here; its oldest block (or, with one, all of the history so
      // far) makes room.
      if (blocks_.size() >= 2) {
        DropOldest();
      } else if (!blocks_.empty()) {
        dropped_ += blocks_.front()->instructions;
        if (!drop_told_) drop_notice_ = true;
        spare_.push_back(std::move(blocks_.front()->bytes));
        blocks_.clear();
        serial_journal_.Trim(m.Peripherals.bytes_received, m.Peripherals.bytes_sent);
      }
      if (spare_.empty()) return false;  // not even one block: nothing can be recorded
      block->bytes = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  block->first = position_;
  block->start = std::make_unique<MachineCheckpoint>();
  TakeCheckpoint(m, pc, *block->start);
  blocks_.push_back(std::move(block));
  head_ = blocks_.back().get();
  return true;
}

void ExecutionHistory::DropOldest() {
  if (blocks_.size() < 2) return;
  dropped_ += blocks_.front()->instructions;
  spare_.push_back(std::move(blocks_.front()->bytes));
  blocks_.pop_front();
  if (!drop_told_) drop_notice_ = true;
  TrimSerialJournal();
}

void ExecutionHistory::TrimSerialJournal() {
  const std::vector<uint8_t>& oldest = blocks_.front()->start->peripherals;
  if (oldest.size() != sizeof(PeripheralState)) return;
  PeripheralState state;
  std::memcpy(&state, oldest.data(), sizeof state);
  serial_journal_.Trim(state.bytes_received, state.bytes_sent);
}

bool ExecutionHistory::TakeDropNotice() {
  if (!drop_notice_) return false;
  drop_notice_ = false;
  drop_told_ = true;
  return true;
}

uint64_t ExecutionHistory::oldest() const {
  return blocks_.empty() ? position_ : blocks_.front()->first;
}

size_t ExecutionHistory::bytes_held() const { return blocks_.size() * BlockCost(); }

size_t ExecutionHistory::record_bytes() const {
  size_t total = 0;
  for (const auto& block : blocks_) total += block->used;
  return total;
}

uint8_t* ExecutionHistory::Room(const MachineState& m, int32_t pc) {
  if (head_ == nullptr || head_->used + kMaxInstructionRecord > kBlockBytes) OpenBlock(m, pc);
  return head_->bytes.get() + head_->used;
}

bool ExecutionHistory::Sync(const MachineState& m) {
  if (!enabled_) return false;
  if (!active_) {
    Reset(m);
    return false;
  }
  if (!shadow_valid_) {
    MarkStopped(m);
    return false;
  }
  const MachineCheckpoint& s = *shadow_;
  const bool same =
      (m.TargetPC & 0xFFFF) == s.pc && (cycles_ ? *cycles_ : 0) == s.cycles &&
      std::memcmp(m.InternalMemory.data(), s.internal.data(), kInternalSize) == 0 &&
      std::memcmp(m.XdataMemory.data(), s.xdata.data(), kXdataSize) == 0 &&
      std::memcmp(m.CodeMemory.data(), s.code.data(), kCodeSpaceSize) == 0 &&
      (periph_ == nullptr || std::memcmp(periph_, s.peripherals.data(), periph_size_) == 0);
  if (same) return false;
  WriteEditRecord(m);
  return true;
}

void ExecutionHistory::MarkStopped(const MachineState& m) {
  if (!active_) return;
  TakeCheckpoint(m, m.TargetPC, *shadow_);
  shadow_valid_ = true;
}

void ExecutionHistory::WriteEditRecord(const MachineState& m) {
  const MachineCheckpoint& s = *shadow_;
  const size_t n_internal = CountDiffs(s.internal.data(), m.InternalMemory.data(), kInternalSize);
  const size_t n_xdata = CountDiffs(s.xdata.data(), m.XdataMemory.data(), kXdataSize);
  const size_t n_code = CountDiffs(s.code.data(), m.CodeMemory.data(), kCodeSpaceSize);
  const size_t n_periph =
      periph_ ? CountDiffs(s.peripherals.data(), periph_, periph_size_) : 0;
  const size_t length = 2 + 4 * 4 + 3 * (n_internal + n_xdata + n_code + n_periph) + 8 + 6;
  if (head_ == nullptr || head_->used + length > kBlockBytes) OpenBlock(m, s.pc);
  uint8_t* const start = head_->bytes.get() + head_->used;
  uint8_t* p = start;
  *p++ = uint8_t(s.pc);
  *p++ = uint8_t(s.pc >> 8);
  Put32(p, uint32_t(n_internal));
  PutDiffs(p, s.internal.data(), m.InternalMemory.data(), kInternalSize);
  Put32(p, uint32_t(n_xdata));
  PutDiffs(p, s.xdata.data(), m.XdataMemory.data(), kXdataSize);
  Put32(p, uint32_t(n_code));
  PutDiffs(p, s.code.data(), m.CodeMemory.data(), kCodeSpaceSize);
  Put32(p, uint32_t(n_periph));
  if (periph_) PutDiffs(p, s.peripherals.data(), periph_, periph_size_);
  Put64(p, s.cycles);
  *p++ = undo::kEditKind;
  Put32(p, uint32_t(p - start + 5));
  *p++ = undo::kLongRecord;
  head_->used += size_t(p - start);
  head_->edits = true;
  MarkStopped(m);
}

namespace {

// The length of the record that ends at `end`.
size_t RecordLength(const uint8_t* end) {
  const uint8_t head = end[-1];
  if (head == undo::kLongRecord) return Get32(end - 5);
  if (head == undo::kModelHead || head == undo::kLookHead || head == undo::kHandOverHead) {
    const uint8_t count = end[-2];
    return 2 + 2 * size_t(count & ~undo::kModelInterrupt) +
           ((count & undo::kModelInterrupt) ? undo::kModelInterruptBytes : 0);
  }
  size_t count = head >> undo::kCountShift;
  size_t length = 1;
  if (count == undo::kCountEscape) {
    count = end[-2];
    ++length;
  }
  if ((head & undo::kLengthMask) == 0) length += 2;
  if (head & undo::kPsw) ++length;
  if (head & undo::kAcc) ++length;
  if (head & undo::kXdata) length += 3;
  return length + 3 * count;
}

// The address of the instruction whose record ends at `end`, given the PC after it.
int32_t RecordPc(const uint8_t* end, int32_t pc_after) {
  const uint8_t head = end[-1];
  const unsigned fall_through = head & undo::kLengthMask;
  if (fall_through) return int32_t((uint32_t(pc_after) - fall_through) & 0xFFFF);
  const uint8_t* pc = end - 3 - ((head >> undo::kCountShift) == undo::kCountEscape ? 1 : 0);
  return pc[0] | (pc[1] << 8);
}

}  // namespace

const uint8_t* ExecutionHistory::NewestRecord(size_t& length) const {
  if (head_ == nullptr || head_->used == 0) return nullptr;
  const uint8_t* end = head_->bytes.get() + head_->used;
  length = RecordLength(end);
  return end - length;
}

int32_t ExecutionHistory::PeekPreviousPc(const MachineState& m) const {
  if (!active_ || position_ == oldest()) return -1;
  // The newest instruction record: edit records on top give the PC before them.
  int32_t pc_after = m.TargetPC & 0xFFFF;
  const Block* block = head_;
  size_t used = block ? block->used : 0;
  size_t index = blocks_.size();
  while (block) {
    while (used > 0) {
      const uint8_t* end = block->bytes.get() + used;
      if (end[-1] == undo::kModelHead) {
        // The instruction record lies beneath; after a vectoring the PC after it was the
        // return address.
        const size_t length = RecordLength(end);
        if (end[-2] & undo::kModelInterrupt) pc_after = end[-4] | (end[-3] << 8);
        end -= length;
        return RecordPc(end, pc_after);
      }
      if (end[-1] == undo::kLookHead || end[-1] == undo::kHandOverHead) {
        // A look after the instruction beneath, or a hand-over: after a vectoring the PC after
        // the instruction was the return address.
        if (end[-2] & undo::kModelInterrupt) pc_after = end[-4] | (end[-3] << 8);
        used -= RecordLength(end);
        continue;
      }
      if (end[-1] != undo::kLongRecord) return RecordPc(end, pc_after);
      const size_t length = Get32(end - 5);
      const uint8_t* record = end - length;
      pc_after = record[0] | (record[1] << 8);
      used -= length;
    }
    if (--index == 0) break;
    block = blocks_[index - 1].get();
    used = block->used;
  }
  return -1;
}

void ExecutionHistory::UndoInstruction(MachineState& m, const uint8_t* r, const uint8_t* end,
                                       UndoneStep* step) {
  uint8_t* ram = m.InternalMemory.data();
  const uint8_t head = end[-1];
  const int32_t pc = RecordPc(end, m.TargetPC);
  unsigned count = head >> undo::kCountShift;
  if (count == undo::kCountEscape) count = end[-2];
  const uint8_t* p = r;
  // Newest write last in the list: undone first, so that a byte written twice ends with its
  // oldest value.
  for (unsigned i = count; i-- > 0;) {
    const uint8_t* e = p + 3 * i;
    ram[e[0] | (e[1] << 8)] = e[2];
  }
  p += 3 * count;
  if (head & undo::kXdata) {
    m.XdataMemory[p[0] | (p[1] << 8)] = p[2];
    p += 3;
  }
  if (head & undo::kAcc) ram[sfr::ACC] = *p++;
  if (head & undo::kPsw) ram[sfr::PSW] = *p++;
  if (cycles_) *cycles_ -= OpcodeOf(m.CodeMemory[pc]).cycles;
  --head_->instructions;
  --position_;
  if (step) step->pc = pc;
  m.TargetPC = pc;
  m.RefreshRegisterBank();
}

bool ExecutionHistory::UndoRecord(MachineState& m, bool& was_instruction, UndoneStep* step) {
  while (head_ != nullptr && head_->used == 0) {
    if (blocks_.size() < 2) return false;
    spare_.push_back(std::move(head_->bytes));
    blocks_.pop_back();
    head_ = blocks_.back().get();
  }
  if (head_ == nullptr) return false;
  size_t length = 0;
  const uint8_t* r = NewestRecord(length);
  const uint8_t* const end = r + length;
  uint8_t* ram = m.InternalMemory.data();
  const uint8_t head = end[-1];
  int32_t pc;
  if (head == undo::kLongRecord) {
    // An edit record.
    pc = r[0] | (r[1] << 8);
    const uint8_t* p = r + 2;
    auto restore = [&p](uint8_t* bytes) {
      const uint32_t n = Get32(p);
      p += 4;
      for (uint32_t i = 0; i < n; ++i, p += 3)
        if (bytes) bytes[p[0] | (p[1] << 8)] = p[2];
    };
    restore(ram);
    restore(m.XdataMemory.data());
    restore(m.CodeMemory.data());
    restore(periph_);
    if (cycles_) *cycles_ = Get64(p);
    was_instruction = false;
  } else if (head == undo::kLookHead || head == undo::kHandOverHead) {
    // A look after an instruction or a hand-over of the counts, undone on its own: the
    // vectoring, then the watched bytes as they were before.
    const uint8_t count_byte = end[-2];
    const unsigned count = count_byte & ~undo::kModelInterrupt;
    if (count_byte & undo::kModelInterrupt) {
      UndoVectoring(m, end, cycles_);
      if (step) step->interrupt = true;
    }
    RestoreWatched(r, count, ram, periph_size_ == sizeof(PeripheralState) ? periph_ : nullptr);
    head_->used -= length;
    was_instruction = false;
    m.RefreshRegisterBank();
    return true;
  } else if (head == undo::kModelHead) {
    // The model record and the instruction record beneath it, newest first: the vectoring, the
    // instruction, then the watched bytes as they were before the timers advanced.
    const uint8_t count_byte = end[-2];
    const unsigned count = count_byte & ~undo::kModelInterrupt;
    if (count_byte & undo::kModelInterrupt) UndoVectoring(m, end, cycles_);
    head_->used -= length;
    size_t instruction_length = 0;
    const uint8_t* instruction = NewestRecord(instruction_length);
    UndoInstruction(m, instruction, instruction + instruction_length, step);
    head_->used -= instruction_length;
    RestoreWatched(r, count, ram, periph_size_ == sizeof(PeripheralState) ? periph_ : nullptr);
    if (step) step->interrupt = (count_byte & undo::kModelInterrupt) != 0;
    was_instruction = true;
    m.RefreshRegisterBank();
    return true;
  } else {
    UndoInstruction(m, r, end, step);
    was_instruction = true;
    head_->used -= length;
    return true;
  }
  m.TargetPC = pc;
  m.RefreshRegisterBank();
  head_->used -= length;
  return true;
}

bool ExecutionHistory::StepBack(MachineState& m, UndoneStep* step) {
  if (!active_ || position_ == oldest()) return false;
  if (step) step->interrupt = false;
  bool instruction = false;
  while (!instruction)
    if (!UndoRecord(m, instruction, step)) return false;
  SettleModel(m);
  return true;
}

void ExecutionHistory::SettleModel(MachineState& m) {
  if (head_ == nullptr || periph_size_ != sizeof(PeripheralState) || cycles_ == nullptr) return;
  // The hand-overs at the start of the instruction undone last belong to it.
  size_t length = 0;
  while (head_->used > 0) {
    const uint8_t* r = NewestRecord(length);
    if (r[length - 1] != undo::kHandOverHead) break;
    bool instruction = false;
    UndoRecord(m, instruction, nullptr);
  }
  PeripheralState& p = *reinterpret_cast<PeripheralState*>(periph_);
  if (!p.lazy) return;
  // Within a lazy stretch the counts stand where the last hand-over left them; a single step
  // would have them at the start of the newest instruction.
  uint64_t target = p.counted_to;
  if (head_->used > 0) {
    const uint8_t* r = NewestRecord(length);
    const uint8_t head = r[length - 1];
    if (head != undo::kLongRecord && head != undo::kModelHead && head != undo::kLookHead) {
      const int32_t pc = RecordPc(r + length, m.TargetPC);
      const uint64_t before = *cycles_ - OpcodeOf(m.CodeMemory[size_t(pc)]).cycles;
      if (before > target) target = before;
    }
  }
  if (head_->used + kMaxInstructionRecord > kBlockBytes) OpenBlock(m, m.TargetPC);
  uint8_t* ram = m.InternalMemory.data();
  undo::ModelBefore before;
  undo::TakeModelBefore(before, ram, p);
  const uint64_t cycles = *cycles_;
  // The serial journal hands out what the link gave in this history; it reads the cycle counter
  // as the hand-over's instruction start.
  SerialLink* link = serial_journal_.Attach(m.serial, &p);
  uint64_t n = target - p.counted_to;
  *cycles_ = target;
  for (; n > 0xFFFF; n -= 0xFFFF) peripherals::Advance(ram, p, link, 0xFFFF);
  if (n) peripherals::Advance(ram, p, link, unsigned(n));
  *cycles_ = cycles;
  p.counted_to = target;
  p.cycles_due = uint8_t(cycles - target);
  p.lazy = 0;
  uint8_t* const start = head_->bytes.get() + head_->used;
  uint8_t* const end =
      undo::PutModelChanges(start, before, ram, p, undo::kHandOverHead, false, nullptr);
  head_->used += size_t(end - start);
}

bool ExecutionHistory::RestoreBlockStart(MachineState& m, size_t index) {
  if (index >= blocks_.size()) return false;
  while (blocks_.size() > index + 1) {
    spare_.push_back(std::move(blocks_.back()->bytes));
    blocks_.pop_back();
  }
  head_ = blocks_.back().get();
  RestoreCheckpoint(*head_->start, m);
  head_->used = 0;
  head_->instructions = 0;
  head_->edits = false;
  position_ = head_->first;
  return true;
}

}  // namespace tarx
