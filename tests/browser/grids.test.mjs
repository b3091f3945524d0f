// Grids and date pickers in a real browser, shown by the control host
// (tests/components_host): a string grid shows its cells, fixed and drawn
// cells, reports selections and edits; a data-set grid over SQLite pages
// through 1,000 rows, follows the server's cursor, sorts by a column, saves
// an edited cell and refuses one that breaks a constraint (message shown,
// typed value kept, table unchanged); the picker shows and returns values.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { carriesEvent, watchPage, useHostApp, haveHostApp, HOST_APP, replaceText, seenDialogs } from './zeb_browser_support.mjs';

const rig = useHostApp();

// What a failed test prints: the page's requests and replies, the fields'
// focus, selection and text as the page saw them, and the server's log.
function traceTraffic(page) {
  const lines = [];
  const t0 = Date.now();
  const at = () => String(Date.now() - t0).padStart(6);
  page.on('request', (r) => {
    if (r.resourceType() === 'xhr' || r.resourceType() === 'fetch')
      lines.push(`${at()} -> ${r.method()} ${r.url().replace(/^https?:\/\/[^/]+/, '')} ${(r.postData() || '').slice(0, 400)}`);
  });
  page.on('requestfinished', async (r) => {
    if (r.resourceType() !== 'xhr' && r.resourceType() !== 'fetch') return;
    const res = await r.response().catch(() => null);
    const body = res ? await res.text().catch(() => '?') : 'no response';
    lines.push(`${at()} <- ${res && res.status()} ${r.url().replace(/^https?:\/\/[^/]+/, '')} ${body.slice(0, 600)}`);
  });
  page.on('requestfailed', (r) => lines.push(`${at()} !! ${r.url()} ${r.failure() && r.failure().errorText}`));
  return lines;
}

const FIELD_TRACE = () => {
  window.zebTrace = [];
  const t0 = Date.now();
  const note = (e) => {
    const el = e.target;
    if (!el || el.tagName !== 'INPUT') return;
    window.zebTrace.push(`${String(Date.now() - t0).padStart(6)} ${e.type} ${el.id} "${el.value}" ` +
      `[${el.selectionStart},${el.selectionEnd}]${e.key ? ' key=' + e.key : ''} active=${document.activeElement && document.activeElement.id}`);
  };
  for (const type of ['focus', 'blur', 'keydown', 'input', 'select', 'mousedown', 'mouseup', 'click'])
    document.addEventListener(type, note, true);
};

async function withTrace(state, body) {
  try {
    await body();
  } catch (e) {
    const page = state.page;
    const seen = page ? await page.evaluate(() => ({
      trace: window.zebTrace || [],
      active: document.activeElement && document.activeElement.id,
      fields: window.Ext ? Ext.ComponentQuery.query('textfield').filter((f) => f.rendered).map((f) =>
        `${f.inputEl.id} "${f.getRawValue()}" focus=${f.hasFocus} state=${f.zebSubmitState}`) : [],
      masks: ['loading-mask', 'loading'].filter((id) => document.getElementById(id)),
    })).catch((err) => ({ error: String(err) })) : {};
    console.log(['--- page', JSON.stringify(seen, null, 1), '--- traffic', ...(state.traffic || []),
      '--- server log', rig.app.log.slice(-4000)].join('\n'));
    throw e;
  }
}

async function open(scenario, ready, state = {}, contextOptions = {}) {
  const context = await rig.browser.newContext({ viewport: { width: 900, height: 600 }, ...contextOptions });
  const page = await context.newPage();
  state.page = page;
  state.traffic = traceTraffic(page);
  await page.addInitScript(FIELD_TRACE);
  const problems = watchPage(page);
  const dialogs = seenDialogs(page);
  await page.goto(`${rig.app.baseUrl}/?s=${scenario}`);
  await page.waitForFunction(ready, null, { timeout: 20000 });
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  return { context, page, problems, dialogs };
}

