// The strict browser support fails a test on what a user would see go wrong
// even when the test asserts nothing about it: strict_support_fixture.mjs is
// run as a test file of its own, and each of its tests must end as expected,
// a failing one with an error that names the fault.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { run } from 'node:test';
import { RUNTIME_DIR, EXT_VERSION } from './zeb_browser_support.mjs';

const FIXTURE = path.join(import.meta.dirname, 'strict_support_fixture.mjs');
const skip = !fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`, 'build', 'ext-all.js')) && `no Ext JS in ${RUNTIME_DIR}`;

// Every message of an error and of its causes.
function messages(error) {
  const out = [];
  for (let e = error, depth = 0; e && depth < 5; e = e.cause, depth++) out.push(String(e.message ?? e));
  return out.join('\n');
}

// name -> { passed, error } of every test (and of the file itself when a hook failed).
async function runFixture() {
  const results = {};
  for await (const event of run({ files: [FIXTURE], concurrency: 1 })) {
    if (event.type !== 'test:pass' && event.type !== 'test:fail') continue;
    const name = event.data.name === FIXTURE ? 'file' : event.data.name;
    results[name] = { passed: event.type === 'test:pass', error: event.data.details?.error ? messages(event.data.details.error) : '' };
  }
  return results;
}

test('the support fails every test whose page showed an undeclared fault, and names it', { skip }, async () => {
  const results = await runFixture();
  const expected = [
    ['an undeclared alert fails the test', /undeclared alert dialog "bad_function_call"/],
    ['an alert of a reply that comes as the page closes fails the test', /undeclared alert dialog "closing reply"/],
    ['an uncaught page error fails the test', /page error "kaboom in a timer"/],
    ['a client error report fails the test', /client error report "zebNoSuchFunction is not defined" at statement "zebNoSuchFunction\(1\);"/],
    ['a client error line in the server log fails the test', /client error report in the server log: "logged only -- in: x\(\);"/],
    ['a declared dialog that never shows fails the test', /declared alert dialog "never shown" appeared 0 of 1 times/],
    ['a dialog shown more often than declared fails the test', /undeclared alert dialog "once"/],
    ['declared dialogs, page errors and client error reports pass, answered as declared', null],
    // A page of the after hook, looked at when the browser closes.
    ['file', /undeclared alert dialog "raised in the after hook"/],
  ];
  for (const [name, fault] of expected) {
    const result = results[name];
    assert.ok(result, `no result for "${name}": ${JSON.stringify(results, null, 1)}`);
    if (fault === null) {
      assert.equal(result.passed, true, `"${name}" failed: ${result.error}`);
    } else {
      assert.equal(result.passed, false, `"${name}" passed`);
      assert.match(result.error, fault, `"${name}"`);
    }
  }
  // Each failing test names its own fault only.
  assert.doesNotMatch(results['an undeclared alert fails the test'].error, /kaboom|closing reply|zebNoSuchFunction/);
});
