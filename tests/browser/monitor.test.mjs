// The server monitor at /server in a real browser: the statistics grids with
// live values and the uptime counting in the page, the sessions list with
// its trash buttons (as administrator and without the right), the login
// form in front of the monitor, and shutting the server down from the menu.
// The server is the template application with the monitor's options set from
// the environment (tests/monitor_app), started in a private folder.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, startAppServer, startRuntimeProgram, dragWindowCorner, RUNTIME_DIR, EXT_VERSION }
  from './zeb_browser_support.mjs';

const APP = path.join(path.dirname(RUNTIME_DIR), 'tests', 'monitor_test_app');
const haveApp = fs.existsSync(APP) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));
const skip = !haveApp && `no ${APP}`;

let browser;
const servers = [];

async function startMonitorApp(env) {
  const saved = { ZEB_MONITOR: process.env.ZEB_MONITOR, ZEB_MONITOR_LOGIN: process.env.ZEB_MONITOR_LOGIN };
  process.env.ZEB_MONITOR = env.monitor || '';
  if (env.login) process.env.ZEB_MONITOR_LOGIN = env.login; else delete process.env.ZEB_MONITOR_LOGIN;
  try {
    const app = await startAppServer(APP);
    servers.push(app);
    return app;
  } finally {
    for (const [k, v] of Object.entries(saved)) if (v === undefined) delete process.env[k]; else process.env[k] = v;
  }
}

async function getBrowser() {
  browser ??= await launchBrowser();
  return browser;
}

after(async () => {
  await browser?.close();
  for (const app of servers) await app.stop();
});

const loaded = (page) => page.waitForFunction(
  () => window.zebVars && !document.getElementById('loading-mask') && !document.getElementById('loading'),
  null, { timeout: 20000 });

// A new browser context with the monitor page open.
async function openMonitor(app) {
  const context = await (await getBrowser()).newContext();
  const page = await context.newPage();
  await page.goto(app.baseUrl + '/server');
  await loaded(page);
  await page.waitForFunction(() => zebVars._forms.ServerControlPanelForm &&
    zebVars._forms.ServerControlPanelForm.ZebStringGrid1.rendered, null, { timeout: 20000 });
  return { context, page };
}

// The application's page in a context of its own; its session id.
async function openApp(app) {
  const context = await (await getBrowser()).newContext();
  const page = await context.newPage();
  await page.goto(app.baseUrl + '/');
  await loaded(page);
  await page.waitForFunction(() => zebVars._forms && zebVars._forms.MainForm, null, { timeout: 20000 });
  return { context, page, id: await page.evaluate(() => String(window._S_ID).replace(/^_S_ID=/, '')) };
}

// One cell of a monitor string grid (column, row) as the browser's store holds it.
const cell = (page, grid, col, row) => page.evaluate(([g, c, r]) =>
  String(zebVars._forms.ServerControlPanelForm[g].getStore().getById(r).get(String(c))), [grid, col, row]);

// Clicks the middle of an element with the real mouse.
// Waits until the element stands still (windows and menus animate in).
async function clickBox(page, selectorFn, arg) {
  let box = null;
  for (const until = Date.now() + 10000; Date.now() < until;) {
    // The element, once nothing covers its middle.
    const handle = await page.waitForFunction(([fn, a]) => {
      const el = (0, eval)('(' + fn + ')')(a);
      if (!el) return null;
      const r = el.getBoundingClientRect();
      const top = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
      return top && (top === el || el.contains(top)) ? el : null;
    }, [selectorFn.toString(), arg], { timeout: 10000 });
    const now = await handle.asElement().boundingBox();
    if (box && now && now.width > 0 && now.height > 0 && now.x === box.x && now.y === box.y &&
        now.width === box.width && now.height === box.height) break;
    box = now;
    await page.waitForTimeout(100);
  }
  assert.ok(box && box.width > 0 && box.height > 0, 'the element is shown');
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
}

