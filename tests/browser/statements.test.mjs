// Every statement the server writes for a published property runs in Ext JS
// 6.2: the statements test application (tests/statements_app) makes a form
// with one of every control and component class and sets each published
// property (groups, events and references included) to a value other than
// its default when the form is made; the test then has it set each property
// to another value after the first render, control by control, and runs the
// replies in the browser. A reply that throws fails the test, which then
// asks for the properties of that control one by one and names every one
// whose statements throw. A reply that throws is also reported to the
// server's log (client error report).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, watchPage, startAppServer, expectClientError, RUNTIME_DIR, EXT_VERSION } from './zeb_browser_support.mjs';

const BUILD_DIR = path.dirname(RUNTIME_DIR);
const APP = path.join(BUILD_DIR, 'tests', 'statements_test_app');
const haveApp = fs.existsSync(APP) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));
const skip = !haveApp && `no ${APP}`;

let browser, app;

before(async () => {
  if (!haveApp) return;
  app = await startAppServer(APP);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await app?.stop();
});

// Opens the page (all subjects, or only the one of index `only`) and waits
// until its first reply has run; every later reply is recorded.
async function open(only, extra = '') {
  const context = await browser.newContext({ viewport: { width: 1300, height: 1000 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await page.goto(app.baseUrl + (only === undefined ? '/' : `/?only=${only}${extra}`));
  await page.waitForFunction(() => (window.zebVars && zebVars._stmtClasses !== undefined) || window.__failed, null,
    { timeout: 20000 }).catch(() => {});
  await page.evaluate(() => {
    window.__replies = [];
    const run = zebSyncObj.runReply;
    zebSyncObj.runReply = function (text, obj) {
      try {
        const result = run.call(this, text, obj);
        __replies.push({ ok: true });
        return result;
      } catch (e) {
        __replies.push({ ok: false, message: String(e && e.message), path: zebVars._stmtPath });
        throw e;
      }
    };
  });
  return { context, page, problems };
}

// Asks the form for one request and returns its reply's outcome.
async function request(page, params) {
  const before = await page.evaluate(() => __replies.length);
  await page.evaluate((p) => ajaxRequest(zebVars._forms.StatementsForm.Driver, 'props', p), params);
  await page.waitForFunction((n) => __replies.length > n, before, { timeout: 20000 });
  return page.evaluate((n) => __replies[n], before);
}

test('every published property of every control class and of the form runs in the browser, at creation and after the first render',
  { skip }, async () => {
    const { context, page, problems } = await open();
    const failures = [];
    const classes = await page.evaluate(() => zebVars._stmtClasses);
    if (classes === undefined || problems.length) {
      // The page itself failed: find the subjects whose creation throws, one
      // page each, and then their properties, one page each.
      for (let only = -1; only < 25; only++) {
        const single = await open(only);
        const failed = single.problems.length > 0;
        const count = await single.page.evaluate(() => zebVars._stmtProps);
        await single.context.close();
        if (!failed) continue;
        for (let prop = 0; prop < count; prop++) {
          const one = await open(only, `&prop=${prop}`);
          const name = await one.page.evaluate(() => zebVars._stmtPath);
          if (one.problems.length) failures.push(`at creation, ${name || `subject ${only} property ${prop}`}: ${one.problems.join('; ')}`);
          await one.context.close();
        }
      }
      assert.deepEqual(failures, [], 'the creation statements throw');
    }
    assert.deepEqual(problems, [], 'the page with every control runs');
    const created = await page.evaluate(() => zebVars._stmtCount);
    // The form itself last: its own settings (hidden, disabled) come after the rest.
    for (const subject of [...Array(classes).keys(), -1]) {
      const outcome = await request(page, { c: subject });
      if (outcome.ok) continue;
      failures.push(`subject ${subject}: ${outcome.message}`);
      // One property at a time, to name each one that throws.
      const count = await page.evaluate(() => zebVars._stmtProps);
      for (let p = 0; p < count; p++) {
        const one = await request(page, { c: subject, p });
        if (!one.ok) failures.push(`${one.path}: ${one.message}`);
      }
    }
    const total = await page.evaluate(() => zebVars._stmtCount);
    // A setter that fails on the server (an option sent as a config after the render).
    const serverErrors = await page.evaluate(() => zebVars._stmtServerErrors || []);
    for (const e of serverErrors) failures.push(`server: ${e}`);
    console.log(`statements: ${classes} control classes and the form, ${created} properties set at creation, ` +
      `${total - created} after the first render, ${total} in all`);
    assert.deepEqual(failures, []);
    assert.ok(created > 300 && total - created > 300, `${created} / ${total - created} properties set`);
    assert.deepEqual(problems.filter((p) => !/Reply failed/.test(p)), []);
    await context.close();
  });

test('a reply that throws is reported to the server log with its statement and session, a few lines a minute',
  { skip }, async () => {
    const { context, page } = await open(-1, '&plain=1');
    expectClientError(page, { message: 'zebNoSuchFunction is not defined', times: 5 });
    const sessionId = await page.evaluate(() => _S_ID.substring(6));
    const reports = [];
    page.on('request', (r) => { if (r.url().endsWith('/ClientError')) reports.push(r.postData()); });
    // Each request goes alone: events queued together share one reply, which
    // stops at its first failing statement.
    const idle = () => page.waitForFunction(() => !Ext.Ajax.isLoading() && !zebSyncObj.current &&
      !zebSyncObj.queue.length && !zebSyncObj.pumpTimer);
    await idle();
    for (let n = 1; n <= 5; n++) {
      const before = await page.evaluate(() => __replies.length);
      await page.evaluate((k) => ajaxRequest(zebVars._forms.StatementsForm.Driver, 'badstmt', { n: k }), n);
      await page.waitForFunction((b) => __replies.length > b, before);
      await idle();
    }
    const logFolder = path.join(app.folder, 'log');
    const readLog = () => fs.readdirSync(logFolder, { recursive: true }).filter((f) => f.endsWith('.log'))
      .map((f) => fs.readFileSync(path.join(logFolder, f), 'utf8')).join('');
    // Playwright tells of a request after the page sent it: the last report
    // may be announced after the reply that caused it has run.
    for (let tries = 0; tries < 200 && reports.length < 5; tries++) await new Promise((r) => setTimeout(r, 50));
    let lines = [];
    for (let tries = 0; tries < 200 && lines.length < 3; tries++) {
      // This session's lines (the other tests' pages report their own errors).
      lines = readLog().split('\n').filter((l) => l.includes('Client script error') && l.includes(`[${sessionId}]`));
      if (lines.length < 3) await new Promise((r) => setTimeout(r, 100));
    }
    assert.equal(reports.length, 5, 'every failing reply is posted');
    assert.match(reports[0], /msg=.*zebNoSuchFunction/);
    assert.match(decodeURIComponent(reports[0]), /stmt=zebNoSuchFunction\("1"\);/);
    assert.equal(lines.length, 3, lines.join('\n'));
    assert.ok(lines[0].includes(`[${sessionId}]: zebNoSuchFunction is not defined -- in: zebNoSuchFunction("1");`), lines[0]);
    await context.close();
  });

test('a field label moved after the first render goes above, beside or right-aligned to the field', { skip }, async () => {
  const { context, page, problems } = await open(3, '&plain=1');
  const place = async (align) => {
    const before = await page.evaluate(() => __replies.length);
    await page.evaluate((a) => ajaxRequest(zebVars._forms.StatementsForm.Driver, 'labelalign', { a }), align);
    await page.waitForFunction((b) => __replies.length > b, before);
    return page.evaluate(() => {
      const f = zebVars._forms.StatementsForm[zebVars._stmtLabel];
      const l = f.labelEl.dom.getBoundingClientRect(), i = f.inputEl.dom.getBoundingClientRect();
      return { labelBottom: l.bottom, labelRight: l.right, inputTop: i.top, inputLeft: i.left,
        align: getComputedStyle(f.labelEl.dom).textAlign };
    });
  };
  const top = await place('top');
  assert.ok(top.labelBottom <= top.inputTop + 1, JSON.stringify(top));
  const left = await place('left');
  assert.ok(left.labelRight <= left.inputLeft + 1 && left.labelBottom > left.inputTop, JSON.stringify(left));
  const right = await place('right');
  assert.equal(right.align, 'right');
  assert.deepEqual(problems, []);
  await context.close();
});
