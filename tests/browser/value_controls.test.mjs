// The value controls (edit, memo, combo box, check box) in a real browser,
// served by the control host ("/?s=values"): each shows at its stored place
// with its value and Ext state; what the user types, ticks and chooses
// reaches the server with the next event; server changes show in the page;
// selection, drop-down and query events reach the server; a hand-posted
// hostile value comes back as text, never as code.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchPage, replaceText, useHostApp, haveHostApp, HOST_APP } from './zeb_browser_support.mjs';

const host = useHostApp();
const skip = !haveHostApp && `no ${HOST_APP}`;

const near = (a, b, tolerance = 1) => Math.abs(a - b) <= tolerance;

// What the page shows of a control: its rectangle and Ext state.
function look(page, name) {
  return page.evaluate((n) => {
    const c = zebVars._forms.HostForm[n];
    const r = c.el.dom.getBoundingClientRect();
    const input = c.inputEl && c.inputEl.dom;
    const store = c.getStore ? c.getStore() : null;
    return {
      left: r.left, top: r.top, width: r.width, height: r.height,
      xtype: c.getXType(), value: c.getValue(), raw: c.getRawValue ? c.getRawValue() : null,
      readOnly: !!c.readOnly, editable: c.editable, inputType: input ? input.type : null,
      maxLength: input ? input.maxLength : null, wrap: input ? input.getAttribute('wrap') : null,
      transform: input ? getComputedStyle(input).textTransform : null, zebCase: c.zebCase || null,
      items: store ? store.getRange().map((rec) => rec.get('val')) : null,
      boxLabel: c.boxLabelEl ? c.boxLabelEl.dom.textContent : null,
      boxLabelHtml: c.boxLabelEl ? c.boxLabelEl.dom.innerHTML : null,
    };
  }, name);
}

