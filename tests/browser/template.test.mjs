// The template application as a new user sees it: ./run.sh's own executable
// (build/runtime/zebserver), started on a free port from a private copy of
// its folder. Its main form fills the page; the panel keeps the left 320
// pixels at full height and the image takes the rest, also after the window
// is resized; the controls in the panel sit at their stored places; the
// second combo box offers its three items. A test build of the same module
// and form with one handler shows that typed values reach the server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, watchPage, startAppServer, startRuntimeProgram, replaceText, RUNTIME_DIR, EXT_VERSION }
  from './zeb_browser_support.mjs';

const BUILD_DIR = path.dirname(RUNTIME_DIR);
const SERVER = path.join(RUNTIME_DIR, 'zebserver');
const TEST_APP = path.join(BUILD_DIR, 'tests', 'template_test_app');
const haveServer = fs.existsSync(SERVER) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));

let browser, app;

before(async () => {
  if (!haveServer) return;
  app = await startRuntimeProgram('zebserver');
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await app?.stop();
});

const near = (a, b, tolerance = 1) => Math.abs(a - b) <= tolerance;

async function openMainForm(page, baseUrl) {
  await page.goto(baseUrl + '/');
  await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.MainForm &&
    zebVars._forms.MainForm.ZebComboBox2 && zebVars._forms.MainForm.ZebComboBox2.rendered, null, { timeout: 20000 });
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  await page.waitForFunction(() => [...document.images].every((i) => i.complete));
}

// Rectangles of the form's controls: the panel and the image in the page and
// against the form's client area (the maximised window's body), the panel's
// children against the inside of the panel's body.
function layout(page) {
  return page.evaluate(() => {
    const f = zebVars._forms.MainForm;
    const box = (el) => { const r = el.getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height }; };
    const bodyEl = f.ZebPanel1.body.el.dom;
    const body = box(bodyEl);
    const inPanel = (n) => {
      const r = box(f[n].el.dom);
      return { ...r, left: r.left - body.left - bodyEl.clientLeft, top: r.top - body.top - bodyEl.clientTop };
    };
    const cb = f.ZebCheckBox1.displayEl.dom.getBoundingClientRect();
    const img = f.ZebImage1.el.dom.querySelector('img');
    return {
      page: { width: window.innerWidth, height: window.innerHeight },
      client: box(f.ZebPanel1.ownerCt.body.el.dom),
      panel: box(f.ZebPanel1.el.dom), image: box(f.ZebImage1.el.dom), img: img && box(img),
      imgSrc: img && img.getAttribute('src'),
      controls: Object.fromEntries(['ZebLabel1', 'ZebCheckBox1', 'ZebEdit1', 'ZebComboBox1', 'ZebMemo1', 'ZebComboBox2']
        .map((n) => [n, inPanel(n)])),
      checkBoxMiddle: (cb.top + cb.bottom) / 2 - body.top - bodyEl.clientTop,
      panelCaption: bodyEl.querySelector('td') && bodyEl.querySelector('td').textContent,
      title: document.title,
    };
  });
}

// The form fills the page exactly: a borderless window draws no frame, so its
// client area is the whole page; the panel keeps 320 pixels of it at full
// height and the image the rest.
function checkFill(l, width, height) {
  assert.deepEqual(l.page, { width, height });
  const c = l.client;
  assert.ok(near(c.left, 0) && near(c.top, 0) && near(c.width, width) && near(c.height, height),
    `client area ${JSON.stringify(c)}`);
  assert.ok(near(l.panel.left, c.left) && near(l.panel.top, c.top), `panel at ${l.panel.left},${l.panel.top}`);
  assert.ok(near(l.panel.width, 320) && near(l.panel.height, c.height), `panel ${l.panel.width}x${l.panel.height}`);
  assert.ok(near(l.image.left, c.left + 320) && near(l.image.top, c.top), `image at ${l.image.left},${l.image.top}`);
  assert.ok(near(l.image.width, c.width - 320) && near(l.image.height, c.height), `image ${l.image.width}x${l.image.height}`);
  // The blank picture, stretched over the image.
  assert.ok(near(l.img.width, l.image.width) && near(l.img.height, l.image.height), `picture ${l.img.width}x${l.img.height}`);
}