// A menu of the monitor's menu bar, then one of its items.
async function menu(page, bar, item) {
  await clickBox(page, (n) => { const c = zebVars._forms.ServerControlPanelForm[n]; return c && c.rendered && c.el.dom; }, bar);
  await clickBox(page, (n) => { const c = zebVars._forms.ServerControlPanelForm[n];
    return c && c.rendered && c.isVisible(true) && c.el.dom; }, item);
}

// The button of the message box that shows now, by its text.
async function answer(page, text) {
  await clickBox(page, (t) => {
    const box = Ext.ComponentQuery.query('messagebox').find((m) => m.isVisible());
    if (!box) return null;
    const b = box.query('button').find((x) => x.isVisible() && x.getText() === t);
    return b && b.el.dom;
  }, text);
  await page.waitForFunction(() => !Ext.ComponentQuery.query('messagebox').some((m) => m.isVisible()), null,
    { timeout: 10000 });
}

const messageText = (page) => page.waitForFunction(() => {
  const box = Ext.ComponentQuery.query('messagebox').find((m) => m.isVisible());
  return box && box.msg && box.msg.getEl() && box.msg.getEl().dom.textContent;
}, null, { timeout: 10000 }).then((h) => h.jsonValue());

// The list's rows: [session id, status] by the store's fields.
const sessionRows = (page) => page.evaluate(() => {
  const g = zebVars._forms.ServerControlPanelForm.SessionsGrid;
  return g.getStore().getRange().map((r) => r.get('0'));
});

async function showSessions(page) {
  await menu(page, 'Sessions1', 'ShowSessions1');
  await page.waitForFunction(() => {
    const f = zebVars._forms.ServerControlPanelForm;
    return f.TabSessions.tab.isVisible() && f.SessionsGrid.rendered && f.SessionsGrid.getStore().getCount() > 0;
  }, null, { timeout: 15000 });
}

// Waits until the session's row turns light red (ended).
const rowEnded = (page, id) => page.waitForFunction((sid) => {
  const g = zebVars._forms.ServerControlPanelForm.SessionsGrid;
  const rec = g.getStore().findRecord('0', sid, 0, false, true, true);
  const td = rec && g.getView().getNode(rec)?.querySelector('td');
  return td && getComputedStyle(td).backgroundColor === 'rgb(255, 208, 208)';
}, id, { timeout: 10000 });

async function clickTrash(page, id) {
  await clickBox(page, (sid) => {
    const g = zebVars._forms.ServerControlPanelForm.SessionsGrid;
    const rec = g.getStore().findRecord('0', sid, 0, false, true, true);
    const row = rec && g.getView().getNode(rec);
    return row && row.querySelector('.x-action-col-icon');
  }, id);
}

