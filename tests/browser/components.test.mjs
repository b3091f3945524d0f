// Controls made through the component model, shown by the real server's
// control host (tests/components_host): what the server set is what the page
// shows (bounds, colours, fonts, cursor, border, tab order, hint, icon class),
// later property changes arrive, server handlers run on clicks, the screen
// mask shows and hides, and a destroyed control leaves nothing behind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchPage, useHostApp, haveHostApp, HOST_APP } from './zeb_browser_support.mjs';

const host = useHostApp();

// What the page shows of a control, found by its component name.
function look(page, name) {
  return page.evaluate((n) => {
    const c = zebVars._forms && zebVars._forms.HostForm && zebVars._forms.HostForm[n];
    if (!c || !c.el || !c.el.dom) return null;
    const dom = c.el.dom;
    const r = dom.getBoundingClientRect();
    const s = getComputedStyle(dom);
    return {
      left: r.left, top: r.top, width: r.width, height: r.height,
      background: s.backgroundColor, color: s.color, fontWeight: s.fontWeight, fontStyle: s.fontStyle,
      fontSize: s.fontSize, fontFamily: s.fontFamily, cursor: s.cursor,
      borderStyle: s.borderTopStyle, borderColor: s.borderTopColor, borderWidth: s.borderTopWidth,
      title: dom.getAttribute('title'), text: dom.textContent, hidden: c.isHidden(), visible: c.isVisible(),
      id: c.id, tabIndex: c.tabIndex, iconCls: c.iconCls,
      masked: c.el.isMasked(),
    };
  }, name);
}

async function clickControl(page, name) {
  const box = await page.evaluate((n) => {
    const r = zebVars._forms.HostForm[n].el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, name);
  await page.mouse.click(box.x, box.y);
}

const near = (a, b, tolerance = 1) => Math.abs(a - b) <= tolerance;

test('controls show what the server set and follow its later changes', { skip: !haveHostApp && `no ${HOST_APP}` }, async () => {
  const context = await host.browser.newContext({ viewport: { width: 900, height: 600 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await page.goto(host.app.baseUrl + '/?s=controls');
  await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.HostForm &&
    zebVars._forms.HostForm.Box1 && zebVars._forms.HostForm.Box1.rendered, null, { timeout: 20000 });
  // Clicks reach the controls once the loading mask is gone.
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));

  const box = await look(page, 'Box1');
  assert.ok(near(box.left, 200) && near(box.top, 40), `position ${box.left},${box.top}`);
  assert.ok(near(box.width, 150) && near(box.height, 60), `size ${box.width}x${box.height}`);
  assert.equal(box.background, 'rgb(0, 128, 255)');
  assert.equal(box.color, 'rgb(255, 0, 0)');
  assert.equal(box.fontWeight, '700');
  assert.equal(box.fontStyle, 'italic');
  assert.equal(box.fontSize, '20px');
  assert.match(box.fontFamily, /monospace/);
  assert.equal(box.cursor, 'pointer');
  assert.equal(box.borderStyle, 'solid');
  assert.equal(box.borderColor, 'rgb(128, 128, 128)');
  assert.equal(box.title, 'Box hint "quoted" </script>');
  assert.equal(box.text, 'Hello');
  assert.equal(box.tabIndex, 2);

  const star = await look(page, 'Star');
  assert.equal(star.iconCls, 'x-fa fa-star');
  assert.ok(await page.evaluate(() => !!zebVars._forms.HostForm.Star.el.dom.querySelector('.fa-star')));
  assert.equal(await page.evaluate(() => zebVars._forms.HostForm.Star.el.dom.getAttribute('tabindex')), '1');

  // A server handler bound to the click runs, and its changes arrive.
  await clickControl(page, 'Counter');
  await page.waitForFunction(() => zebVars._forms.HostForm.Counter.getText() === '1');
  await clickControl(page, 'Change');
  await page.waitForFunction(() => zebVars._forms.HostForm.Box1.el.dom.textContent === 'Changed');
  const changed = await look(page, 'Box1');
  assert.equal(changed.background, 'rgb(0, 255, 0)');
  assert.ok(near(changed.left, 210) && near(changed.top, 120), `moved to ${changed.left},${changed.top}`);
  assert.ok(near(changed.width, 180) && near(changed.height, 70), `resized to ${changed.width}x${changed.height}`);
  assert.equal(changed.fontWeight, '400');
  assert.equal(changed.fontStyle, 'normal');
  assert.equal(changed.cursor, 'text');

  await clickControl(page, 'Toggle');
  await page.waitForFunction(() => zebVars._forms.HostForm.Box1.isHidden());
  await clickControl(page, 'Toggle');
  await page.waitForFunction(() => !zebVars._forms.HostForm.Box1.isHidden());

  // The screen mask.
  await clickControl(page, 'MaskOn');
  await page.waitForFunction(() => zebVars._forms.HostForm.Box1.el.isMasked());
  const maskShown = await page.evaluate(() => {
    const m = zebVars._forms.HostForm.Box1.el.dom.parentNode.querySelector('.x-mask');
    return !!m && getComputedStyle(m).display !== 'none' && m.getBoundingClientRect().width > 0;
  });
  assert.ok(maskShown, 'the mask element is shown');
  await clickControl(page, 'MaskOff');
  await page.waitForFunction(() => !zebVars._forms.HostForm.Box1.el.isMasked());

  // A destroyed control: no Ext component, no element.
  const victimId = (await look(page, 'Victim')).id;
  assert.ok(await page.evaluate((id) => !!document.getElementById(id), victimId));
  await clickControl(page, 'Kill');
  await page.waitForFunction((id) => !Ext.getCmp(id), victimId);
  assert.equal(await page.evaluate((id) => document.getElementById(id), victimId), null);
  assert.equal(await page.evaluate(() => Ext.ComponentQuery.query('*').filter((c) => c.zebName === 'Victim').length), 0);
  assert.deepEqual(problems, [], host.app.log);
  await context.close();
});

test('closing the browser window posts the main form\'s bclose event', { skip: !haveHostApp && `no ${HOST_APP}` },
  async () => {
    const context = await host.browser.newContext();
    const page = await context.newPage();
    await page.goto(host.app.baseUrl + '/?s=controls');
    await page.waitForFunction(() => window.zebVars && zebVars._mfn && window._cunld_, null, { timeout: 20000 });
    // What the unload listener sends, caught at the beacon.
    const sent = await page.evaluate(async () => {
      const beacons = [];
      navigator.sendBeacon = (url, body) => { beacons.push({ url, body }); return true; };
      _cunld_();
      return Promise.all(beacons.map(async (b) => ({ url: b.url, body: await b.body.text() })));
    });
    assert.equal(sent.length, 1);
    const params = new URLSearchParams(sent[0].body);
    assert.equal(params.get('Evt'), 'bclose');
    assert.equal(params.get('IsEvent'), '1');
    assert.equal(params.get('Obj'), await page.evaluate(() => zebVars._mfn));
    assert.ok(params.get('_S_ID'));
    // The server takes it: the session ends, the next event finds none.
    const reply = await page.evaluate(async (s) => (await fetch(s.url, { method: 'POST',
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: s.body })).status, sent[0]);
    assert.equal(reply, 200);
    await context.close();
  });
