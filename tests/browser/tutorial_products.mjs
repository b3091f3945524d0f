// The tutorial's products form in a page (tutorial.test.mjs,
// products_grid.test.mjs): opening it, reading the grid's cells as shown,
// sorting, paging and editing with the real mouse and keyboard, message
// boxes, and the database file read and written with the sqlite3 shell (as
// another program would).
import { spawnSync } from 'node:child_process';
import { carriesEvent, replaceText } from './zeb_browser_support.mjs';

export function sqlite(file, sql) {
  const r = spawnSync('sqlite3', ['-cmd', '.timeout 5000', file, sql], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`sqlite3: ${r.stderr || r.error}`);
  return r.stdout.trim();
}
export const haveSqliteShell = spawnSync('sqlite3', ['-version']).status === 0;

// The sample rows as the application makes them (tutorial_data.cpp), again.
export function resetProducts(file) {
  sqlite(file, 'DELETE FROM products; INSERT INTO products (id, name, category, price, stock) ' +
    'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) ' +
    "SELECT i, printf('Product %03d', i), CASE i % 4 WHEN 0 THEN 'Tools' WHEN 1 THEN 'Garden' WHEN 2 THEN 'Kitchen' " +
    "ELSE 'Office' END, ((i * 37) % 500) / 10.0 + 0.5, (i * 13) % 120 FROM n");
}

export async function clickControl(page, form, name) {
  const r = await page.evaluate(([f, n]) => {
    const b = zebVars._forms[f][n].el.dom.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, [form, name]);
  await page.mouse.click(r.x, r.y);
}

async function clickBox(page, fn, arg) {
  const r = await page.evaluate(fn, arg);
  await page.mouse.click(r.x, r.y, r.options);
}

export async function openProducts(page, baseUrl) {
  await page.goto(baseUrl + '/');
  await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.TutorialForm &&
    zebVars._forms.TutorialForm.ProductsButton && zebVars._forms.TutorialForm.ProductsButton.rendered, null, { timeout: 20000 });
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  await clickControl(page, 'TutorialForm', 'ProductsButton');
  await page.waitForFunction(() => zebVars._forms.ProductsForm && zebVars._forms.ProductsForm.Grid &&
    zebVars._forms.ProductsForm.Grid.rendered && zebVars._forms.ProductsForm.Grid.isVisible() &&
    zebVars._forms.ProductsForm.Grid.getStore().getCount() === 20, null, { timeout: 20000 });
}

// Texts of the shown rows, as the grid's cells show them.
export const shownRows = (page) => page.evaluate(() => {
  const g = zebVars._forms.ProductsForm.Grid;
  return g.getStore().getRange().map((rec) => g.getColumns().map((c) => {
    const cell = g.getView().getCell(rec, c);
    return cell ? (cell.dom || cell).textContent.trim() : null;
  }));
});

export const storeState = (page) => page.evaluate(() => {
  const s = zebVars._forms.ProductsForm.Grid.getStore();
  return { total: s.getTotalCount(), count: s.getCount(), page: s.currentPage, loading: s.isLoading() };
});

// Waits until the store is loaded and the cell (row, column) shows the text.
export async function waitCell(page, row, col, text) {
  await page.waitForFunction(([r, c, t]) => {
    const g = zebVars._forms.ProductsForm.Grid;
    const s = g.getStore();
    const rec = !s.isLoading() && s.getAt(r);
    const cell = rec && g.getView().getCell(rec, g.getColumns()[c]);
    return !!cell && (cell.dom || cell).textContent.trim() === t;
  }, [row, col, text], { timeout: 15000 });
}

export async function waitFirstName(page, name) {
  await waitCell(page, 0, 1, name);
}

export async function pagingButton(page, itemId) {
  await clickBox(page, (id) => {
    const b = zebVars._forms.ProductsForm.Grid.down('pagingtoolbar').down('#' + id).el.dom.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, itemId);
}

// A click on a column title; resolves once the grid shows the page the
// server answered with.
export async function sortBy(page, col) {
  const loaded = page.waitForResponse((r) => r.url().includes('Evt=data') && r.url().includes('sort='));
  await clickBox(page, (c) => {
    const b = zebVars._forms.ProductsForm.Grid.getColumns()[c].el.dom.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, col);
  await loaded;
  await page.waitForFunction(() => !zebVars._forms.ProductsForm.Grid.getStore().isLoading());
}

// Double click, type, Enter; resolves once the server answered the edit and
// the grid has read its page again.
export async function editCell(page, row, col, text) {
  await clickBox(page, ([r, c]) => {
    const g = zebVars._forms.ProductsForm.Grid;
    const cell = g.getView().getCell(g.getStore().getAt(r), g.getColumns()[c]);
    const b = (cell.dom || cell).getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2, options: { clickCount: 2 } };
  }, [row, col]);
  const id = await (await page.waitForFunction(() => {
    const ed = zebVars._forms.ProductsForm.Grid.getPlugin('zebGridEditor');
    const field = ed && ed.editing && ed.getActiveEditor() && ed.getActiveEditor().field;
    return field && field.hasFocus && field.inputEl.dom.id;
  })).jsonValue();
  await replaceText(page, `#${id}`, text);
  const answered = page.waitForResponse((r) => carriesEvent(r.request(), 'edit'));
  const reloaded = page.waitForResponse((r) => r.url().includes('Evt=data'));
  await page.keyboard.press('Enter');
  await answered;
  await reloaded;
  await page.waitForFunction(() => !zebVars._forms.ProductsForm.Grid.getStore().isLoading());
}

// A click on a row's button in the action column (the last column).
export async function clickRowButton(page, row) {
  const answered = page.waitForResponse((r) => carriesEvent(r.request(), 'actionclick'));
  await clickBox(page, (r) => {
    const g = zebVars._forms.ProductsForm.Grid;
    const cols = g.getColumns();
    const cell = g.getView().getCell(g.getStore().getAt(r), cols[cols.length - 1]);
    const icon = (cell.dom || cell).querySelector('.x-action-col-icon') || cell.dom || cell;
    const b = icon.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, row);
  await answered;
}

// The text of the message box shown, once one is; then its OK button.
export async function messageBox(page) {
  const text = await (await page.waitForFunction(() => {
    const m = Ext.ComponentQuery.query('messagebox').find((b) => b.isVisible());
    return m && m.msg && m.msg.getEl() && m.msg.getEl().dom.textContent;
  }, null, { timeout: 15000 })).jsonValue();
  await page.evaluate(() => {
    const m = Ext.ComponentQuery.query('messagebox').find((b) => b.isVisible());
    (m.down('button[itemId=ok]') || m.query('button').find((b) => b.isVisible())).el.dom.click();
  });
  await page.waitForFunction(() => !Ext.ComponentQuery.query('messagebox').some((b) => b.isVisible()));
  return text;
}

export const noMessageBox = (page) => page.evaluate(() => !Ext.ComponentQuery.query('messagebox').some((b) => b.isVisible()));
