// The real server with its test application (bench_session_test_app), run
// from a private copy of the runtime folder: the start-up page loads Ext JS
// and the framework files without a failed request, the form's buttons
// appear, a click reaches the server's handler and its reply changes the
// button, and a session the server ends shows the terminate page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { launchBrowser, watchPage, freePort, canConnect, makeRuntimeCopy, RUNTIME_DIR, EXT_VERSION }
  from './zeb_browser_support.mjs';

const BUILD_DIR = path.dirname(RUNTIME_DIR);
const APP = process.env.ZEB_SESSION_APP || path.join(BUILD_DIR, 'bench', 'bench_session_test_app');
const haveApp = fs.existsSync(APP) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));

let browser, server, folder, baseUrl, serverLog = '';

before(async () => {
  if (!haveApp) return;
  folder = makeRuntimeCopy();
  const port = await freePort();
  server = spawn(APP, [String(port)], { cwd: folder, env: { ...process.env, ZEB_TEST_FOLDER: folder + '/' },
    stdio: ['ignore', 'pipe', 'pipe'] });
  server.stdout.on('data', (d) => { serverLog += d; });
  server.stderr.on('data', (d) => { serverLog += d; });
  const until = Date.now() + 30000;
  while (!(await canConnect(port))) {
    if (Date.now() > until || server.exitCode !== null) throw new Error('test server did not start:\n' + serverLog);
    await new Promise((r) => setTimeout(r, 100));
  }
  baseUrl = `http://127.0.0.1:${port}`;
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (server && server.exitCode === null) {
    const exited = new Promise((r) => server.once('exit', r));
    server.kill('SIGTERM');
    await Promise.race([exited, new Promise((r) => setTimeout(r, 10000))]);
    if (server.exitCode === null) server.kill('SIGKILL');
  }
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

test('the page loads, a click reaches the server, and an ended session shows the terminate page',
  { skip: !haveApp && `no ${APP}` }, async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    // The page links the icon of the server's cache: no request may fail, the icon included.
    const problems = watchPage(page, { ignore: /^$/ });
    const requests = [];
    page.on('request', (r) => requests.push(new URL(r.url()).pathname));
    await page.goto(baseUrl + '/');
    await page.waitForSelector('#btnPress', { timeout: 20000 });
    await page.waitForFunction(() => !document.getElementById('loading'));
    assert.match(await page.evaluate(() => Ext.getVersion().version), /^6\.2\./);
    for (const file of ['/ext-6.2.0/build/ext-all.js', '/zeb-1.90.0.1541/ext-zebcommon-min.js',
      '/zeb-1.90.0.1541/ext-sync-min.js', '/zeb-1.90.0.1541/ext-zebgui-min.js'])
      assert.ok(requests.includes(file), `${file} was loaded`);

    await page.click('#btnPress');
    await page.waitForFunction(() => Ext.getCmp('btnPress').getText() === 'Pressed 1');
    await page.click('#btnPress');
    await page.waitForFunction(() => Ext.getCmp('btnPress').getText() === 'Pressed 2');
    assert.deepEqual(problems, [], serverLog);

    await page.click('#btnEnd');
    await page.waitForFunction(() => document.body && document.body.textContent.includes('Test session ended.'));
    await context.close();
  });

test('a reply lost on the way is fetched again from the server\'s reply cache, the click counted once',
  { skip: !haveApp && `no ${APP}` }, async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const bodies = [];
    let dropped = false;
    await page.route('**/HandleEvent', async (route) => {
      bodies.push(route.request().postData() || '');
      if (!dropped) {
        dropped = true;
        await route.fetch();                 // the server runs the event ...
        return route.abort('connectionreset'); // ... but its reply never arrives
      }
      return route.continue();
    });
    await page.goto(baseUrl + '/');
    await page.waitForSelector('#btnPress', { timeout: 20000 });
    await page.evaluate(() => { zebSyncObj.retryDelayMs = 200; });
    await page.click('#btnPress');
    await page.waitForFunction(() => Ext.getCmp('btnPress').getText() === 'Pressed 1');
    await page.click('#btnPress');
    await page.waitForFunction(() => Ext.getCmp('btnPress').getText() === 'Pressed 2');
    const seqs = bodies.map((b) => new URLSearchParams(b).get('_seq_'));
    const retries = bodies.map((b) => new URLSearchParams(b).get('_f_'));
    assert.deepEqual(seqs, ['0', '0', '1']);
    assert.deepEqual(retries, [null, '1', null]);
    await context.close();
  });
