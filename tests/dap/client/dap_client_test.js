// A debugging session through the published DAP test-support client, as an editor runs it:
// breakpoint at a line, stopped event, stack trace, scopes and values, next, evaluate,
// readMemory, disassemble, stepBack, disconnect.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { DebugClient } = require('@vscode/debugadapter-testsupport');

const adapter = process.env.TARX_DAP;
const fixtures = process.env.TARX_FIXTURES_DIR;
const stopwatch = fixtures && path.join(fixtures, 'keil-c-stopwatch');
const haveFixture = stopwatch && fs.existsSync(path.join(stopwatch, 'Objects', 'project'));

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

test('protocol errors are answered, the adapter lives on', async () => {
  const dc = newClient();
  await dc.start();
  try {
    await assert.rejects(dc.send('threads'), /initialize/);         // before initialize
    await dc.initializeRequest();
    await assert.rejects(dc.send('frobnicate', {}), /unknown command/);
    await assert.rejects(dc.launchRequest({ program: '/nonexistent.hex' }), /not found/);
    await assert.rejects(dc.send('next', { threadId: 1 }), /launched/);
    const threads = await dc.threadsRequest();
    assert.strictEqual(threads.body.threads[0].id, 1);
  } finally {
    await dc.stop();
  }
});
