// The other end of the simulated serial port: where transmitted bytes go and where received ones
// come from. The workbench's serial console and the terminal's --serial-out/--serial-in files
// implement it. Both calls come from the thread that runs the simulator (the run worker).
#pragma once

#include <cstdint>

namespace tarx {

class SerialLink {
 public:
  virtual ~SerialLink() = default;
  // A byte the program has sent, at the moment its last bit time ends.
  virtual void Transmit(uint8_t byte) = 0;
  // Whether a byte is waiting to be received; when there is, takes it into `byte`.
  virtual bool Receive(uint8_t& byte) = 0;
};

}  // namespace tarx
