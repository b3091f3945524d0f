// The tutorial's products grid never writes to the wrong record, never
// overwrites a change unseen, and keeps numbers as the user wrote them: the
// orders users and other programs produce, in a real browser, each checked
// in the database file with the sqlite3 shell afterwards. Every test starts
// from the sample rows (written with the shell) in a new session.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchPage, useTutorialApp, haveTutorialApp, TUTORIAL_APP, seenDialogs } from './zeb_browser_support.mjs';
import { sqlite, haveSqliteShell, resetProducts, openProducts, shownRows, storeState, sortBy, editCell, clickRowButton,
  messageBox, noMessageBox, waitCell } from './tutorial_products.mjs';

const tut = useTutorialApp();
const skip = (!haveTutorialApp && `no ${TUTORIAL_APP}`) || (!haveSqliteShell && 'no sqlite3 shell');
const [ID, NAME, PRICE, STOCK] = [0, 1, 3, 4];

// A new session on the products form, the table as the application made it.
async function products() {
  resetProducts(tut.app.database);
  const context = await tut.browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  const alerts = seenDialogs(page);
  await openProducts(page, tut.app.baseUrl);
  return { context, page, problems, alerts };
}

const db = (sql) => sqlite(tut.app.database, sql);
const nameOf = (id) => db(`SELECT name FROM products WHERE id = ${id}`);

test('an edit that moves a row under a sort, then an edit of the row shown second', { skip }, async () => {
  const { context, page, problems, alerts } = await products();
  await sortBy(page, STOCK);
  let rows = await shownRows(page);
  assert.equal(rows[0][STOCK], '0');
  const first = rows[0][ID];
  // The first row's stock rises: it leaves the page; the page is read again.
  await editCell(page, 0, STOCK, '118');
  assert.equal(db(`SELECT stock FROM products WHERE id = ${first}`), '118');
  rows = await shownRows(page);
  assert.ok(!rows.some((r) => r[ID] === first), JSON.stringify(rows));
  // The row now shown second is the one renamed.
  const second = rows[1][ID];
  await editCell(page, 1, NAME, 'Renamed second');
  assert.equal(nameOf(second), 'Renamed second');
  assert.equal(db("SELECT group_concat(id) FROM products WHERE name = 'Renamed second'"), second);
  assert.equal(nameOf(first), `Product ${first.padStart(3, '0')}`);
  await waitCell(page, 1, NAME, 'Renamed second');
  assert.ok(await noMessageBox(page));
  assert.deepEqual(alerts, []);
  assert.deepEqual(problems, [], tut.app.log);
  await context.close();
});

test('another program inserts a row that sorts first; edits still reach the rows shown', { skip }, async () => {
  const { context, page, problems } = await products();
  await sortBy(page, NAME);
  const before = await shownRows(page);
  db("INSERT INTO products (name, category, price, stock) VALUES ('AAA inserted elsewhere', 'Tools', 1, 1)");
  const inserted = db("SELECT id FROM products WHERE name = 'AAA inserted elsewhere'");
  // Any edit: the page is read again.
  await editCell(page, 0, PRICE, '9.5');
  assert.equal(db(`SELECT price FROM products WHERE id = ${before[0][ID]}`), '9.5');
  // The third row shown, whatever it is now, is the one renamed.
  const third = (await shownRows(page))[2][ID];
  await editCell(page, 2, NAME, 'Third as shown');
  assert.equal(nameOf(third), 'Third as shown');
  assert.equal(db("SELECT count(*) FROM products WHERE name = 'Third as shown'"), '1');
  assert.equal(nameOf(inserted), 'AAA inserted elsewhere');
  assert.equal(db('SELECT count(*) FROM products'), '301');
  assert.deepEqual(problems, [], tut.app.log);
  await context.close();
});

test('a row deleted by another program before the user edits it: told, nothing written', { skip }, async () => {
  const { context, page, problems, alerts } = await products();
  const rows = await shownRows(page);
  const gone = rows[3][ID];
  db(`DELETE FROM products WHERE id = ${gone}`);
  await editCell(page, 3, NAME, 'Into the void');
  assert.match(await messageBox(page), /^The value of "Name" was not saved: the row no longer exists/);
  assert.equal(db("SELECT count(*) FROM products WHERE name = 'Into the void'"), '0');
  assert.equal(db(`SELECT count(*) FROM products WHERE id = ${gone}`), '0');
  assert.equal(db('SELECT count(*) FROM products'), '299');
  // The rows around it are untouched.
  for (const r of [rows[2], rows[4]]) assert.equal(nameOf(r[ID]), r[NAME]);
  assert.deepEqual(alerts, []);
  assert.deepEqual(problems, [], tut.app.log);
  await context.close();
});