// A cell of a grid by row and column position: text, background, rectangle.
function cell(page, grid, row, col) {
  return page.evaluate(([g, r, c]) => {
    const panel = zebVars._forms.HostForm[g];
    const rec = panel.getStore().getAt(r);
    const el = rec && panel.getView().getCell(rec, panel.getColumns()[c]);
    if (!el) return null;
    const dom = el.dom || el;
    const b = dom.getBoundingClientRect();
    return { text: dom.textContent.trim(), background: getComputedStyle(dom).backgroundColor,
      x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, [grid, row, col]);
}

async function clickAt(page, target, options) {
  await page.mouse.click(target.x, target.y, options);
}

async function clickControl(page, name) {
  const box = await page.evaluate((n) => {
    const r = zebVars._forms.HostForm[n].el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, name);
  await clickAt(page, box);
}

// Waits until the box "Out" shows the text (a string or a pattern).
async function out(page, expected) {
  await page.waitForFunction((e) => {
    const t = zebVars._forms.HostForm.Out.el.dom.textContent;
    return e.re ? new RegExp(e.re).test(t) : t === e.text;
  }, typeof expected === 'string' ? { text: expected } : { re: expected.source }, { timeout: 10000 });
}

// Edits a cell: double click, type, Enter, and waits until the server answered.
async function editCell(page, grid, row, col, text) {
  await clickAt(page, await cell(page, grid, row, col), { clickCount: 2 });
  const id = await (await page.waitForFunction((g) => {
    const ed = zebVars._forms.HostForm[g].getPlugin('zebGridEditor');
    const field = ed && ed.editing && ed.getActiveEditor() && ed.getActiveEditor().field;
    return field && field.hasFocus && field.inputEl.dom.id;
  }, grid)).jsonValue();
  await replaceText(page, `#${id}`, text);
  const answered = page.waitForResponse((r) => carriesEvent(r.request(), 'edit'));
  await page.keyboard.press('Enter');
  await answered;
}

test('a string grid shows its cells and reports selections and edits', { skip: !haveHostApp && `no ${HOST_APP}` }, async () => {
  const state = {};
  await withTrace(state, async () => {
  const { context, page, problems } = await open('stringgrid',
    () => window.zebVars && zebVars._forms && zebVars._forms.HostForm && zebVars._forms.HostForm.Grid &&
      zebVars._forms.HostForm.Grid.rendered && zebVars._forms.HostForm.Grid.getColumns().length === 4, state);
  assert.equal((await cell(page, 'Grid', 0, 1)).text, 'A');
  assert.equal((await cell(page, 'Grid', 1, 1)).text, 'A1');
  assert.equal((await cell(page, 'Grid', 5, 3)).text, 'C5');
  assert.equal((await cell(page, 'Grid', 2, 0)).background, 'rgb(192, 192, 192)', 'a fixed cell');
  assert.equal((await cell(page, 'Grid', 3, 2)).background, 'rgb(255, 0, 0)', 'the drawn cell');
  assert.notEqual((await cell(page, 'Grid', 3, 3)).background, 'rgb(255, 0, 0)');

  // A selected cell outside the fixed ones reaches OnSelectCell; a fixed one does not.
  await clickAt(page, await cell(page, 'Grid', 2, 2));
  await out(page, 'select:2,2=B2');
  await clickAt(page, await cell(page, 'Grid', 0, 3));
  await clickAt(page, await cell(page, 'Grid', 4, 1));
  await out(page, 'select:1,4=A4');

  // An edit lands in the server's cell.
  await editCell(page, 'Grid', 4, 3, 'typed here');
  assert.equal((await cell(page, 'Grid', 4, 3)).text, 'typed here');
  await clickControl(page, 'ShowCell');
  await out(page, 'cell:typed here');

  // Later changes: a new row and a changed cell.
  await clickControl(page, 'Grow');
  await page.waitForFunction(() => zebVars._forms.HostForm.Grid.getStore().getCount() === 7);
  assert.equal((await cell(page, 'Grid', 6, 1)).text, 'new');
  assert.equal((await cell(page, 'Grid', 1, 1)).text, 'changed');
  assert.deepEqual(problems, [], rig.app.log);
  await context.close();
  });
});

// The records the data-set grid shows: [record number, name, age].
function shownRows(page) {
  return page.evaluate(() => zebVars._forms.HostForm.People.getStore().getRange()
    .map((r) => [r.get('_r'), r.get('1'), r.get('2')]));
}

async function pagingButton(page, itemId) {
  const box = await page.evaluate((id) => {
    const b = zebVars._forms.HostForm.People.down('pagingtoolbar').down('#' + id);
    const r = b.el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, itemId);
  await clickAt(page, box);
}

async function waitPage(page, first) {
  await page.waitForFunction((f) => {
    const s = zebVars._forms.HostForm.People.getStore();
    return !s.isLoading() && s.getCount() > 0 && s.getAt(0).get('_r') === f;
  }, first, { timeout: 15000 });
}

test('a data-set grid over SQLite pages, sorts, and writes edits back', { skip: !haveHostApp && `no ${HOST_APP}` }, async () => {
  const state = {};
  await withTrace(state, async () => {
  const { context, page, problems, dialogs } = await open('dbgrid', () => window.zebVars && zebVars._forms &&
    zebVars._forms.HostForm && zebVars._forms.HostForm.People && zebVars._forms.HostForm.People.rendered &&
    zebVars._forms.HostForm.People.getStore().getCount() === 25, state);
  // Every reply from the server, counted in people: only the asked page may
  // cross the wire, never the table.
  const replies = [];
  page.on('response', async (r) => {
    if (!r.url().startsWith(rig.app.baseUrl) || /\.(js|css|png|gif|jpg|svg|woff2?)(\?|$)/.test(r.url())) return;
    const body = await r.text().catch(() => '');
    replies.push({ url: r.url(), people: (body.match(/Person \d{4,5}/g) || []).length, bytes: body.length });
  });
  const store = () => page.evaluate(() => {
    const s = zebVars._forms.HostForm.People.getStore();
    return { total: s.getTotalCount(), count: s.getCount(), page: s.currentPage };
  });
  assert.deepEqual(await store(), { total: 10000, count: 25, page: 1 });
  assert.deepEqual((await shownRows(page))[0], [1, 'Person 0001', 37]);
  assert.equal((await cell(page, 'People', 0, 1)).text, 'Person 0001');

  // Paging through the thousand rows.
  await pagingButton(page, 'next');
  await waitPage(page, 26);
  assert.deepEqual((await shownRows(page))[24], [50, 'Person 0050', 50]);
  await pagingButton(page, 'last');
  await waitPage(page, 9976);
  assert.deepEqual(await store(), { total: 10000, count: 25, page: 400 });
  assert.deepEqual((await shownRows(page))[24], [10000, 'Person 10000', 0]);
  await pagingButton(page, 'first');
  await waitPage(page, 1);

  // A selected row moves the server's cursor.
  const selected = page.waitForResponse((r) => carriesEvent(r.request(), 'select'));
  await clickAt(page, await cell(page, 'People', 6, 1));
  await selected;
  await clickControl(page, 'Cursor');
  await out(page, 'cursor:7:Person 0007');

  // The server's cursor on another page: the grid loads that page.
  await clickControl(page, 'Last');
  await waitPage(page, 9976);
  await pagingButton(page, 'first');
  await waitPage(page, 1);

  // An edited cell reaches the database.
  await editCell(page, 'People', 0, 1, 'Zed');
  await clickControl(page, 'Check');
  await out(page, 'stored:Zed|37');
  assert.equal((await cell(page, 'People', 0, 1)).text, 'Zed');

  // A refused write: the reason in a message box (not the browser's alert),
  // the row shown as it is stored, the table unchanged.
  await editCell(page, 'People', 0, 2, '-5');
  const box = await (await page.waitForFunction(() => {
    const m = Ext.ComponentQuery.query('messagebox').find((b) => b.isVisible());
    return m && m.msg.getEl().dom.textContent;
  }, null, { timeout: 10000 })).jsonValue();
  assert.match(box, /^The value of "Age" was not saved: CHECK constraint failed/);
  assert.deepEqual(dialogs, []);
  await page.evaluate(() => Ext.ComponentQuery.query('messagebox').find((b) => b.isVisible())
    .down('button[itemId=ok]').el.dom.click());
  await page.waitForFunction(() => {
    const s = zebVars._forms.HostForm.People.getStore();
    return !s.isLoading() && s.getAt(0).get('2') === 37;
  }, null, { timeout: 10000 });
  assert.equal((await cell(page, 'People', 0, 2)).text, '37');
  const checked = page.waitForResponse((r) => carriesEvent(r.request(), 'click'));
  await clickControl(page, 'Check');
  await checked;
  await out(page, 'stored:Zed|37');

  // Sorting by a column: the server orders the query.
  const header = await page.evaluate(() => {
    const col = zebVars._forms.HostForm.People.getColumns()[2];
    const r = col.el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await clickAt(page, header);
  await page.waitForFunction(() => {
    const s = zebVars._forms.HostForm.People.getStore();
    return !s.isLoading() && s.getAt(0).get('2') === 0;
  }, null, { timeout: 15000 });
  let rows = await shownRows(page);
  assert.ok(rows.every((r, i) => i === 0 || rows[i - 1][2] <= r[2]), JSON.stringify(rows));
  await clickAt(page, header);
  await page.waitForFunction(() => {
    const s = zebVars._forms.HostForm.People.getStore();
    return !s.isLoading() && s.getAt(0).get('2') === 99;
  }, null, { timeout: 15000 });
  rows = await shownRows(page);
  assert.ok(rows.every((r, i) => i === 0 || rows[i - 1][2] >= r[2]), JSON.stringify(rows));

  const paged = replies.filter((r) => r.people > 0);
  assert.ok(paged.length >= 6, JSON.stringify(replies));
  assert.ok(paged.every((r) => r.people <= 25 && r.bytes < 16384), JSON.stringify(paged));
  assert.deepEqual(problems, [], rig.app.log);
  await context.close();
  });
});

// The picker's checks run in browser time zones on both sides of UTC and one
// that enters summer time between the dates used (10 March 2024), besides the
// browser's default: a date is a calendar day, the same on the server whatever
// the browser's zone (a conversion through UTC would move it by a day).
// America/Santiago skips the midnight of 8 September 2024 (00:00 -> 01:00),
// the day the server sets last.
const PICKER_ZONES = [undefined, 'Pacific/Honolulu', 'Asia/Tokyo', 'America/New_York', 'America/Santiago'];
for (const timezoneId of PICKER_ZONES)
test(`the date picker shows its value and returns what the user sets (${timezoneId || 'default time zone'})`, { skip: !haveHostApp && `no ${HOST_APP}` }, async () => {
  const state = {};
  await withTrace(state, async () => {
  const { context, page, problems } = await open('picker', () => window.zebVars && zebVars._forms &&
    zebVars._forms.HostForm && zebVars._forms.HostForm.DatePick && zebVars._forms.HostForm.DatePick.rendered, state,
    timezoneId ? { timezoneId } : {});
  if (timezoneId) {
    // The page really runs in that zone (else the run would prove nothing).
    const zone = await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone);
    assert.equal(zone, timezoneId);
  }
  const fields = () => page.evaluate(() => Ext.ComponentQuery.query('datefield,timefield')
    .map((f) => f.getRawValue()));
  assert.deepEqual(await fields(), ['29/02/2024', '29/02/2024', '13:45:00']);
  await clickControl(page, 'Show');
  await out(page, '2024-02-29 00:00:00|2024-02-29 13:45:00');

  // Typed into the date field: the date changes, OnChange runs once.
  const input = async (index) => page.evaluate((i) => {
    const r = Ext.ComponentQuery.query('datefield,timefield')[i].inputEl.dom.getBoundingClientRect();
    return { x: r.left + 20, y: r.top + r.height / 2 };
  }, index);
  // Clicked, focused, all selected and replaced by the whole text in one input
  // (one change event: typed key by key, a pause longer than the field's change
  // buffer on a busy machine would report a half-typed date as a change too).
  const typeInto = async (index, text) => {
    await clickAt(page, await input(index));
    const id = await (await page.waitForFunction((i) => {
      const f = Ext.ComponentQuery.query('datefield,timefield')[i];
      return f.hasFocus && f.inputEl.dom.id;
    }, index)).jsonValue();
    await replaceText(page, `#${id}`, text, { whole: true });
    if (text === '') await page.keyboard.press('Backspace');
    assert.equal(await page.evaluate((i) => Ext.ComponentQuery.query('datefield,timefield')[i].getRawValue(), index), text);
  };
  await typeInto(0, '01/03/2024');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => zebVars._forms.HostForm.Changes.el.dom.textContent === 'changes:1');
  // The time field of the date-and-time picker.
  await typeInto(2, '08:15:00');
  await page.keyboard.press('Tab');
  await clickControl(page, 'Show');
  await out(page, '2024-03-01 00:00:00|2024-02-29 08:15:00');

  // A date typed partway, with pauses longer than the change buffer: the
  // half-typed texts are no date to the server (it keeps its date, OnChange
  // does not run); the finished date arrives once.
  const lastSeen = (text) => page.waitForFunction((t) => Ext.ComponentQuery.query('datefield')[0].lastValue === t, text);
  await typeInto(0, '14/03/2');
  await lastSeen('14/03/2');
  await clickControl(page, 'Show');
  await out(page, '2024-03-01 00:00:00|2024-02-29 08:15:00');
  assert.equal(await page.evaluate(() => zebVars._forms.HostForm.Changes.el.dom.textContent), 'changes:1');
  assert.equal(await page.evaluate(() => Ext.ComponentQuery.query('datefield')[0].getRawValue()), '14/03/2');
  await clickAt(page, await input(0));
  await page.waitForFunction(() => Ext.ComponentQuery.query('datefield')[0].hasFocus);
  await page.evaluate(() => new Promise((resolve) => Ext.asap(resolve)));
  await page.keyboard.press('End');
  for (const key of '024') {
    await page.keyboard.type(key);
    await lastSeen(await page.evaluate(() => Ext.ComponentQuery.query('datefield')[0].getRawValue()));
  }
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => zebVars._forms.HostForm.Changes.el.dom.textContent === 'changes:2');
  await clickControl(page, 'Show');
  await out(page, '2024-03-14 00:00:00|2024-02-29 08:15:00');
  assert.equal(await page.evaluate(() => zebVars._forms.HostForm.Changes.el.dom.textContent), 'changes:2');

  // Day first without leading zeros, as a user of a d/m/Y field writes it:
  // the 2nd of March, not the 3rd of February. A pause after a half-typed
  // "02" is no date (not the 2nd of this month).
  // Once the new date has shown, every event before it has been handled: one
  // change in all.
  await typeInto(0, '02');
  await lastSeen('02');
  await typeInto(0, '2/3/2024');
  await page.keyboard.press('Tab');
  await page.waitForFunction(() => zebVars._forms.HostForm.Changes.el.dom.textContent !== 'changes:2');
  await clickControl(page, 'Show');
  await out(page, '2024-03-02 00:00:00|2024-02-29 08:15:00');
  assert.equal(await page.evaluate(() => zebVars._forms.HostForm.Changes.el.dom.textContent), 'changes:3');

  // Picked from the calendar: the field's trigger, then a day of the shown month.
  const pickDay = async (text) => {
    const changes = await page.evaluate(() => zebVars._forms.HostForm.Changes.el.dom.textContent);
    await clickAt(page, await page.evaluate(() => {
      const r = Ext.ComponentQuery.query('datefield')[0].getTriggers().picker.el.dom.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }));
    const at = await page.waitForFunction((t) => {
      const picker = Ext.ComponentQuery.query('datefield')[0].getPicker();
      const cellEl = picker && picker.rendered && picker.isVisible() &&
        [...picker.el.dom.querySelectorAll('td.x-datepicker-active')].find((td) => td.textContent.trim() === t);
      if (!cellEl) return null;
      const r = cellEl.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, text);
    await clickAt(page, await at.jsonValue());
    // The server reports the change (OnChange runs once per pick).
    await page.waitForFunction((c) => zebVars._forms.HostForm.Changes.el.dom.textContent !== c, changes);
  };
  await pickDay('15');
  assert.equal(await page.evaluate(() => zebVars._forms.HostForm.Changes.el.dom.textContent), 'changes:4');
  await clickControl(page, 'Show');
  await out(page, '2024-03-15 00:00:00|2024-02-29 08:15:00');

  // Set on the server.
  await clickControl(page, 'SetNew');
  await page.waitForFunction(() => Ext.ComponentQuery.query('datefield')[0].getRawValue() === '24/12/2025');

  // A day whose midnight the zone may skip: shown, then picked away and back
  // from the calendar, it reaches the server as that day.
  await clickControl(page, 'SetGapDay');
  await page.waitForFunction(() => Ext.ComponentQuery.query('datefield')[0].getRawValue() === '08/09/2024');
  await pickDay('7');
  await clickControl(page, 'Show');
  await out(page, '2024-09-07 00:00:00|2024-02-29 08:15:00');
  await pickDay('8');
  assert.equal(await page.evaluate(() => Ext.ComponentQuery.query('datefield')[0].getRawValue()), '08/09/2024');
  await clickControl(page, 'Show');
  await out(page, '2024-09-08 00:00:00|2024-02-29 08:15:00');

  // An emptied field is no date on the server (0), reported as a change.
  const before = await page.evaluate(() => zebVars._forms.HostForm.Changes.el.dom.textContent);
  await typeInto(0, '');
  await page.keyboard.press('Tab');
  await page.waitForFunction((c) => zebVars._forms.HostForm.Changes.el.dom.textContent !== c, before);
  await clickControl(page, 'Show');
  await out(page, '1899-12-30 00:00:00|2024-02-29 08:15:00');
  assert.deepEqual(problems, [], rig.app.log);
  await context.close();
  });
});

test('a grid header shows its list\'s icon and styled titles; body clicks and action buttons reach the server', { skip: !haveHostApp && `no ${HOST_APP}` }, async () => {
  const state = {};
  await withTrace(state, async () => {
  const { context, page, problems } = await open('gridextras',
    () => window.zebVars && zebVars._forms && zebVars._forms.HostForm && zebVars._forms.HostForm.Grid &&
      zebVars._forms.HostForm.Grid.rendered && zebVars._forms.HostForm.Grid.getColumns().length === 3 &&
      zebVars._forms.HostForm.Actions && zebVars._forms.HostForm.Actions.getStore().getCount() === 2, state);
  const shown = await page.evaluate(() => {
    const g = zebVars._forms.HostForm.Grid;
    const icon = g.header.titleCmp.iconEl;
    const titles = g.getColumns().map((c) => {
      const s = getComputedStyle(c.titleEl.dom);
      return { text: c.text, background: s.backgroundColor, bold: Number(s.fontWeight) >= 700 };
    });
    const act = zebVars._forms.HostForm.Actions;
    const img = act.getView().getNode(0).querySelector('.x-zeb-action-cls');
    return { title: g.getTitle(), star: !!icon && icon.hasCls('fa-star') && icon.isVisible(), titles,
      action: img ? img.className : null };
  });
  assert.equal(shown.title, 'People');
  assert.equal(shown.star, true);
  assert.deepEqual(shown.titles.map((t) => t.text), ['Plain', 'Red', 'Bold']);
  assert.equal(shown.titles[1].background, 'rgb(255, 0, 0)');
  assert.notEqual(shown.titles[0].background, 'rgb(255, 0, 0)');
  assert.deepEqual(shown.titles.map((t) => t.bold), [false, false, true]);
  assert.match(shown.action, /fa-star/);
  // Below the two rows the body is empty: clicks there are the body's.
  const empty = await page.evaluate(() => {
    const b = zebVars._forms.HostForm.Grid.getView().el.dom.getBoundingClientRect();
    return { x: b.left + 100, y: b.bottom - 20 };
  });
  await clickAt(page, empty);
  await out(page, 'body:click');
  await clickAt(page, empty, { clickCount: 2 });
  await out(page, 'body:dblclick');
  // The action button acts on its row.
  const button = await page.evaluate(() => {
    const act = zebVars._forms.HostForm.Actions;
    const r = act.getView().getNode(1).querySelector('.x-zeb-action-cls').getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await clickAt(page, button);
  await out(page, 'action:1:bob');
  assert.deepEqual(problems, [], rig.app.log);
  await context.close();
  });
});
