// Debugging sessions through the published DAP test-support client, as an editor runs them:
// breakpoint at a line, stopped event, stack trace, scopes and values, next, evaluate,
// readMemory, disassemble, stepBack, disconnect; on the Keil C fixture, on a C program compiled
// by sdcc here (with and without the peripheral model and its UART output), and on a project
// built at launch.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const adapter = process.env.TARX_DAP;
const fixtures = process.env.TARX_FIXTURES_DIR;
const stopwatch = fixtures && path.join(fixtures, 'keil-c-stopwatch');
const haveFixture = stopwatch && fs.existsSync(path.join(stopwatch, 'Objects', 'project'));

const haveSdcc = childProcess.spawnSync('sdcc', ['--version']).status === 0;
const programs = path.join(__dirname, '..', 'programs');
const examples = path.join(__dirname, '..', '..', '..', 'examples');

// A fresh directory holding the UART program's source, compiled by sdcc to .ihx with its .cdb.
function compileUartProgram() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarx-dap-'));
  fs.copyFileSync(path.join(programs, 'uart_session.c'), path.join(dir, 'uart_session.c'));
  const built = childProcess.spawnSync('sdcc', ['--debug', 'uart_session.c'], { cwd: dir, encoding: 'utf8' });
  assert.strictEqual(built.status, 0, built.stderr);
  return { dir, source: path.join(dir, 'uart_session.c'), program: path.join(dir, 'uart_session.ihx') };
}

// The line of `source` that holds `text` (1-based).
function lineOf(source, text) {
  const index = fs.readFileSync(source, 'utf8').split('\n').findIndex(line => line.includes(text));
  assert.ok(index >= 0, `${text} is in ${source}`);
  return index + 1;
}

// Everything the program sends through its serial port, as output events bring it, and how much
// of it had come at each stopped event.
function collectProgramOutput(dc) {
  const collected = { text: '', events: 0, atStops: [] };
  dc.on('output', event => {
    if (event.body.category === 'stdout') {
      collected.text += event.body.output;
      collected.events += 1;
    }
  });
  dc.on('stopped', () => collected.atStops.push(collected.text));
  return collected;
}

async function waitFor(condition, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  while (!condition()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise(resolve => setTimeout(resolve, 10));
  }
}

function valueOf(variables, name) {
  const variable = variables.find(v => v.name === name);
  assert.ok(variable, `${name} is among ${variables.map(v => v.name).join(', ')}`);
  return variable.value;
}

function newClient() {
  const dc = new DebugClient(adapter, '', 'tarx');
  dc.defaultTimeout = 10000;
  return dc;
}

test('C fixture: breakpoint, stack, values, step, memory', { skip: !haveFixture && 'no fixtures' }, async () => {
  const dir = fs.realpathSync(stopwatch);
  const mainC = path.join(dir, 'main.c');
  const dc = newClient();
  await dc.start();
  try {
    await dc.hitBreakpoint({ program: path.join(dir, 'Objects', 'project') }, { path: mainC, line: 50 });

    const frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.strictEqual(frames[0].name, 'MAIN');
    assert.strictEqual(frames[0].line, 50);

    const scopes = (await dc.scopesRequest({ frameId: frames[0].id })).body.scopes;
    assert.deepStrictEqual(scopes.map(s => s.name), ['Locals', 'Globals', 'Registers', 'SFRs']);
    const globals = (await dc.variablesRequest({ variablesReference: scopes[1].variablesReference })).body.variables;
    const sec = globals.find(v => v.name === 'Sec');
    assert.ok(sec, 'Sec is a global of main.c');
    assert.match(sec.value, /^58\b/);
    const registers = (await dc.variablesRequest({ variablesReference: scopes[2].variablesReference })).body.variables;
    assert.strictEqual(registers.find(v => v.name === 'PC').value, '0x0011');

    await Promise.all([dc.nextRequest({ threadId: 1 }), dc.assertStoppedLocation('step', { path: mainC, line: 53 })]);

    const evaluated = await dc.evaluateRequest({ expression: 'Sec', context: 'watch' });
    assert.match(evaluated.body.result, /^58\b/);
    const memory = await dc.send('readMemory', { memoryReference: evaluated.body.memoryReference, count: 1 });
    assert.strictEqual(Buffer.from(memory.body.data, 'base64')[0], 58);
    const listing = await dc.send('disassemble', { memoryReference: '0x0014', instructionCount: 3 });
    assert.strictEqual(listing.body.instructions.length, 3);
    assert.strictEqual(listing.body.instructions[0].address, '0x0014');

    // Back over the line just stepped: the simulator records history.
    await Promise.all([dc.stepBackRequest({ threadId: 1 }), dc.assertStoppedLocation('step', { path: mainC, line: 50 })]);

    const threads = await dc.threadsRequest();
    assert.strictEqual(threads.body.threads.length, 1);
  } finally {
    await dc.stop();
  }
});

