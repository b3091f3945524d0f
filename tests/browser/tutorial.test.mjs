// The tutorial application (examples/tutorial, ./run.sh --example): its
// handlers in a real browser. A member-function handler reads what was typed,
// a message box asks for a name, a lambda opens a modal dialog whose OK
// button (ModalResult) closes it and hands the notes back, another clears.
// The products form: a DB grid over the SQLite file the application made on
// its first start pages, sorts, and writes edits to the file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { watchPage, replaceText, useTutorialApp, haveTutorialApp, TUTORIAL_APP, seenDialogs, takeFaults }
  from './zeb_browser_support.mjs';
import { sqlite, haveSqliteShell, clickControl, openProducts, shownRows, storeState, waitFirstName, pagingButton,
  sortBy, editCell, messageBox } from './tutorial_products.mjs';

const tut = useTutorialApp();
const haveExample = haveTutorialApp;
const EXAMPLE = TUTORIAL_APP;

const answer = (page) => page.evaluate(() => zebVars._forms.TutorialForm.Answer.el.dom.textContent);

async function typeInto(page, form, name, text) {
  const id = await page.evaluate(([f, n]) => zebVars._forms[f][n].inputEl.dom.id, [form, name]);
  await page.click('#' + id, { clickCount: 3 });
  await page.keyboard.type(text);
}

test('the tutorial\'s handlers', { skip: !haveExample && `no ${EXAMPLE}` }, async () => {
  const context = await tut.browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await page.goto(tut.app.baseUrl + '/');
  await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.TutorialForm &&
    zebVars._forms.TutorialForm.Answer && zebVars._forms.TutorialForm.Answer.rendered, null, { timeout: 20000 });
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  assert.equal(await answer(page), 'Type your name and press Greet.');

  // Greet without a name: a message box.
  await clickControl(page, 'TutorialForm', 'GreetButton');
  await page.waitForFunction(() => {
    const m = Ext.ComponentQuery.query('messagebox').find((b) => b.isVisible());
    return m && /Please type your name first\./.test(m.el.dom.textContent);
  });
  await page.evaluate(() => {
    const m = Ext.ComponentQuery.query('messagebox').find((b) => b.isVisible());
    const ok = m.down('button[itemId=ok]') || m.query('button').find((b) => b.isVisible());
    ok.el.dom.click();
  });
  await page.waitForFunction(() => !Ext.ComponentQuery.query('messagebox').some((b) => b.isVisible()));

  // Greet with what was typed, chosen and ticked.
  await typeInto(page, 'TutorialForm', 'NameEdit', 'Ada <Lovelace>');
  await page.evaluate(() => zebVars._forms.TutorialForm.ColourCombo.expand());
  await page.click('.x-boundlist-item >> text=Blue');
  await clickControl(page, 'TutorialForm', 'Subscribe');
  await clickControl(page, 'TutorialForm', 'GreetButton');
  await page.waitForFunction(() => /^Hello/.test(zebVars._forms.TutorialForm.Answer.el.dom.textContent));
  assert.equal(await answer(page), 'Hello, Ada <Lovelace>! You like Blue. The newsletter is on its way.');

  // The notes dialog: modal, its OK button closes it with the result.
  await clickControl(page, 'TutorialForm', 'NotesButton');
  await page.waitForFunction(() => zebVars._forms.NotesDialog && zebVars._forms.NotesDialog.Notes &&
    zebVars._forms.NotesDialog.Notes.rendered && zebVars._forms.NotesDialog.Notes.isVisible());
  assert.ok(await page.evaluate(() => !!document.querySelector('.x-mask:not(.x-hidden-display)')), 'the dialog is modal');
  await typeInto(page, 'NotesDialog', 'Notes', 'Bring tea');
  await page.keyboard.press('Enter');
  await page.keyboard.type('and cake');
  await clickControl(page, 'NotesDialog', 'OkButton');
  await page.waitForFunction(() => /^Notes:/.test(zebVars._forms.TutorialForm.Answer.el.dom.textContent));
  assert.equal((await answer(page)).trim(), 'Notes: Bring tea\nand cake');
  // The label shows the two lines as two lines.
  assert.equal((await page.evaluate(() => zebVars._forms.TutorialForm.Answer.el.dom.innerText)).trim(),
    'Notes: Bring tea\nand cake');
  await page.waitForFunction(() => !zebVars._forms.NotesDialog || !zebVars._forms.NotesDialog.Notes ||
    !document.body.contains(zebVars._forms.NotesDialog.Notes.el && zebVars._forms.NotesDialog.Notes.el.dom));

  // Cancel gives no notes.
  await clickControl(page, 'TutorialForm', 'NotesButton');
  await page.waitForFunction(() => zebVars._forms.NotesDialog && zebVars._forms.NotesDialog.CancelButton &&
    zebVars._forms.NotesDialog.CancelButton.rendered && zebVars._forms.NotesDialog.CancelButton.isVisible());
  await clickControl(page, 'NotesDialog', 'CancelButton');
  await page.waitForFunction(() => zebVars._forms.TutorialForm.Answer.el.dom.textContent === 'No notes.');

  // The lambda that clears.
  await clickControl(page, 'TutorialForm', 'ClearButton');
  await page.waitForFunction(() => zebVars._forms.TutorialForm.Answer.el.dom.textContent === 'Cleared.');
  assert.deepEqual(await page.evaluate(() => [zebVars._forms.TutorialForm.NameEdit.getValue(),
    zebVars._forms.TutorialForm.Subscribe.getValue()]), ['', false]);
  assert.deepEqual(problems, [], tut.app.log);
  await context.close();
});

