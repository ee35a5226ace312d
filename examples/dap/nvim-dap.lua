-- tarx-dap for nvim-dap: put this in your configuration.
local dap = require('dap')
dap.adapters.tarx = { type = 'executable', command = 'tarx-dap' }
dap.configurations.c = {
  {
    name = '8051: simulate',
    type = 'tarx',
    request = 'launch',
    program = function() return vim.fn.input('Program (.omf/.hex/.ihx/.prj): ', vim.fn.getcwd() .. '/', 'file') end,
    stopOnEntry = false,
  },
  {
    -- Timers, serial port and interrupts simulated: the program's serial output shows in the
    -- REPL, and a REPL line starting with '>' is sent to its receiver.
    name = '8051: simulate with peripherals',
    type = 'tarx',
    request = 'launch',
    program = function() return vim.fn.input('Program (.omf/.hex/.ihx/.prj): ', vim.fn.getcwd() .. '/', 'file') end,
    peripherals = true,
  },
}