test('the status grids show live values and the uptime counts in the browser', { skip }, async () => {
  const app = await startMonitorApp({ monitor: '' });
  const { context, page } = await openMonitor(app);
  try {
    assert.equal(await page.evaluate(() => zebVars._forms.ServerControlPanelForm.zebSelf_window.getTitle()),
      'Monitor Test - ZebGUI Server');
    // The stored client area below the menu, 774 x 325; the window keeps its stored minimum 400 x 210.
    const body = await page.evaluate(() => {
      const o = zebVars._forms.ServerControlPanelForm;
      const r = o.zebSelf.body.dom.getBoundingClientRect();
      return { width: r.width, height: r.height, min: [o.zebSelf_window.minWidth, o.zebSelf_window.minHeight] };
    });
    assert.deepEqual(body.min, [400, 210]);
    assert.ok(Math.abs(body.width - 774) <= 1 && Math.abs(body.height - 325) <= 1, JSON.stringify(body));
    const small = await dragWindowCorner(page, 'ServerControlPanelForm', -800, -800);
    assert.ok(Math.abs(small.width - 400) <= 1 && Math.abs(small.height - 210) <= 1, JSON.stringify(small));
    assert.equal(await cell(page, 'ZebStringGrid1', 0, 1), 'Sessions');
    assert.equal(await cell(page, 'ZebStringGrid1', 1, 1), '1');
    assert.equal(await cell(page, 'ZebStringGrid1', 3, 1), '5000');
    // Header cells are grey and bold, value cells are not.
    const styles = await page.evaluate(() => {
      const g = zebVars._forms.ServerControlPanelForm.ZebStringGrid1;
      const style = (r, c) => { const el = g.getView().getCell(g.getStore().getAt(r), g.getColumns()[c]);
        const s = getComputedStyle(el.dom || el); return [s.backgroundColor, s.fontWeight]; };
      return { header: style(0, 1), value: style(1, 1) };
    });
    assert.deepEqual(styles.header, ['rgb(224, 224, 224)', '700']);
    assert.notEqual(styles.value[0], 'rgb(224, 224, 224)');
    // Load: three more sessions; the next refresh (every 5 s) shows them.
    const others = [];
    for (let i = 0; i < 3; ++i) others.push(await fetch(app.baseUrl + '/').then((r) => r.text()));
    await page.waitForFunction(() => zebVars._forms.ServerControlPanelForm.ZebStringGrid1.getStore().getById(1).get('1') === '4',
      null, { timeout: 15000 });
    assert.ok(Number(await cell(page, 'ZebStringGrid1', 2, 2)) >= 1, 'peak requests');
    // The other tabs hold numbers.
    const resources = await page.evaluate(() => {
      const f = zebVars._forms.ServerControlPanelForm;
      const v = (g, c, r) => String(f[g].getStore().getById(r).get(String(c)));
      return { memory: v('ZebStringGrid2', 1, 2), handles: v('ZebStringGrid2', 1, 7), gdi: v('ZebStringGrid2', 1, 5),
        threadsMax: v('ZebStringGrid4', 3, 1), gdiNote: v('ZebStringGrid2', 3, 5), userNote: v('ZebStringGrid2', 3, 6),
        user: v('ZebStringGrid2', 1, 6) };
    });
    assert.match(resources.memory, /^[\d,]+ K$/);
    assert.match(resources.handles, /^\d+$/);
    assert.equal(resources.gdi, '-');
    // Rows this system has nothing for say so.
    assert.equal(resources.user, '-');
    assert.equal(resources.gdiNote, 'none on Linux');
    assert.equal(resources.userNote, 'none on Linux');
    assert.equal(resources.threadsMax, '250');
    // The uptime row counts between server refreshes.
    const first = await cell(page, 'ZebStringGrid1', 2, 7);
    assert.match(first, /^\d\d:\d\d:\d\d$/);
    await page.waitForFunction((f) => {
      const v = String(zebVars._forms.ServerControlPanelForm.ZebStringGrid1.getStore().getById(7).get('2'));
      return /^\d\d:\d\d:\d\d$/.test(v) && v > f;
    }, first, { timeout: 5000 });
    assert.equal(await cell(page, 'ZebStringGrid1', 1, 7), '0');
  } finally {
    await context.close();
  }
});