test('the products form pages, sorts and edits the SQLite table', { skip: (!haveExample && `no ${EXAMPLE}`) ||
    (!haveSqliteShell && 'no sqlite3 shell') }, async () => {
  // Made at the first start, beside the executable.
  const file = tut.app.database;
  assert.ok(fs.existsSync(file), 'the database file is made at start');
  assert.equal(sqlite(file, 'SELECT COUNT(*) FROM products'), '300');

  const context = await tut.browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  const dialogs = seenDialogs(page);
  await openProducts(page, tut.app.baseUrl);
  assert.equal(await page.evaluate(() => zebVars._forms.ProductsForm.Info.el.dom.textContent),
    '300 products in data/tutorial.db');
  assert.deepEqual(await page.evaluate(() => zebVars._forms.ProductsForm.Grid.getColumns().map((c) => c.text)),
    ['No.', 'Name', 'Category', 'Price', 'In stock', 'Delete']);
  assert.deepEqual(await storeState(page), { total: 300, count: 20, page: 1, loading: false });
  let rows = await shownRows(page);
  assert.deepEqual(rows[0].slice(0, 3), ['1', 'Product 001', 'Garden']);
  assert.deepEqual(rows[19].slice(0, 2), ['20', 'Product 020']);

  // Paging: next, last, first.
  await pagingButton(page, 'next');
  await waitFirstName(page, 'Product 021');
  assert.equal((await storeState(page)).page, 2);
  await pagingButton(page, 'last');
  await waitFirstName(page, 'Product 281');
  rows = await shownRows(page);
  assert.deepEqual(rows[19].slice(0, 2), ['300', 'Product 300']);
  assert.deepEqual(await storeState(page), { total: 300, count: 20, page: 15, loading: false });
  await pagingButton(page, 'first');
  await waitFirstName(page, 'Product 001');

  // An edit is written to the file.
  await editCell(page, 0, 1, 'Teapot <large>');
  await waitFirstName(page, 'Teapot <large>');
  assert.equal(sqlite(file, 'SELECT name FROM products WHERE id = 1'), 'Teapot <large>');
  await editCell(page, 1, 4, '7');
  assert.equal(sqlite(file, 'SELECT stock FROM products WHERE id = 2'), '7');

  // A refused edit (the table's CHECK): the reason in a message box (not the
  // browser's alert), the row in the file and on the page as it was.
  await editCell(page, 2, 4, '-3');
  assert.match(await messageBox(page), /^The value of "In stock" was not saved: CHECK constraint failed/);
  assert.deepEqual(dialogs, []);
  assert.equal(sqlite(file, 'SELECT stock FROM products WHERE id = 3'), String((3 * 13) % 120));
  assert.equal((await shownRows(page))[2][4], String((3 * 13) % 120));

  // Sorting by a column title: the server orders the query.
  const stocks = () => shownRows(page).then((r) => r.map((x) => Number(x[4])));
  const firstStock = (text) => page.waitForFunction((t) => {
    const g = zebVars._forms.ProductsForm.Grid;
    const st = g.getStore();
    return !st.isLoading() && st.getAt(0) && g.getView().getCell(st.getAt(0), g.getColumns()[4]).dom.textContent.trim() === t;
  }, text, { timeout: 15000 });
  await sortBy(page, 4);
  await firstStock('0');
  let s = await stocks();
  assert.ok(s.every((v, i) => i === 0 || s[i - 1] <= v), JSON.stringify(s));
  await sortBy(page, 4);
  await firstStock('119');
  s = await stocks();
  assert.ok(s.every((v, i) => i === 0 || s[i - 1] >= v), JSON.stringify(s));
  // Pages follow the order.
  const firstOfPage1 = (await shownRows(page))[0][0];
  await pagingButton(page, 'next');
  await page.waitForFunction((before) => {
    const g = zebVars._forms.ProductsForm.Grid;
    const st = g.getStore();
    const cell = !st.isLoading() && st.getCount() === 20 && g.getView().getCell(st.getAt(0), g.getColumns()[0]);
    return !!cell && st.currentPage === 2 && cell.dom.textContent.trim() !== before;
  }, firstOfPage1, { timeout: 15000 });
  const s2 = await stocks();
  assert.ok(s2[0] <= s[19] && s2.every((v, i) => i === 0 || s2[i - 1] >= v), JSON.stringify([s, s2]));
  // A new order starts on its first page.
  await sortBy(page, 1);
  assert.equal((await storeState(page)).page, 1);
  await waitFirstName(page, 'Product 002');  // 'Product 001' is the teapot now

  // Close hides the form; the button shows it again.
  await clickControl(page, 'ProductsForm', 'CloseButton');
  await page.waitForFunction(() => { const f = zebVars._forms.ProductsForm; return !f || !f.Grid || !f.Grid.isVisible(true); });
  await clickControl(page, 'TutorialForm', 'ProductsButton');
  await page.waitForFunction(() => { const f = zebVars._forms.ProductsForm; return f && f.Grid && f.Grid.rendered &&
    f.Grid.isVisible() && f.Grid.getStore().getCount() === 20; }, null, { timeout: 15000 });
  assert.deepEqual(problems, [], tut.app.log);
  await context.close();

  // Another session reads the same file.
  const other = await tut.browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page2 = await other.newPage();
  const problems2 = watchPage(page2);
  await openProducts(page2, tut.app.baseUrl);
  await waitFirstName(page2, 'Teapot <large>');
  assert.deepEqual(problems2, [], tut.app.log);
  await other.close();
});

