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
}