test('an administrator lists the sessions and ends one with its trash button', { skip }, async () => {
  const app = await startMonitorApp({ monitor: 'sessions,admin' });
  const a = await openApp(app);
  const b = await openApp(app);
  // A client names its own events: this one is markup, which the list must
  // show as text.
  const hostile = '<b id=zebpwn>x</b>';
  const posted = await fetch(app.baseUrl + '/HandleEvent', { method: 'POST',
    headers: { 'Content-Type': 'application/x-www-form-urlencoded', 'X-Requested-With': 'XMLHttpRequest' },
    body: `IsEvent=1&Obj=O1&Evt=${hostile}&_S_ID=${b.id}` });
  assert.equal(posted.status, 200);
  const { context, page } = await openMonitor(app);
  try {
    await showSessions(page);
    const shown = await page.evaluate((sid) => {
      const g = zebVars._forms.ServerControlPanelForm.SessionsGrid;
      const rec = g.getStore().findRecord('0', sid, 0, false, true, true);
      const cells = g.getView().getNode(rec).querySelectorAll('td');
      return { text: cells[4].textContent, markup: !!document.getElementById('zebpwn') };
    }, b.id);
    assert.deepEqual(shown, { text: hostile, markup: false });
    const ids = await sessionRows(page);
    assert.ok(ids.includes(a.id) && ids.includes(b.id), `${ids} lists ${a.id} and ${b.id}`);
    assert.equal(ids.length, 3);
    const status = await page.evaluate(() => zebVars._forms.ServerControlPanelForm.ZebStatusBar1.el.dom.textContent);
    assert.match(status, /Total Sessions: 3/);
    await clickTrash(page, a.id);
    assert.equal(await messageText(page), `Session with Id = "${a.id}" will be terminated. Proceed?`);
    await answer(page, 'Yes');
    // The row turns light red.
    await rowEnded(page, a.id);
    // The ended session's page learns it on its next request (the manager
    // removes ended sessions within 5 s; until then the session refuses too).
    await a.page.waitForFunction(() => {
      if (document.body && /session terminated|Invalid session/i.test(document.body.textContent)) return true;
      if (window.ajaxRequestNoParams && window.zebVars && zebVars._forms && zebVars._forms.MainForm)
        ajaxRequestNoParams(zebVars._forms.MainForm.ZebPanel1, '_dummy_');
      return false;
    }, null, { timeout: 20000, polling: 1000 });
    // The other one lives on.
    assert.equal(await b.page.evaluate(() => String(window._S_ID).replace(/^_S_ID=/, '')), b.id);
  } finally {
    await context.close();
    await a.context.close();
    await b.context.close();
  }
});

test('without the admin right the trash button only says so', { skip }, async () => {
  const app = await startMonitorApp({ monitor: 'sessions' });
  const a = await openApp(app);
  const { context, page } = await openMonitor(app);
  try {
    await showSessions(page);
    assert.equal(await page.evaluate(() => zebVars._forms.ServerControlPanelForm.TermToolButton.isDisabled()), true);
    await clickTrash(page, a.id);
    assert.equal(await messageText(page), 'This requires admin privilege.');
    await answer(page, 'OK');
    // The session lives on: a refreshed list still shows it, not ended.
    await clickBox(page, () => zebVars._forms.ServerControlPanelForm.RefreshToolButton.el.dom);
    await page.waitForFunction(() => /Total Sessions: 2/.test(
      zebVars._forms.ServerControlPanelForm.ZebStatusBar1.el.dom.textContent));
    assert.ok((await sessionRows(page)).includes(a.id));
    const alive = await page.evaluate((sid) => {
      const g = zebVars._forms.ServerControlPanelForm.SessionsGrid;
      const rec = g.getStore().findRecord('0', sid, 0, false, true, true);
      return getComputedStyle(g.getView().getNode(rec).querySelector('td')).backgroundColor;
    }, a.id);
    assert.notEqual(alive, 'rgb(255, 208, 208)');
  } finally {
    await context.close();
    await a.context.close();
  }
});

// A new browser context with the monitor's login dialog open (user admin, password secret).
async function openLogin() {
  const app = await startMonitorApp({ monitor: '', login: 'admin:secret' });
  const context = await (await getBrowser()).newContext();
  const page = await context.newPage();
  await page.goto(app.baseUrl + '/server');
  await loaded(page);
  await page.waitForFunction(() => zebVars._forms.ZebControlLogin && zebVars._forms.ZebControlLogin.ZebButton1.rendered,
    null, { timeout: 20000 });
  return { context, page };
}