// Maximised, the products window grows its grid, and its info line and Close
// button keep their distance from its lower right corner. It offers no
// minimise button (a page has nowhere to minimise a window to).
test('the products window follows its size', { skip: (!haveExample && `no ${EXAMPLE}`) ||
    (!haveSqliteShell && 'no sqlite3') }, async () => {
  const context = await tut.browser.newContext({ viewport: { width: 1200, height: 800 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await openProducts(page, tut.app.baseUrl);
  const layout = () => page.evaluate(() => {
    const f = zebVars._forms.ProductsForm;
    const body = f.zebSelf.body.dom.getBoundingClientRect();
    const r = (c) => { const b = c.el.dom.getBoundingClientRect(); return { left: b.left - body.left, top: b.top - body.top,
      right: body.right - b.right, bottom: body.bottom - b.bottom, width: b.width, height: b.height }; };
    return { body: { width: body.width, height: body.height }, grid: r(f.Grid), button: r(f.CloseButton),
      tools: f.zebSelf_window.tools.map((t) => t.type), maximized: !!f.zebSelf_window.maximized };
  });
  const before = await layout();
  assert.ok(before.tools.includes('maximize'), before.tools.join());
  assert.ok(!before.tools.includes('minimize'), before.tools.join());
  await page.evaluate(() => zebVars._forms.ProductsForm.zebSelf_window.tools.find((t) => t.type === 'maximize').el.dom.click());
  await page.waitForFunction((w) => {
    const f = zebVars._forms.ProductsForm;
    const body = f.zebSelf.body.dom.getBoundingClientRect();
    const g = f.Grid.el.dom.getBoundingClientRect();
    return f.zebSelf_window.maximized && body.width > w + 100 && Math.abs((body.right - g.right) - 10) <= 1;
  }, before.body.width, { timeout: 15000 });
  const after = await layout();
  const near = (a, b) => Math.abs(a - b) <= 1;
  for (const side of ['left', 'top', 'right', 'bottom'])
    assert.ok(near(after.grid[side], before.grid[side]), `grid ${side}: ${after.grid[side]} (was ${before.grid[side]})`);
  assert.ok(after.grid.width > before.grid.width + 100 && after.grid.height > before.grid.height + 100,
    JSON.stringify([before.grid, after.grid]));
  for (const side of ['right', 'bottom'])
    assert.ok(near(after.button[side], before.button[side]), `button ${side}: ${after.button[side]} (was ${before.button[side]})`);
  assert.ok(near(after.button.width, before.button.width) && near(after.button.height, before.button.height));
  assert.deepEqual(problems, [], tut.app.log);
  await context.close();
});

// The products window (shown with Show(), kept when closed) closes by its
// Close button and by its close tool: hidden, nothing goes wrong in the page,
// and the session answers the next events.
test('the products window closes by its Close button and by its close tool, and the session goes on',
  { skip: (!haveExample && `no ${EXAMPLE}`) || (!haveSqliteShell && 'no sqlite3 shell') }, async () => {
    const context = await tut.browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    const problems = watchPage(page);
    await openProducts(page, tut.app.baseUrl);
    const hidden = () => page.waitForFunction(() => {
      const w = zebVars._forms.ProductsForm.zebSelf_window;
      return w && !w.destroyed && !w.isVisible();
    }, null, { timeout: 15000 });
    const reopen = async () => {
      await clickControl(page, 'TutorialForm', 'ProductsButton');
      await page.waitForFunction(() => { const f = zebVars._forms.ProductsForm; return f.zebSelf_window.isVisible() &&
        f.Grid.isVisible(true) && f.Grid.getStore().getCount() === 20; }, null, { timeout: 15000 });
    };

    // What went wrong in the page, each way (both are tried, then told).
    const wrong = [];
    const tell = async (way) => { for (const fault of await takeFaults()) wrong.push(`${way}: ${fault}`); };

    await clickControl(page, 'ProductsForm', 'CloseButton');
    await hidden();
    await tell('the Close button');
    await clickControl(page, 'TutorialForm', 'ClearButton');
    await page.waitForFunction(() => zebVars._forms.TutorialForm.Answer.el.dom.textContent === 'Cleared.');

    await reopen();
    const tool = await page.evaluate(() => {
      const r = zebVars._forms.ProductsForm.zebSelf_window.tools.find((t) => t.type === 'close').el.dom
        .getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await page.mouse.click(tool.x, tool.y);
    await hidden();
    await tell('the close tool');
    await reopen();
    await pagingButton(page, 'next');
    await page.waitForFunction(() => { const st = zebVars._forms.ProductsForm.Grid.getStore();
      return st.currentPage === 2 && !st.isLoading() && st.getCount() === 20; }, null, { timeout: 15000 });
    assert.deepEqual(wrong, []);
    assert.deepEqual(seenDialogs(page), []);
    assert.deepEqual(problems, [], tut.app.log);
    await context.close();
  });