test('SDCC program: a C line, its stack, locals and globals, next, stepBack, memory', { skip: !haveSdcc && 'sdcc is not installed' }, async () => {
  const { dir, source, program } = compileUartProgram();
  const ifLine = lineOf(source, 'if (product > 100)');
  const dc = newClient();
  await dc.start();
  try {
    await dc.hitBreakpoint({ program }, { path: source, line: ifLine });

    const frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.deepStrictEqual(frames.map(f => [f.name, f.line]),
                           [['scaled', ifLine], ['main', lineOf(source, 'total = scaled(4, &base);')]]);
    assert.strictEqual(frames[0].source.path, source);

    const scopes = (await dc.scopesRequest({ frameId: frames[0].id })).body.scopes;
    const locals = (await dc.variablesRequest({ variablesReference: scopes[0].variablesReference })).body.variables;
    assert.match(valueOf(locals, 'factor'), /^4\b/);
    assert.strictEqual(valueOf(locals, 'product'), '28');
    // The pointer parameter unfolds to what it points at.
    const p = locals.find(v => v.name === 'p');
    assert.ok(p.variablesReference > 0, 'p has children');
    const pointee = (await dc.variablesRequest({ variablesReference: p.variablesReference })).body.variables;
    assert.deepStrictEqual(pointee.map(v => [v.name, v.value]), [['*p', '7']]);
    const globals = (await dc.variablesRequest({ variablesReference: scopes[1].variablesReference })).body.variables;
    assert.strictEqual(valueOf(globals, 'base'), '7');
    assert.strictEqual(valueOf(globals, 'total'), '0');
    // Written through the pointer: base, low byte first as SDCC keeps it.
    const set = await dc.setVariableRequest({ variablesReference: p.variablesReference, name: '*p', value: '9' });
    assert.strictEqual(set.body.value, '9');
    assert.strictEqual((await dc.evaluateRequest({ expression: 'base', context: 'watch' })).body.result, '9');

    // 28 is not over 100: next goes to the return.
    const returnLine = lineOf(source, 'return product + factor;');
    await Promise.all([dc.nextRequest({ threadId: 1 }), dc.assertStoppedLocation('step', { path: source, line: returnLine })]);
    const product = await dc.evaluateRequest({ expression: 'product', context: 'watch' });
    assert.strictEqual(product.body.result, '28');

    const base = await dc.evaluateRequest({ expression: 'base', context: 'hover' });
    const memory = await dc.send('readMemory', { memoryReference: base.body.memoryReference, count: 2 });
    assert.deepStrictEqual([...Buffer.from(memory.body.data, 'base64')], [9, 0]);  // low byte first

    await Promise.all([dc.stepBackRequest({ threadId: 1 }), dc.assertStoppedLocation('step', { path: source, line: ifLine })]);
  } finally {
    await dc.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('SDCC program with peripherals: UART output as output events, going back sends nothing twice, console lines reach its receiver', { skip: !haveSdcc && 'sdcc is not installed' }, async () => {
  const { dir, source, program } = compileUartProgram();
  const helloLine = lineOf(source, 'put_text("hello');
  const blockLine = lineOf(source, 'put_text("0123456789abcdef');
  const readLine = lineOf(source, 'c = SBUF;');
  let expected = 'hello\r\n';
  for (let i = 0; i < 16; i++) expected += '0123456789abcdef\r\n';
  const dc = newClient();
  await dc.start();
  const output = collectProgramOutput(dc);
  try {
    // Stopped after the greeting: its bytes came before the stopped event.
    await dc.hitBreakpoint({ program, peripherals: true }, { path: source, line: blockLine });
    assert.deepStrictEqual(output.atStops, ['hello\r\n']);
    // Back over the greeting and forward again: the history replays it and sends nothing twice.
    await Promise.all([dc.stepBackRequest({ threadId: 1 }), dc.assertStoppedLocation('step', { path: source, line: helloLine })]);
    await Promise.all([dc.nextRequest({ threadId: 1 }), dc.assertStoppedLocation('step', { path: source, line: blockLine })]);
    assert.strictEqual(output.text, 'hello\r\n');

    // On to the reading of a byte: the block arrives as the program prints, in a few events.
    await dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [{ line: readLine }] });
    await dc.continueRequest({ threadId: 1 });
    await waitFor(() => output.text.length >= expected.length, 'the printed block');
    assert.strictEqual(output.text, expected);
    assert.ok(output.events < 30, `${expected.length} bytes in ${output.events} events`);

    // Typed at the debug console while the program waits for it.
    const atRead = dc.assertStoppedLocation('breakpoint', { path: source, line: readLine });
    const typed = await dc.evaluateRequest({ expression: '>ok!', context: 'repl' });
    assert.match(typed.body.result, /3 byte/);
    await atRead;
    await Promise.all([dc.nextRequest({ threadId: 1 }), dc.waitForEvent('stopped')]);
    assert.match((await dc.evaluateRequest({ expression: 'c', context: 'watch' })).body.result, /^111\b/);  // 'o'

    await dc.setBreakpointsRequest({ source: { path: source }, breakpoints: [] });
    await dc.continueRequest({ threadId: 1 });
    await waitFor(() => output.text.length >= expected.length + 3, 'the echo');
    assert.strictEqual(output.text, expected + 'OK!');
  } finally {
    await dc.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a project is built at launch and debugged', { skip: !haveSdcc && 'sdcc is not installed' }, async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarx-dap-prj-'));
  fs.cpSync(path.join(examples, 'counter'), dir, { recursive: true });
  const mainC = path.join(dir, 'main.c');
  const dc = newClient();
  await dc.start();
  try {
    await dc.hitBreakpoint({ program: path.join(dir, 'counter.prj') }, { path: mainC, line: 12 });
    const frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
    assert.strictEqual(frames[0].name, 'main');
    assert.ok(fs.existsSync(path.join(dir, 'counter.omf')), 'the build wrote the program');
  } finally {
    await dc.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('protocol errors are answered, the adapter lives on', async () => {
  const dc = newClient();
  await dc.start();
  try {
    await assert.rejects(dc.send('threads'), /initialize/);         // before initialize
    await dc.initializeRequest();
    await assert.rejects(dc.send('frobnicate', {}), /unknown command/);
    await assert.rejects(dc.launchRequest({ program: '/nonexistent.hex' }), /not found/);
    await assert.rejects(dc.launchRequest({ program: __filename, serialInput: __filename }), /needs "peripherals"/);
    await assert.rejects(dc.send('next', { threadId: 1 }), /launched/);
    const threads = await dc.threadsRequest();
    assert.strictEqual(threads.body.threads[0].id, 1);
  } finally {
    await dc.stop();
  }
});
