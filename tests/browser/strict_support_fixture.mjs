// Tests that the strict browser support must fail (run by
// strict_support.test.mjs, which checks how each one ended): each one shows
// one fault in a page of a scripted server, and a few declare what they show
// and must pass. Not a test file of the suite itself.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, startFakeServer, closeServer, fakeStartupPage, expectDialog, expectClientError,
  expectPageError, seenDialogs } from './zeb_browser_support.mjs';
import { watchServerLog, settle } from './strict_page.mjs';

const SID = 'strictSID0123456';
let browser, server, shared;
const logFolder = fs.mkdtempSync(path.join(os.tmpdir(), 'zebstrict-'));

before(async () => {
  // Every event's reply is the script the event names ("Evt"); client error reports are taken.
  server = await startFakeServer({
    page: () => fakeStartupPage(SID, 'zebSyncObj.fMode=false;', 'window.zebReady=1;'),
    onPost: (req, body, res, url) => {
      const evt = new URLSearchParams(body).get('Evt') || '';
      res.writeHead(url.pathname.endsWith('/ClientError') ? 204 : 200, { 'Content-Type': 'text/javascript' });
      res.end(url.pathname.endsWith('/ClientError') ? '' : evt);
    },
  });
  browser = await launchBrowser();
  // One page for the tests that leave it open: each test is charged with its own faults.
  shared = await (await browser.newContext()).newPage();
  await open(shared);
});

after(async () => {
  try {
    // A page of the after hook: its alert is found when the browser closes.
    const page = await (await browser.newContext()).newPage();
    await open(page);
    await page.evaluate(() => { alert('raised in the after hook'); });
    await browser.close();
  } finally {
    await closeServer(server);
    fs.rmSync(logFolder, { recursive: true, force: true });
  }
});

async function open(page) {
  await page.goto(server.baseUrl + '/');
  await page.waitForFunction(() => window.zebReady === 1 && !document.getElementById('loading'));
}

// A page whose server answers an event with the script it carries.
async function newPage() {
  const context = await browser.newContext();
  const page = await context.newPage();
  await open(page);
  return { context, page };
}

// Sends an event whose reply is Script, and waits until the reply ran.
async function reply(page, script) {
  await page.evaluate((s) => ajaxRequest(window, s, {}), script);
  await settle(page);
}

test('an undeclared alert fails the test', async () => {
  await shared.evaluate(() => { alert('bad_function_call'); });
});

test('an alert of a reply that comes as the page closes fails the test', async () => {
  const { context, page } = await newPage();
  await page.evaluate(() => ajaxRequest(window, 'alert("closing reply")', {}));
  await context.close();
});

test('an uncaught page error fails the test', async () => {
  await shared.evaluate(() => { setTimeout(() => { throw new Error('kaboom in a timer'); }, 0); });
});

test('a client error report fails the test', async () => {
  await reply(shared, 'zebNoSuchFunction(1);');
});

test('a client error line in the server log fails the test', async () => {
  watchServerLog(logFolder);
  fs.mkdirSync(path.join(logFolder, 'log'), { recursive: true });
  fs.writeFileSync(path.join(logFolder, 'log', 'A2000-01-01.log'),
    'App: 00000001: 10:00:00 []:Client script error [unseenSession]: logged only -- in: x();\n');
});

test('a declared dialog that never shows fails the test', async () => {
  const { context, page } = await newPage();
  expectDialog(page, { message: 'never shown' });
  await context.close();
});

test('a dialog shown more often than declared fails the test', async () => {
  expectDialog(shared, { message: 'once' });
  await shared.evaluate(() => { alert('once'); alert('once'); });
});

test('declared dialogs, page errors and client error reports pass, answered as declared', async () => {
  const { context, page } = await newPage();
  expectDialog(page, { message: 'expected' });
  expectDialog(page, { type: 'confirm', message: /^Sure/, accept: false });
  expectDialog(page, { type: 'prompt', message: 'Name?', promptText: 'Ada' });
  expectDialog(page, { type: 'alert', message: /^any/, optional: true });
  expectPageError(page, { message: /declared kaboom/ });
  expectClientError(page, { message: /zebDeclaredMissing/, times: 2 });
  const answers = await page.evaluate(() => {
    alert('expected');
    return [confirm('Sure?'), prompt('Name?', 'x')];
  });
  assert.deepEqual(answers, [false, 'Ada']);
  await page.evaluate(() => { setTimeout(() => { throw new Error('declared kaboom'); }, 0); });
  await reply(page, 'zebDeclaredMissing(1);');
  await reply(page, 'zebDeclaredMissing(2);');
  assert.deepEqual(seenDialogs(page), ['expected', 'Sure?', 'Name?']);
  await context.close();
});
