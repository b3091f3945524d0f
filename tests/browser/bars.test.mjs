// Toolbars, status bars and menus in a real browser, shown by the control
// host (scenario "bars"): a menu item and a toolbar button reach their
// server handlers, a disabled menu item sends nothing until the server
// enables it, a drop-down button opens its menu, and the status bar shows
// its panels' texts at their widths.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchPage, useHostApp, haveHostApp, HOST_APP } from './zeb_browser_support.mjs';

const rig = useHostApp();

async function open() {
  const context = await rig.browser.newContext({ viewport: { width: 900, height: 600 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  const events = [];
  page.on('request', (r) => {
    const text = r.url() + ' ' + (r.postData() || '');
    const m = /[?&]Evt=([^&\s]+)/.exec(text);
    if (m) events.push(m[1]);
  });
  await page.goto(`${rig.app.baseUrl}/?s=bars`);
  await page.waitForFunction(() => {
    const f = window.zebVars && zebVars._forms && zebVars._forms.HostForm;
    return f && f.MenuFile && f.MenuFile.rendered && f.ToolSave && f.ToolSave.rendered && f.StatusSecond &&
      f.StatusSecond.rendered;
  }, null, { timeout: 20000 });
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  return { context, page, problems, events };
}

// The centre and size of a twin's element (or of a menu item in an open menu).
function box(page, name) {
  return page.evaluate((n) => {
    const t = zebVars._forms.HostForm[n];
    const r = t.el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, left: r.left, width: r.width, height: r.height,
      top: r.top, text: t.el.dom.textContent.trim(), visible: t.isVisible(true) };
  }, name);
}

async function click(page, name) {
  const b = await box(page, name);
  await page.mouse.click(b.x, b.y);
}

async function out(page, text) {
  await page.waitForFunction((t) => zebVars._forms.HostForm.Out.el.dom.textContent === t, text, { timeout: 10000 });
}

// Opens a root item's menu. A menu that just closed ignores a click for a
// moment (the browser library's guard against re-opening), so wait it out.
async function openMenu(page, root, item) {
  await page.waitForFunction((r) => !zebVars._forms.HostForm[r].menu.isVisible(), root);
  await page.waitForTimeout(400);
  await click(page, root);
  await page.waitForFunction((n) => zebVars._forms.HostForm[n].isVisible(true), item, { timeout: 5000 });
}

test('menus, tool buttons and the status bar', { skip: !haveHostApp && `no ${HOST_APP}` }, async () => {
  const { context, page, problems, events } = await open();

  // The menu bar sits above the form's controls, the toolbar below it.
  const file = await box(page, 'MenuFile');
  const save = await box(page, 'ToolSave');
  assert.equal(file.text, 'File');
  assert.ok(file.top < save.top, `menu ${file.top} above toolbar ${save.top}`);
  assert.equal(save.text, 'Save');

  // A toolbar button reaches its handler.
  await click(page, 'ToolSave');
  await out(page, 'tool:save');

  // A menu item reaches its handler.
  await openMenu(page, 'MenuFile', 'MenuOpen');
  await click(page, 'MenuOpen');
  await out(page, 'menu:open');

  // A disabled item sends nothing.
  await openMenu(page, 'MenuFile', 'MenuClose');
  assert.equal(await page.evaluate(() => zebVars._forms.HostForm.MenuClose.isDisabled()), true);
  const before = events.length;
  await click(page, 'MenuClose');
  await page.waitForTimeout(600);
  assert.deepEqual(events.slice(before), [], 'no event for a disabled item');
  assert.equal(await page.evaluate(() => zebVars._forms.HostForm.Out.el.dom.textContent), 'menu:open');
  await page.keyboard.press('Escape');

  // The status bar: the first panel 150 pixels wide, the second takes the rest.
  const first = await box(page, 'StatusFirst');
  const second = await box(page, 'StatusSecond');
  const bar = await page.evaluate(() => {
    const r = zebVars._forms.HostForm.StatusBar1.el.dom.getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
  });
  assert.equal(first.text, 'Ready');
  assert.equal(second.text, 'Second panel');
  assert.ok(Math.abs(first.width - 150) <= 2, `first panel width ${first.width}`);
  assert.ok(second.left >= first.left + first.width - 1, 'panels side by side');
  // The last panel ends near the bar's right edge (margins depend on the theme).
  assert.ok(Math.abs(second.left + second.width - bar.right) <= 16, `second ends ${second.left + second.width} bar ${bar.right}`);
  assert.ok(first.top >= bar.top - 1 && first.top + first.height <= bar.bottom + 1, 'inside the bar');
  assert.ok(bar.bottom > 500, `status bar at the bottom (${bar.bottom})`);

  // The server changes the first panel and enables the item; now it fires.
  await click(page, 'Change');
  await out(page, 'changed');
  await page.waitForFunction(() => zebVars._forms.HostForm.StatusFirst.el.dom.textContent === 'Changed');
  await openMenu(page, 'MenuFile', 'MenuClose');
  await click(page, 'MenuClose');
  await out(page, 'menu:close');

  // The drop-down button's arrow opens its popup menu.
  const more = await box(page, 'ToolMore');
  assert.equal(more.text, 'More');
  // The menu that just closed may still swallow the next click (see openMenu),
  // so wait that out and click again while the popup has not shown.
  await page.waitForFunction(() => !zebVars._forms.HostForm.MenuFile.menu.isVisible());
  await page.waitForTimeout(400);
  for (let tries = 0; ; ++tries) {
    await page.mouse.click(more.left + more.width - 5, more.y);
    try {
      await page.waitForFunction(() => zebVars._forms.HostForm.PopupFirst.isVisible(true), null, { timeout: 1500 });
      break;
    } catch (e) {
      if (tries >= 3) throw e;
    }
  }
  await click(page, 'PopupFirst');
  await out(page, 'popup:first');

  assert.deepEqual(problems, [], rig.app.log);
  await context.close();
});