test('the login handler decides: refused keeps the dialog, accepted opens the monitor', { skip }, async () => {
  const { context, page } = await openLogin();
  try {
    const fill = async (user, password) => {
      await page.evaluate(([u, p]) => {
        const f = zebVars._forms.ZebControlLogin;
        f.ZebEdit1.setValue(u);
        f.ZebEdit2.setValue(p);
      }, [user, password]);
      await clickBox(page, () => zebVars._forms.ZebControlLogin.ZebButton1.el.dom);
    };
    await fill('admin', 'wrong');
    // The refusal is said, and the dialog is still there.
    assert.equal(await messageText(page), 'Login refused.');
    await answer(page, 'OK');
    assert.equal(await page.evaluate(() => !!zebVars._forms.ServerControlPanelForm), false);
    assert.equal(await page.evaluate(() => zebVars._forms.ZebControlLogin.zebSelf_window.isVisible()), true);
    await fill('admin', 'secret');
    await page.waitForFunction(() => zebVars._forms.ServerControlPanelForm &&
      zebVars._forms.ServerControlPanelForm.ZebStringGrid1.rendered, null, { timeout: 15000 });
    await page.waitForFunction(() => !zebVars._forms.ZebControlLogin || !zebVars._forms.ZebControlLogin.zebSelf_window ||
      !zebVars._forms.ZebControlLogin.zebSelf_window.isVisible());
  } finally {
    await context.close();
  }
});

test('the login dialog: the Id field has the focus, Enter logs in, every refusal says so', { skip }, async () => {
  const { context, page } = await openLogin();
  try {
    // The first field takes the keys at once.
    await page.waitForFunction(() => document.activeElement === zebVars._forms.ZebControlLogin.ZebEdit1.inputEl.dom,
      null, { timeout: 10000 });
    const focused = () => page.evaluate(() => {
      const f = zebVars._forms.ZebControlLogin;
      return document.activeElement === f.ZebEdit1.inputEl.dom ? 'Id'
        : document.activeElement === f.ZebEdit2.inputEl.dom ? 'Password' : String(document.activeElement.id);
    });
    await page.keyboard.type('admin');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'Password');
    // Enter in the password field sends the dialog; the refusal is shown.
    await page.keyboard.type('wrong');
    await page.keyboard.press('Enter');
    assert.equal(await messageText(page), 'Login refused.');
    await answer(page, 'OK');
    // Enter in the Id field too; each refusal says so, the third with the wait.
    await page.evaluate(() => zebVars._forms.ZebControlLogin.ZebEdit1.focus());
    await page.waitForFunction(() => document.activeElement === zebVars._forms.ZebControlLogin.ZebEdit1.inputEl.dom);
    await page.keyboard.press('Enter');
    assert.equal(await messageText(page), 'Login refused.');
    await answer(page, 'OK');
    await page.evaluate(() => zebVars._forms.ZebControlLogin.ZebEdit2.focus());
    await page.keyboard.press('Enter');
    assert.equal(await messageText(page), 'Login refused. Try again in 1 s.');
    await answer(page, 'OK');
    assert.equal(await page.evaluate(() => !!zebVars._forms.ServerControlPanelForm), false);
    // After the pause the right password opens the monitor, by Enter again.
    await page.waitForTimeout(1100);
    await page.evaluate(() => {
      const f = zebVars._forms.ZebControlLogin;
      f.ZebEdit2.setValue('');
      f.ZebEdit2.focus();
    });
    await page.waitForFunction(() => document.activeElement === zebVars._forms.ZebControlLogin.ZebEdit2.inputEl.dom);
    await page.keyboard.type('secret');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => zebVars._forms.ServerControlPanelForm &&
      zebVars._forms.ServerControlPanelForm.ZebStringGrid1.rendered, null, { timeout: 15000 });
  } finally {
    await context.close();
  }
});

