// The page control and the timer in a real browser, shown by the control
// host (tests/components_host, scenario "pages"): a mouse click on a tab switches the
// page and the server reports the change; the server switches to the last
// page; the timer calls the server at its interval and stops when the server
// disables it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchPage, useHostApp, haveHostApp, HOST_APP } from './zeb_browser_support.mjs';

const rig = useHostApp();

const text = (page, name) => page.evaluate((n) => zebVars._forms.HostForm[n].el.dom.textContent, name);

// A tab is clicked with the mouse at its centre, which must be the tab itself
// (nothing, such as the startup page's loading mask, may cover the tab strip).
async function clickTab(page, index) {
  const r = await page.evaluate((i) => {
    const tab = Ext.ComponentQuery.query('tabpanel')[0].items.items[i].tab;
    const b = tab.el.dom.getBoundingClientRect();
    const x = b.left + b.width / 2, y = b.top + b.height / 2;
    const hit = document.elementFromPoint(x, y);
    return { x, y, onTab: !!hit && tab.el.dom.contains(hit), hit: hit && hit.id };
  }, index);
  assert.ok(r.onTab, `the tab's centre shows ${r.hit}`);
  await page.mouse.click(r.x, r.y);
}

async function clickBox(page, selectorFn, arg) {
  const r = await page.evaluate(selectorFn, arg);
  await page.mouse.click(r.x, r.y);
}

test('tabs switch and report their change; the timer ticks until disabled', { skip: !haveHostApp && `no ${HOST_APP}` }, async () => {
  const context = await rig.browser.newContext({ viewport: { width: 900, height: 600 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await page.goto(`${rig.app.baseUrl}/?s=pages`);
  await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.HostForm &&
    zebVars._forms.HostForm.Pages && zebVars._forms.HostForm.Pages.rendered, null, { timeout: 20000 });
  // The startup page covers everything until the launch script removes its mask.
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  const state = () => page.evaluate(() => {
    const tp = Ext.ComponentQuery.query('tabpanel')[0];
    return { active: tp.getActiveTab().title, tabs: tp.items.items.map((p) => p.tab.getText()),
      tabIds: tp.items.items.map((p) => p.tab.id) };
  });
  let s = await state();
  assert.equal(s.active, 'General');
  assert.deepEqual(s.tabs, ['General', 'Details', 'Notes']);
  assert.ok(s.tabIds.every((id) => /_tab$/.test(id)), JSON.stringify(s.tabIds));
  // The tab strip sits above the page body.
  const rects = await page.evaluate(() => {
    const tp = Ext.ComponentQuery.query('tabpanel')[0];
    const bar = tp.getTabBar().el.dom.getBoundingClientRect();
    const body = tp.getActiveTab().el.dom.getBoundingClientRect();
    return { barBottom: bar.bottom, bodyTop: body.top, bodyHeight: body.height };
  });
  assert.ok(rects.bodyTop >= rects.barBottom - 1, JSON.stringify(rects));
  assert.ok(rects.bodyHeight > 150, JSON.stringify(rects));

  // A click on the "Notes" tab: the browser switches, the server hears it.
  await clickTab(page, 2);
  await page.waitForFunction(() => zebVars._forms.HostForm.Out.el.dom.textContent === 'page:2:Notes:1', null, { timeout: 10000 });
  assert.equal((await state()).active, 'Notes');
  await clickTab(page, 1);
  await page.waitForFunction(() => zebVars._forms.HostForm.Out.el.dom.textContent === 'page:1:Details:2', null, { timeout: 10000 });

  // The server makes the last page active.
  await clickBox(page, () => {
    const b = zebVars._forms.HostForm.LastPage.el.dom.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  await page.waitForFunction(() => Ext.ComponentQuery.query('tabpanel')[0].getActiveTab().title === 'Notes');
  assert.equal(await text(page, 'Out'), 'page:1:Details:2', 'a change made by the server is not reported back');

  // The timer: ticks arrive at about its interval of 300 ms.
  await page.waitForFunction(() => /^ticks:[1-9]/.test(zebVars._forms.HostForm.Ticks.el.dom.textContent), null, { timeout: 10000 });
  const t0 = Date.now();
  const n0 = Number((await text(page, 'Ticks')).split(':')[1]);
  await page.waitForFunction((n) => Number(zebVars._forms.HostForm.Ticks.el.dom.textContent.split(':')[1]) >= n + 5, n0, { timeout: 15000 });
  const perTick = (Date.now() - t0) / 5;
  assert.ok(perTick >= 200 && perTick < 2000, `ms per tick: ${perTick}`);

  // Disabled by the server: no more ticks.
  await clickBox(page, () => {
    const b = zebVars._forms.HostForm.StopTimer.el.dom.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  await page.waitForTimeout(700);
  const stopped = await text(page, 'Ticks');
  await page.waitForTimeout(1500);
  assert.equal(await text(page, 'Ticks'), stopped, 'no tick after the timer was disabled');
  assert.deepEqual(problems, [], rig.app.log);
  await context.close();
});
