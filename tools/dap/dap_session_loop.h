// One debugging session over a connection: frames are read on a thread of their own and handed
// to the adapter, which also delivers a running target's stop while no request comes in.
#pragma once

namespace tarx::dap {

// Serves until the client disconnects or closes the connection.
void ServeConnection(int in_fd, int out_fd);

}  // namespace tarx::dap