async function centre(page, name, element = 'el') {
  return page.evaluate(({ n, e }) => {
    const c = zebVars._forms.HostForm[n];
    const r = c[e].dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, { n: name, e: element });
}

async function click(page, name, element = 'el') {
  const p = await centre(page, name, element);
  await page.mouse.click(p.x, p.y);
}

// Replaces the text of a field by typing.
async function type(page, name, text) {
  await click(page, name, 'inputEl');
  const id = await page.evaluate((n) => zebVars._forms.HostForm[n].inputEl.dom.id, name);
  await replaceText(page, `#${id}`, text);
}

const logText = (page) => page.evaluate(() => zebVars._forms.HostForm.Log.getValue());

// The server's values, as the Report button writes them into the log.
async function report(page) {
  const before = await logText(page);
  await click(page, 'Report');
  await page.waitForFunction((b) => {
    const v = zebVars._forms.HostForm.Log.getValue();
    return v.startsWith('report=') && v.split('\n')[0] !== b.split('\n')[0];
  }, before);
  const out = {};
  for (const line of (await logText(page)).split('\n')) {
    const eq = line.indexOf('=');
    if (eq > 0) out[line.slice(0, eq)] = line.slice(eq + 1);
  }
  return out;
}

function bounds(text) {
  const [left, top, width, height] = text.split(',').map(Number);
  return { left, top, width, height };
}

async function openPage() {
  const context = await host.browser.newContext({ viewport: { width: 900, height: 700 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await page.goto(host.app.baseUrl + '/?s=values');
  await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.HostForm &&
    zebVars._forms.HostForm.Log && zebVars._forms.HostForm.Log.rendered, null, { timeout: 20000 });
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  return { context, page, problems };
}

test('value controls show their stored bounds, values and Ext state', { skip }, async () => {
  const { context, page, problems } = await openPage();
  const server = await report(page);

  for (const name of ['ZebEdit1', 'UpperEdit', 'ZebMemo1', 'ZebComboBox1', 'ZebComboBox2']) {
    const b = bounds(server[`bounds.${name}`]);
    const shown = await look(page, name);
    assert.ok(near(shown.left, b.left) && near(shown.top, b.top), `${name} at ${shown.left},${shown.top}, stored ${b.left},${b.top}`);
    assert.ok(near(shown.width, b.width) && near(shown.height, b.height),
      `${name} is ${shown.width}x${shown.height}, stored ${b.width}x${b.height}`);
  }
  // The check box sits 4 pixels above its stored top (its label's line).
  const cb = bounds(server['bounds.ZebCheckBox1']);
  const check = await look(page, 'ZebCheckBox1');
  assert.ok(near(check.left, cb.left) && near(check.top, cb.top - 4), `check box at ${check.left},${check.top}`);
  assert.ok(near(check.width, cb.width), `check box width ${check.width}`);
  assert.equal(check.xtype, 'checkbox');
  assert.equal(check.value, false);
  assert.equal(check.boxLabel, 'ZebCheckBox1');

  const edit = await look(page, 'ZebEdit1');
  assert.equal(edit.xtype, 'textfield');
  assert.equal(edit.value, 'ZebEdit1');
  assert.equal(edit.inputType, 'text');
  const password = await look(page, 'PasswordEdit');
  assert.equal(password.inputType, 'password');
  assert.equal(password.maxLength, 6);
  const upper = await look(page, 'UpperEdit');
  assert.equal(upper.transform, 'uppercase');
  assert.equal(upper.zebCase, 'up');
  const readOnly = await look(page, 'ReadOnlyEdit');
  assert.equal(readOnly.readOnly, true);
  assert.equal(readOnly.value, 'fixed');

  const memo = await look(page, 'ZebMemo1');
  assert.equal(memo.xtype, 'textarea');
  assert.equal(memo.value, 'ZebMemo1');  // exactly its line, no empty one after it
  assert.equal(memo.wrap, 'SOFT');

  const combo2 = await look(page, 'ZebComboBox2');
  assert.equal(combo2.xtype, 'combo');
  assert.deepEqual(combo2.items, ['ALi', 'Veli', 'Selami']);
  assert.equal(combo2.value, 'ZebComboBox2');
  assert.equal(combo2.editable, true);
  const combo1 = await look(page, 'ZebComboBox1');
  assert.deepEqual(combo1.items, []);
  assert.equal(combo1.value, 'ZebComboBox1');
  const pairs = await look(page, 'PairCombo');
  assert.equal(pairs.raw, 'two');
  assert.equal(String(pairs.value), '1', 'the value is the item id');
  assert.equal(pairs.editable, false);
  assert.deepEqual(problems, [], host.app.log);
  await context.close();
});

test('typed, ticked and chosen values reach the server; server changes show', { skip },
  async () => {
    const { context, page, problems } = await openPage();
    await type(page, 'ZebEdit1', 'typed "text" <b>');
    await type(page, 'UpperEdit', 'abc');
    assert.equal((await look(page, 'UpperEdit')).raw, 'ABC', 'the browser converts typed text');
    await type(page, 'PasswordEdit', 'secret12');
    assert.equal((await look(page, 'PasswordEdit')).raw, 'secret');
    await click(page, 'ZebMemo1', 'inputEl');
    await page.keyboard.press('Control+End');
    await page.keyboard.press('Enter');
    await page.keyboard.type('line two');

    // Ticking runs OnClick on the server.
    await click(page, 'ZebCheckBox1', 'inputEl');
    await page.waitForFunction(() => zebVars._forms.HostForm.Log.getValue().includes('click on'));

    // Choosing in the list: expand and select reach the server.
    await page.evaluate(() => zebVars._forms.HostForm.ZebComboBox2.expand());
    await page.waitForFunction(() => zebVars._forms.HostForm.Log.getValue().includes('expand'));
    const item = await page.evaluate(() => {
      const list = zebVars._forms.HostForm.ZebComboBox2.getPicker();
      const node = list.getNode(1).getBoundingClientRect();
      return { x: node.left + node.width / 2, y: node.top + node.height / 2 };
    });
    await page.mouse.click(item.x, item.y);
    await page.waitForFunction(() => zebVars._forms.HostForm.Log.getValue().includes('select Veli 1'));

    await page.evaluate(() => {
      const c = zebVars._forms.HostForm.PairCombo;
      c.select(c.getStore().getAt(2));
    });
    const server = await report(page);
    assert.equal(server.edit, 'typed "text" <b>');
    assert.equal(server.upper, 'ABC');
    assert.equal(server.password, 'secret');
    assert.equal(server.memo, 'ZebMemo1\\nline two');
    assert.equal(server.memoLines, '2');
    assert.equal(server.combo, 'Veli|1');
    assert.equal(server.pairs, 'three|2');
    assert.equal(server.check, 'true');

    // The server changes the values.
    await click(page, 'Change');
    await page.waitForFunction(() => zebVars._forms.HostForm.ZebEdit1.getValue() !== 'typed "text" <b>');
    const edit = await look(page, 'ZebEdit1');
    assert.equal(edit.value, 'from "server" </script>');
    assert.equal((await look(page, 'UpperEdit')).value, 'MADE UPPER');
    const memo = await look(page, 'ZebMemo1');
    assert.equal(memo.value, 'ZebMemo1\nline two\nadded 1\nadded "2"');
    const combo = await look(page, 'ZebComboBox2');
    assert.deepEqual(combo.items, ['ALi', 'Veli', 'Selami', 'Added']);
    assert.equal(combo.value, 'Selami');
    const pairs = await look(page, 'PairCombo');
    assert.deepEqual(pairs.items, ['two', 'three']);
    assert.equal(pairs.raw, 'three');
    assert.equal((await look(page, 'ZebCheckBox1')).value, false);
    // The server's values are the page's unchanged ones: nothing is reported back as changed.
    const again = await report(page);
    assert.equal(again.edit, 'from "server" </script>');
    assert.equal(again.memoLines, '4');
    assert.equal(again.combo, 'Selami|2');
    assert.equal(again.pairs, 'three|1');
    assert.equal(again.check, 'false');
    assert.deepEqual(problems, [], host.app.log);
    await context.close();
  });

test('a remote query lists what the server finds', { skip }, async () => {
  const { context, page, problems } = await openPage();
  assert.deepEqual((await look(page, 'RemoteCombo')).items, [], 'the store starts empty');
  await type(page, 'RemoteCombo', 'li');
  await page.waitForFunction(() => {
    const c = zebVars._forms.HostForm.RemoteCombo;
    return c.isExpanded && c.getStore().getCount() === 2;
  }, null, { timeout: 10000 });
  const shown = await page.evaluate(() => {
    const c = zebVars._forms.HostForm.RemoteCombo;
    return Array.from(c.getPicker().el.dom.querySelectorAll('.x-boundlist-item')).map((n) => n.textContent);
  });
  assert.deepEqual(shown, ['ALi', 'Veli']);
  // Choosing a row makes it the server's text.
  const item = await page.evaluate(() => {
    const node = zebVars._forms.HostForm.RemoteCombo.getPicker().getNode(1).getBoundingClientRect();
    return { x: node.left + node.width / 2, y: node.top + node.height / 2 };
  });
  await page.mouse.click(item.x, item.y);
  assert.equal((await look(page, 'RemoteCombo')).raw, 'Veli');
  assert.deepEqual(problems, [], host.app.log);
  await context.close();
});

test('hand-posted hostile field values come back as text', { skip }, async () => {
  const { context, page, problems } = await openPage();
  const hostile = '</script><img src=x onerror="window.__pwned=1">\u2028"\'\\';
  // The Echo button's click, with field values made by hand: marks of the
  // format, a script end and an event handler in the text, an unknown name.
  await page.evaluate((text) => {
    const f = zebVars._forms.HostForm;
    const pair = (name, value) => encodeURIComponent(name) + '=' + encodeURIComponent(encodeURIComponent(value));
    const block = [pair(f.ZebEdit1.getName(), '%\u00020.x\u0003' + text), pair('O99999', 'alert(1)'),
      pair(f.ReadOnlyEdit.getName(), 'not taken'), _S_ID].join('%26');
    zebSyncObj.request(Ext.appUri, '&_fp_=' + block, f.Echo, 'click', true, true, true);
  }, hostile);
  const expected = '%0.x' + hostile;
  await page.waitForFunction((t) => zebVars._forms.HostForm.EchoEdit.getValue() === t, expected);
  const check = await look(page, 'ZebCheckBox1');
  assert.equal(check.boxLabel, expected, 'the caption is shown as text');
  assert.ok(!check.boxLabelHtml.includes('<img'), check.boxLabelHtml);
  const combo1 = await look(page, 'ZebComboBox1');
  assert.deepEqual(combo1.items, [expected]);
  assert.equal(await page.evaluate(() => window.__pwned), undefined);
  assert.equal(await page.evaluate(() => document.querySelectorAll('img[src="x"]').length), 0);
  assert.equal((await look(page, 'ReadOnlyEdit')).value, 'fixed');
  assert.deepEqual(problems, [], host.app.log);
  await context.close();
});
