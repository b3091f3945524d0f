// The strict browser support fails a test on what a user would see go wrong
// even when the test asserts nothing about it: strict_support_fixture.mjs is
// run as a test file of its own, and each of its tests must end as expected,
// a failing one with an error that names the fault.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { RUNTIME_DIR, EXT_VERSION } from './zeb_browser_support.mjs';

const FIXTURE = path.join(import.meta.dirname, 'strict_support_fixture.mjs');
const skip = !fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`, 'build', 'ext-all.js')) && `no Ext JS in ${RUNTIME_DIR}`;

// Runs the fixture as a test file in a test runner of its own (TAP); returns
// name -> { passed, report } of each of its tests, "file" for a failure of
// the file's hooks (the report: the lines that follow the result).
async function runFixture() {
  const env = { ...process.env };
  delete env.NODE_TEST_CONTEXT;  // the child is a runner of its own, not a file of this one
  const child = spawn(process.execPath, ['--test', '--test-reporter=tap', FIXTURE], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { out += d; });
  await new Promise((resolve) => child.once('close', resolve));
  const results = {};
  let current = null;
  for (const line of out.split('\n')) {
    const m = /^(not ok|ok) \d+ - (.*)$/.exec(line);
    if (m) {
      current = { passed: m[1] === 'ok', report: '' };
      results[m[2] === FIXTURE ? 'file' : m[2]] = current;
    } else if (current && /^\s/.test(line)) {
      current.report += line + '\n';
    } else {
      current = null;
    }
  }
  return { results, out };
}

test('the support fails every test whose page showed an undeclared fault, and names it', { skip }, async () => {
  const { results, out } = await runFixture();
  const expected = [
    ['an undeclared alert fails the test', /undeclared alert dialog "bad_function_call"/],
    ['an alert of a reply that comes as the page closes fails the test', /undeclared alert dialog "closing reply"/],
    ['an uncaught page error fails the test', /page error "kaboom in a timer"/],
    ['a client error report fails the test', /client error report "zebNoSuchFunction is not defined" at statement "zebNoSuchFunction\(1\);"/],
    ['a client error line in the server log fails the test', /client error report in the server log \(session unseenSession\): "logged only -- in: x\(\);"/],
    ['a declared dialog that never shows fails the test', /declared alert dialog "never shown" appeared 0 of 1 times/],
    ['a dialog shown more often than declared fails the test', /undeclared alert dialog "once"/],
    ['declared dialogs, page errors and client error reports pass, answered as declared', null],
    // A page of the after hook, looked at when the browser closes.
    ['file', /undeclared alert dialog "raised in the after hook"/],
  ];
  assert.deepEqual(Object.keys(results).sort(), expected.map(([name]) => name).sort(), out);
  for (const [name, fault] of expected) {
    const result = results[name];
    assert.ok(result, `no result for "${name}":\n${out}`);
    if (fault === null) {
      assert.equal(result.passed, true, `"${name}" failed:\n${result.report}`);
    } else {
      assert.equal(result.passed, false, `"${name}" passed`);
      assert.match(result.report, fault, `"${name}"`);
    }
  }
  // Each failing test names its own fault only.
  assert.doesNotMatch(results['an undeclared alert fails the test'].report, /kaboom|closing reply|zebNoSuchFunction/);
});