test('the template main form fills the page', { skip: !haveServer && `no ${SERVER}` }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 700 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await openMainForm(page, app.baseUrl);

  let l = await layout(page);
  checkFill(l, 1024, 700);
  assert.match(l.imgSrc, /build\/classic\/theme-classic\/resources\/images\/tree\/s\.gif$/);
  assert.equal(l.panelCaption, 'ZebPanel1');
  assert.equal(l.title, 'Title Name');
  // Stored places, relative to the panel's body. The check box is taller in
  // the browser than on the desktop; its box is centred where the desktop's is.
  assert.ok(near(l.controls.ZebCheckBox1.left, 80) && near(l.controls.ZebCheckBox1.width, 97), 'check box');
  assert.ok(near(l.checkBoxMiddle, 16 + 17 / 2), `check box middle at ${l.checkBoxMiddle}`);
  const stored = { ZebLabel1: [16, 16], ZebEdit1: [72, 39, 121],
    ZebComboBox1: [72, 67, 145], ZebMemo1: [72, 95, 185, 89], ZebComboBox2: [72, 190, 145] };
  for (const [name, [left, top, width, height]] of Object.entries(stored)) {
    const c = l.controls[name];
    assert.ok(near(c.left, left) && near(c.top, top), `${name} at ${c.left},${c.top}`);
    if (width !== undefined) assert.ok(near(c.width, width), `${name} width ${c.width}`);
    if (height !== undefined) assert.ok(near(c.height, height), `${name} height ${c.height}`);
  }

  // What the controls hold.
  const state = await page.evaluate(() => {
    const f = zebVars._forms.MainForm;
    const items = (c) => c.getStore().getRange().map((r) => r.get(c.displayField));
    return { label: f.ZebLabel1.el.dom.textContent, check: f.ZebCheckBox1.getValue(),
      checkLabel: f.ZebCheckBox1.boxLabel, edit: f.ZebEdit1.getValue(), memo: f.ZebMemo1.getValue(),
      combo1: f.ZebComboBox1.getRawValue(), combo2: f.ZebComboBox2.getRawValue(),
      items1: items(f.ZebComboBox1), items2: items(f.ZebComboBox2) };
  });
  assert.deepEqual(state, { label: 'ZebLabel1', check: false, checkLabel: 'ZebCheckBox1', edit: 'ZebEdit1',
    memo: 'ZebMemo1', combo1: 'ZebComboBox1', combo2: 'ZebComboBox2', items1: [], items2: ['ALi', 'Veli', 'Selami'] });

  // The second combo box's list, opened by its trigger, shows the three items in order.
  await page.evaluate(() => zebVars._forms.MainForm.ZebComboBox2.expand());
  await page.waitForFunction(() => {
    const p = zebVars._forms.MainForm.ZebComboBox2.getPicker();
    return p && p.isVisible() && p.el.dom.querySelectorAll('.x-boundlist-item').length === 3;
  });
  assert.deepEqual(await page.evaluate(() => [...zebVars._forms.MainForm.ZebComboBox2.getPicker().el.dom
    .querySelectorAll('.x-boundlist-item')].map((e) => e.textContent)), ['ALi', 'Veli', 'Selami']);
  await page.keyboard.press('Escape');

  // Two other window sizes: the panel keeps 320 pixels, the image the rest.
  for (const [width, height] of [[800, 500], [1300, 900]]) {
    await page.setViewportSize({ width, height });
    await page.waitForFunction(([w, h]) => {
      const f = zebVars._forms.MainForm;
      const c = f.ZebPanel1.ownerCt.body.el.dom.getBoundingClientRect();
      const r = f.ZebImage1.el.dom.getBoundingClientRect();
      const img = f.ZebImage1.el.dom.querySelector('img').getBoundingClientRect();
      return Math.abs(c.width - w) <= 1 && Math.abs(c.height - h) <= 1 && Math.abs(r.width - (c.width - 320)) <= 1 &&
        Math.abs(r.height - c.height) <= 1 && Math.abs(img.width - r.width) <= 1 && Math.abs(img.height - r.height) <= 1;
    }, [width, height], { timeout: 10000 });
    l = await layout(page);
    checkFill(l, width, height);
  }
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

// What the page has to tell the server when it starts (its size, the client,
// the window's state) and when the browser window changes its size goes in
// one request each, not in a chain of one request per event.
test('starting and resizing cost one event request each', { skip: !haveServer && `no ${SERVER}` }, async () => {
  const context = await browser.newContext({ viewport: { width: 1024, height: 700 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  const posts = [];
  page.on('request', (r) => { if (r.method() === 'POST') posts.push(r.postData() || ''); });
  await openMainForm(page, app.baseUrl);
  // Idle: the start-up request was answered and nothing else is asked.
  const idle = async () => {
    let count = -1;
    while (count !== posts.length) {
      count = posts.length;
      await page.waitForFunction(() => !Ext.Ajax.isLoading() && !zebSyncObj.current && !zebSyncObj.queue.length &&
        !zebSyncObj.pumpTimer);
      await page.waitForTimeout(500);
    }
  };
  await idle();
  assert.equal(posts.length, 1, posts.join('\n'));
  // It carried the page's size and the window's maximised state.
  assert.match(posts[0], /Evt=cinfo/);
  assert.match(decodeURIComponent(posts[0]), /Evt=maximize/);
  assert.match(decodeURIComponent(posts[0]), /Evt=resize&w=1024&h=700/);
  posts.length = 0;
  await page.setViewportSize({ width: 900, height: 600 });
  await page.waitForFunction(() => {
    const f = zebVars._forms.MainForm;
    return Math.abs(f.ZebImage1.el.dom.getBoundingClientRect().width - (900 - 320)) <= 1;
  }, null, { timeout: 10000 });
  await idle();
  assert.equal(posts.length, 1, posts.join('\n'));
  checkFill(await layout(page), 900, 600);
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

test('typed text and a ticked box reach the server with the next event', { skip: !fs.existsSync(TEST_APP) && `no ${TEST_APP}` },
  async () => {
    const reporting = await startAppServer(TEST_APP);
    const context = await browser.newContext({ viewport: { width: 1024, height: 700 } });
    const page = await context.newPage();
    const problems = watchPage(page);
    try {
      await openMainForm(page, reporting.baseUrl);
      // Events posted from here on (the page's own start-up requests are done).
      const posts = [];
      page.on('request', (r) => { if (r.method() === 'POST') posts.push(r.postData() || ''); });
      const editId = '#' + await page.evaluate(() => zebVars._forms.MainForm.ZebEdit1.inputEl.dom.id);
      await page.click(editId);
      await replaceText(page, editId, 'typed <b>"text"</b> & more');
      const memoId = '#' + await page.evaluate(() => zebVars._forms.MainForm.ZebMemo1.inputEl.dom.id);
      await page.click(memoId);
      await replaceText(page, memoId, 'line one');
      await page.keyboard.press('Enter');
      await page.keyboard.type('line two');
      await page.click('#' + await page.evaluate(() => zebVars._forms.MainForm.ZebCheckBox1.inputEl.dom.id));
      await page.evaluate(() => zebVars._forms.MainForm.ZebComboBox2.expand());
      await page.waitForFunction(() => zebVars._forms.MainForm.ZebComboBox2.getPicker().isVisible());
      await page.click('.x-boundlist-item >> text=Veli');
      // No handler of the template: nothing was posted for the typing, the ticking or the choice.
      assert.equal(posts.length, 0, posts.join('\n'));
      // The image's click is the next event; it carries the values.
      const image = await page.evaluate(() => {
        const r = zebVars._forms.MainForm.ZebImage1.el.dom.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      });
      await page.mouse.click(image.x, image.y);
      const caption = () => zebVars._forms.MainForm.ZebPanel1.body.el.dom.querySelector('td').textContent;
      await page.waitForFunction((c) => eval(c)() !== 'ZebPanel1', caption.toString());
      assert.equal(await page.evaluate((c) => eval(c)(), caption.toString()),
        'typed <b>"text"</b> & more|line one\nline two\n|checked|Veli');
      assert.deepEqual(problems, [], reporting.log);
    } finally {
      await context.close();
      await reporting.stop();
    }
  });