test('two sessions edit the same cell: the second is told, never silently wins', { skip }, async () => {
  const one = await products();
  const two = await (async () => {
    const context = await tut.browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    const problems = watchPage(page);
    await openProducts(page, tut.app.baseUrl);
    return { context, page, problems };
  })();
  // Both see Product 001.
  assert.equal((await shownRows(one.page))[0][NAME], 'Product 001');
  assert.equal((await shownRows(two.page))[0][NAME], 'Product 001');
  await editCell(one.page, 0, NAME, 'First writer');
  assert.equal(nameOf(1), 'First writer');
  await editCell(two.page, 0, NAME, 'Second writer');
  assert.equal(await messageBox(two.page),
    'The value of "Name" was not saved: it was changed by someone else in the meantime. It is now "First writer".');
  assert.equal(nameOf(1), 'First writer');
  // The second session's cell shows what is stored; having seen it, it may change it.
  await waitCell(two.page, 0, NAME, 'First writer');
  await editCell(two.page, 0, NAME, 'Second, knowingly');
  assert.equal(nameOf(1), 'Second, knowingly');
  assert.ok(await noMessageBox(two.page));
  assert.deepEqual(one.problems, [], tut.app.log);
  assert.deepEqual(two.problems, [], tut.app.log);
  await one.context.close();
  await two.context.close();
});

test('numbers typed as the locale writes them: "3,5" and "12.5" are refused, never stored otherwise', { skip }, async () => {
  const { context, page, problems, alerts } = await products();
  const price = db('SELECT price FROM products WHERE id = 1');
  const stock = db('SELECT stock FROM products WHERE id = 1');
  // The session writes decimals with "."; a comma is not read as anything.
  await editCell(page, 0, PRICE, '3,5');
  assert.equal(await messageBox(page),
    'The value of "Price" was not saved: "3,5" is not a number (the decimal separator is ".")');
  assert.equal(db('SELECT price FROM products WHERE id = 1'), price);
  await waitCell(page, 0, PRICE, price);
  // A whole-number column refuses a fraction instead of rounding it.
  await editCell(page, 0, STOCK, '12.5');
  assert.equal(await messageBox(page), 'The value of "In stock" was not saved: "12.5" is not a whole number');
  assert.equal(db('SELECT stock FROM products WHERE id = 1'), stock);
  for (const text of ['Infinity', 'NaN', '1e999']) {
    await editCell(page, 0, PRICE, text);
    assert.match(await messageBox(page), /^The value of "Price" was not saved: /, text);
  }
  assert.equal(db('SELECT price FROM products WHERE id = 1'), price);
  // What does read is stored as typed.
  await editCell(page, 0, PRICE, '3.5');
  assert.equal(db('SELECT price FROM products WHERE id = 1'), '3.5');
  await editCell(page, 0, STOCK, '12');
  assert.equal(db('SELECT stock FROM products WHERE id = 1'), '12');
  await waitCell(page, 0, PRICE, '3.5');
  assert.deepEqual(alerts, []);
  assert.deepEqual(problems, [], tut.app.log);
  await context.close();
});

test('an action-column click after a sort deletes the row it was clicked in', { skip }, async () => {
  const { context, page, problems } = await products();
  await sortBy(page, PRICE);
  await sortBy(page, PRICE);  // descending
  const rows = await shownRows(page);
  assert.ok(Number(rows[0][PRICE]) >= Number(rows[1][PRICE]), JSON.stringify(rows.slice(0, 3)));
  const target = rows[2][ID];
  await clickRowButton(page, 2);
  await page.waitForFunction(() => zebVars._forms.ProductsForm.Info.el.dom.textContent === '299 products in data/tutorial.db');
  assert.equal(db(`SELECT count(*) FROM products WHERE id = ${target}`), '0');
  assert.equal(db('SELECT count(*) FROM products'), '299');
  for (const r of [rows[1], rows[3]]) assert.equal(nameOf(r[ID]), r[NAME]);
  // The page shows what is stored.
  await page.waitForFunction((id) => {
    const s = zebVars._forms.ProductsForm.Grid.getStore();
    return !s.isLoading() && s.getCount() === 20 && !s.getRange().some((r) => String(r.get('0')) === id);
  }, target, { timeout: 15000 });
  assert.equal((await storeState(page)).total, 299);
  assert.deepEqual(problems, [], tut.app.log);
  await context.close();
});
