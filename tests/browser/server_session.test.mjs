// The real server with its test application (bench_session_test_app), run
// from a private copy of the runtime folder: the start-up page loads Ext JS
// and the framework files without a failed request, the form's buttons
// appear, a click reaches the server's handler and its reply changes the
// button, and a session the server ends shows the terminate page.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, watchPage, startAppServer, RUNTIME_DIR, EXT_VERSION } from './zeb_browser_support.mjs';

const BUILD_DIR = path.dirname(RUNTIME_DIR);
const APP = process.env.ZEB_SESSION_APP || path.join(BUILD_DIR, 'bench', 'bench_session_test_app');
const haveApp = fs.existsSync(APP) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));

let browser, app, baseUrl;

before(async () => {
  if (!haveApp) return;
  app = await startAppServer(APP);
  baseUrl = app.baseUrl;
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await app?.stop();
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
    assert.deepEqual(problems, [], app.log);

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
