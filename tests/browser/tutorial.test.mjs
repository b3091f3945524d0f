// The tutorial application (examples/tutorial, ./run.sh --example): its
// handlers in a real browser. A member-function handler reads what was typed,
// a message box asks for a name, a lambda opens a modal dialog whose OK
// button (ModalResult) closes it and hands the notes back, another clears.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { launchBrowser, watchPage, makeRuntimeCopy, freePort, canConnect, RUNTIME_DIR, EXT_VERSION }
  from './zeb_browser_support.mjs';

const EXAMPLE = path.join(RUNTIME_DIR, 'zebtutorial');
const haveExample = fs.existsSync(EXAMPLE) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));

let browser, app;

before(async () => {
  if (!haveExample) return;
  const folder = makeRuntimeCopy();
  fs.copyFileSync(EXAMPLE, path.join(folder, 'zebtutorial'));
  fs.chmodSync(path.join(folder, 'zebtutorial'), 0o755);
  const port = await freePort();
  const server = spawn(path.join(folder, 'zebtutorial'), [`/port=${port}`], { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  app = { server, folder, baseUrl: `http://127.0.0.1:${port}`, log: '' };
  server.stdout.on('data', (d) => { app.log += d; });
  server.stderr.on('data', (d) => { app.log += d; });
  const until = Date.now() + 30000;
  while (!(await canConnect(port))) {
    if (Date.now() > until || server.exitCode !== null) throw new Error('zebtutorial did not start:\n' + app.log);
    await new Promise((r) => setTimeout(r, 100));
  }
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (app) {
    if (app.server.exitCode === null) {
      const exited = new Promise((r) => app.server.once('exit', r));
      app.server.kill('SIGTERM');
      await Promise.race([exited, new Promise((r) => setTimeout(r, 10000))]);
    }
    fs.rmSync(app.folder, { recursive: true, force: true });
  }
});

const answer = (page) => page.evaluate(() => zebVars._forms.TutorialForm.Answer.el.dom.textContent);

async function clickControl(page, form, name) {
  const r = await page.evaluate(([f, n]) => {
    const b = zebVars._forms[f][n].el.dom.getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, [form, name]);
  await page.mouse.click(r.x, r.y);
}

async function typeInto(page, form, name, text) {
  const id = await page.evaluate(([f, n]) => zebVars._forms[f][n].inputEl.dom.id, [form, name]);
  await page.click('#' + id, { clickCount: 3 });
  await page.keyboard.type(text);
}

test('the tutorial\'s handlers', { skip: !haveExample && `no ${EXAMPLE}` }, async () => {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await page.goto(app.baseUrl + '/');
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
  await clickControl(page, 'NotesDialog', 'OkButton');
  await page.waitForFunction(() => /^Notes:/.test(zebVars._forms.TutorialForm.Answer.el.dom.textContent));
  assert.equal((await answer(page)).trim(), 'Notes: Bring tea');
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
  assert.deepEqual(problems, [], app.log);
  await context.close();
});
