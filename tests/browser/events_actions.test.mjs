// Client event scripts, header tool buttons and actions in a real browser,
// shown by the control host's scenario "actions" (tests/components/support/
// host_events.cpp): scripts run on their Ext events (also when attached or
// replaced in a later request), the tools of a panel header show and their
// clicks reach an action or the panel's handler on the server, and a button
// shows its action's caption, enabled state and visibility and follows the
// action's later changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchPage, useHostApp, haveHostApp, HOST_APP } from './zeb_browser_support.mjs';

const host = useHostApp();

const cmp = (n) => `zebVars._forms.HostForm[${JSON.stringify(n)}]`;

async function centre(page, name) {
  return page.evaluate((n) => {
    const r = zebVars._forms.HostForm[n].el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, name);
}

// Clicks a control; with a server reply expected, waits until it has run.
async function click(page, name, { server = false } = {}) {
  const { x, y } = await centre(page, name);
  if (!server) return page.mouse.click(x, y);
  const reply = page.waitForResponse((r) => r.url().includes('HandleEvent'));
  await page.mouse.click(x, y);
  await reply;
  // The reply's script runs right after it arrives.
  await page.waitForFunction(() => !Ext.Ajax.isLoading());
}

const text = (page, name) => page.evaluate((n) => {
  const c = zebVars._forms.HostForm[n];
  return c.getText ? c.getText() : c.el.dom.textContent;
}, name);
const logText = (page) => text(page, 'Log');

test('client scripts, tool buttons and actions', { skip: !haveHostApp && `no ${HOST_APP}` }, async () => {
  const context = await host.browser.newContext({ viewport: { width: 900, height: 600 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  const posted = [];
  page.on('request', (r) => { if (r.url().includes('HandleEvent')) posted.push(r.url()); });
  await page.goto(host.app.baseUrl + '/?s=actions');
  await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.HostForm &&
    zebVars._forms.HostForm.Log && zebVars._forms.HostForm.Log.rendered, null, { timeout: 20000 });
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));

  // Scripts of the creating request: afterCreate ran, beforeInit saw the config.
  assert.ok(await page.evaluate(`${cmp('Script')}.hasCls('zeb-after-create')`));
  assert.equal(await text(page, 'Early'), 'before init');
  // A listener on the Ext click event runs in the browser only.
  const before = posted.length;
  await click(page, 'Script');
  await page.waitForFunction(`${cmp('Script')}.getText() === 'client 1'`);
  await click(page, 'Script');
  await page.waitForFunction(`${cmp('Script')}.getText() === 'client 2'`);
  assert.equal(posted.length, before, 'no request for a client script');

  // Attached in a later request, then replaced: only the new script runs.
  await click(page, 'Target');
  assert.equal(await text(page, 'Target'), 'Target');
  await click(page, 'Attach', { server: true });
  await click(page, 'Target');
  await page.waitForFunction(`${cmp('Target')}.getText() === 'late one'`);
  await click(page, 'Replace', { server: true });
  await click(page, 'Target');
  await page.waitForFunction(`${cmp('Target')}.getText() === 'late two'`);
  assert.deepEqual(await page.evaluate(() => [window.zebLate1, window.zebLate2]), [1, 1]);

  // The panel's header shows its two tools.
  const tools = await page.evaluate(() => {
    const f = zebVars._forms.HostForm;
    const header = f.Panel1.getHeader().el.dom.getBoundingClientRect();
    return [f.Panel1_ButtonItem0, f.Panel1_ButtonItem1].map((t) => {
      const r = t.el.dom.getBoundingClientRect();
      return { type: t.type, visible: t.isVisible(), inHeader: r.top >= header.top && r.bottom <= header.bottom &&
        r.left >= header.left && r.right <= header.right, width: r.width, owner: t.up('panel') === f.Panel1,
        tip: t.tooltip };
    });
  });
  assert.deepEqual(tools.map((t) => [t.type, t.visible, t.inHeader, t.owner, t.tip]),
    [['refresh', true, true, true, 'Refresh'], ['help', true, true, true, 'Help']]);
  assert.ok(tools.every((t) => t.width > 0));
  // Their clicks reach the action and the panel's handler.
  await click(page, 'Panel1_ButtonItem0', { server: true });
  await page.waitForFunction(`${cmp('Log')}.el.dom.textContent === 'refresh executed'`);
  await click(page, 'Panel1_ButtonItem1', { server: true });
  await page.waitForFunction(`${cmp('Log')}.el.dom.textContent === 'tool 1'`);

  // A button that follows an action.
  assert.equal(await text(page, 'SaveButton'), 'Save');
  assert.equal(await page.evaluate(`${cmp('SaveButton')}.isDisabled()`), false);
  await click(page, 'SaveButton', { server: true });
  await page.waitForFunction(`${cmp('Log')}.el.dom.textContent === 'save executed'`);
  await click(page, 'Rename', { server: true });
  await page.waitForFunction(`${cmp('SaveButton')}.getText() === 'Saved'`);
  assert.equal(await page.evaluate(`${cmp('SaveButton')}.isDisabled()`), true);
  await click(page, 'HideAll', { server: true });
  await page.waitForFunction(`${cmp('SaveButton')}.isHidden() && ${cmp('Panel1_ButtonItem0')}.isHidden()`);
  assert.equal(await page.evaluate(`${cmp('Panel1_ButtonItem1')}.isVisible()`), true);
  assert.equal(await logText(page), 'save executed');
  assert.deepEqual(problems, [], host.app.log);
  await context.close();
});