test('"Shutdown Server" as administrator ends the process in order', { skip }, async () => {
  const app = await startMonitorApp({ monitor: 'sessions,admin' });
  const { context, page } = await openMonitor(app);
  try {
    const exited = new Promise((resolve) => app.server.once('exit', (code) => resolve(code)));
    await menu(page, 'Manage1', 'ShutdownServer');
    assert.equal(await messageText(page), 'The server will be shut down. Proceed?');
    await answer(page, 'Yes');
    const code = await Promise.race([exited, new Promise((r) => setTimeout(() => r('timeout'), 20000))]);
    assert.equal(code, 0, app.log + '\nexit code ' + app.server.exitCode);
    const logs = fs.readdirSync(app.folder, { recursive: true }).filter((f) => String(f).endsWith('.log'));
    const text = logs.map((f) => fs.readFileSync(path.join(app.folder, String(f)), 'utf8')).join('\n');
    const order = ['Shutdown requested from the server monitor at 127.0.0.1.', 'Shutting Down Server.',
      'Stopping HTTP Server.', 'HTTP Server Stopped.', 'Server Shutdown Completed.'];
    let at = -1;
    for (const line of order) {
      const next = text.indexOf(line, at + 1);
      assert.ok(next > at, `"${line}" follows in the log:\n${text}`);
      at = next;
    }
  } finally {
    await context.close();
  }
});

// The monitor's texts, where a cell or a column title is too narrow for it:
// the texts the grids of the shown tab cut.
const cutTexts = (page) => page.evaluate(() => {
  const f = zebVars._forms.ServerControlPanelForm;
  const out = [];
  for (const el of f.zebSelf_window.el.dom.querySelectorAll('.x-grid-cell-inner, .x-column-header-text')) {
    if (el.offsetParent && el.textContent.trim() && el.scrollWidth > el.clientWidth + 1) out.push(el.textContent);
  }
  return out;
});

const pageText = (page) => page.evaluate(() => (document.body ? document.body.innerText : ''));

test('the columns fit their texts', { skip }, async () => {
  const app = await startMonitorApp({ monitor: 'sessions' });
  const a = await openApp(app);
  const { context, page } = await openMonitor(app);
  try {
    await page.waitForFunction(() => zebVars._forms.ServerControlPanelForm.ZebStringGrid1.getStore().getById(4)
      .get('3') === 'Compression');
    assert.deepEqual(await cutTexts(page), []);
    await showSessions(page);
    assert.deepEqual(await cutTexts(page), []);
  } finally {
    await context.close();
    await a.context.close();
  }
});

test('closing the monitor ends on the end-of-session page', { skip }, async () => {
  const app = await startMonitorApp({ monitor: '' });
  for (const how of ['menu', 'window']) {
    const { context, page } = await openMonitor(app);
    try {
      if (how === 'menu') {
        await menu(page, 'File1', 'CloseForm');
      } else {
        await clickBox(page, () => zebVars._forms.ServerControlPanelForm.zebSelf_window.tools
          .find((t) => t.type === 'close').el.dom);
      }
      await page.waitForFunction(() => /Web session terminated\./.test(document.body ? document.body.innerText : ''),
        null, { timeout: 15000 });
      // Whatever the page still had to send reaches a session that has ended: the page stays.
      await page.waitForTimeout(1500);
      const text = await pageText(page);
      assert.match(text, /Web session terminated\./, how);
      assert.doesNotMatch(text, /Exception|Invalid session/, how);
    } finally {
      await context.close();
    }
  }
});

test('an ended session shows no idle count; the page says when the server goes down', { skip }, async () => {
  const app = await startMonitorApp({ monitor: 'sessions,admin' });
  const a = await openApp(app);
  const { context, page } = await openMonitor(app);
  try {
    await showSessions(page);
    await clickTrash(page, a.id);
    await answer(page, 'Yes');
    const idleOf = (sid) => page.evaluate((id) => {
      const g = zebVars._forms.ServerControlPanelForm.SessionsGrid;
      const rec = g.getStore().findRecord('0', id, 0, false, true, true);
      const td = rec && g.getView().getNode(rec)?.querySelectorAll('td')[3];
      return td ? [getComputedStyle(td).backgroundColor, td.textContent.trim()] : null;
    }, sid);
    await rowEnded(page, a.id);
    assert.deepEqual(await idleOf(a.id), ['rgb(255, 208, 208)', '']);
    // Refreshed: the ended session, while still listed, has no idle count either.
    await clickBox(page, () => zebVars._forms.ServerControlPanelForm.RefreshToolButton.el.dom);
    await page.waitForTimeout(500);
    const row = await idleOf(a.id);
    if (row) assert.equal(row[1], '');

    const exited = new Promise((resolve) => app.server.once('exit', (code) => resolve(code)));
    await menu(page, 'Manage1', 'ShutdownServer');
    await answer(page, 'Yes');
    await page.waitForFunction(() => /The server is shutting down\./.test(document.body ? document.body.innerText : ''),
      null, { timeout: 15000 });
    assert.equal(await Promise.race([exited, new Promise((r) => setTimeout(() => r('timeout'), 20000))]), 0);
  } finally {
    await context.close();
    await a.context.close();
  }
});

test('the monitor window stays inside a shrinking page', { skip }, async () => {
  const app = await startMonitorApp({ monitor: 'sessions,admin' });
  const a = await openApp(app);
  const context = await (await getBrowser()).newContext({ viewport: { width: 1280, height: 800 } });
  const page = await context.newPage();
  try {
    await page.goto(app.baseUrl + '/server');
    await loaded(page);
    await page.waitForFunction(() => zebVars._forms.ServerControlPanelForm &&
      zebVars._forms.ServerControlPanelForm.ZebStringGrid1.rendered, null, { timeout: 20000 });
    await showSessions(page);
    // A message box shows too.
    await clickTrash(page, a.id);
    await messageText(page);
    await page.setViewportSize({ width: 700, height: 420 });
    const inside = () => page.evaluate(() => {
      const f = zebVars._forms.ServerControlPanelForm;
      const within = (el) => { const r = el.getBoundingClientRect();
        return r.left >= 0 && r.top >= 0 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5; };
      const box = Ext.ComponentQuery.query('messagebox').find((m) => m.isVisible());
      return { window: within(f.zebSelf_window.el.dom),
        close: within(f.zebSelf_window.tools.find((t) => t.type === 'close').el.dom),
        action: [...f.SessionsGrid.el.dom.querySelectorAll('.x-action-col-icon')].every(within),
        message: !!box && within(box.el.dom) };
    });
    // Ext tells its windows of the new size a moment after the browser does.
    let state;
    for (let i = 0; i < 50; i++) {
      state = await inside();
      if (Object.values(state).every(Boolean)) break;
      await page.waitForTimeout(100);
    }
    assert.deepEqual(state, { window: true, close: true, action: true, message: true });
    await answer(page, 'No');
  } finally {
    await context.close();
    await a.context.close();
  }
});

// The real zebserver with the monitor's sessions list and administration
// switched on by its settings, without rebuilding: a settings file beside
// the executable, and the same by /set: on the command line.
async function startZebserver(args, files) {
  const app = await startRuntimeProgram('zebserver', args, files);
  servers.push(app);
  return app;
}

const haveZebserver = fs.existsSync(path.join(RUNTIME_DIR, 'zebserver')) &&
  fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));

test('settings turn on the sessions list and its administration', { skip: !haveZebserver && 'no zebserver' },
  async () => {
    const options = 'Options = [soAutoPlatformSwitch, soWipeShadowSessions, soDontCompressDownloads, ' +
      'soEnableSessionMonitor, soEnableSessionMonitorAdmin]';
    const ways = [
      [[], { 'zebserver.zfm': `object ZebServerModule: TZebServerModule\n  ${options}\nend\n` }],
      [[`/set:${options.replace(/ = /, '=')}`], {}],
    ];
    for (const [args, files] of ways) {
      const app = await startZebserver(args, files);
      const { context, page } = await openMonitor(app);
      try {
        await showSessions(page);
        assert.equal(await page.evaluate(() => zebVars._forms.ServerControlPanelForm.TermToolButton.isDisabled()), false,
          JSON.stringify(args));
      } finally {
        await context.close();
      }
    }
  });
