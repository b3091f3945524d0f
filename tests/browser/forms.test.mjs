// Forms in a real browser, served by the forms test application
// (tests/forms_app): a form as a window and as the page, a modal form whose
// result reaches its server callback, message boxes and prompts, the end of
// a session when its main form closes, a login form leading to the main
// form, a frame placed twice, a theme changed through the main module, and
// forms opened with Show() closed every way there is.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launchBrowser, watchPage, startAppServer, dragWindowCorner, windowBox, seenDialogs, takeFaults, RUNTIME_DIR,
  EXT_VERSION } from './zeb_browser_support.mjs';

const BUILD_DIR = path.dirname(RUNTIME_DIR);
const APP = process.env.ZEB_FORMS_APP || path.join(BUILD_DIR, 'tests', 'forms_test_app');
const haveApp = fs.existsSync(APP) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));
const skip = !haveApp && `no ${APP}`;

let browser, app, pageApp;

before(async () => {
  if (!haveApp) return;
  app = await startAppServer(APP);
  process.env.ZEB_FORMS_PAGE_MODE = '1';
  try {
    pageApp = await startAppServer(APP);
  } finally {
    delete process.env.ZEB_FORMS_PAGE_MODE;
  }
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await app?.stop();
  await pageApp?.stop();
});

// Opens a page of the application and waits until the control is rendered
// and the loading mask is gone.
async function open(url, form, control) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 700 } });
  const page = await context.newPage();
  const problems = watchPage(page);
  await page.goto(url);
  await waitRendered(page, form, control);
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  return { context, page, problems };
}

function waitRendered(page, form, control) {
  return page.waitForFunction(([f, c]) => {
    const o = window.zebVars && zebVars._forms && zebVars._forms[f];
    const t = o && o[c];
    return !!(t && t.rendered && t.el && t.el.dom && t.isVisible(true));
  }, [form, control], { timeout: 20000 });
}

async function click(page, form, control) {
  const box = await page.evaluate(([f, c]) => {
    const r = zebVars._forms[f][c].el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, [form, control]);
  await page.mouse.click(box.x, box.y);
}

function statusText(page) {
  return page.evaluate(() => zebVars._forms.FormsMainForm.Status.el.dom.textContent);
}

function waitStatus(page, text) {
  return page.waitForFunction((t) => zebVars._forms.FormsMainForm.Status.el.dom.textContent === t, text,
    { timeout: 15000 });
}

// Clicks a button of the visible message box.
async function clickMessageButton(page, id) {
  const box = await page.evaluate((b) => {
    const r = Ext.Msg.msgButtons[b].el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, id);
  await page.mouse.click(box.x, box.y);
}

test('the main form opens as a window; a modal form returns its result to the server', { skip }, async () => {
  const { context, page, problems } = await open(app.baseUrl + '/', 'FormsMainForm', 'OpenModal');
  const win = await page.evaluate(() => {
    const w = zebVars._forms.FormsMainForm.zebSelf_window;
    const p = zebVars._forms.FormsMainForm.zebSelf.el.dom.getBoundingClientRect();
    const r = w.el.dom.getBoundingClientRect();
    return { cls: w.$className, title: w.getTitle(), width: p.width, height: p.height, visible: w.isVisible(),
      panelInside: w.el.dom.contains(zebVars._forms.FormsMainForm.zebSelf.el.dom),
      centreX: r.left + r.width / 2, centreY: r.top + r.height / 2 };
  });
  assert.equal(win.cls, 'Ext.window.Window');
  assert.equal(win.title, 'Forms Main');
  assert.ok(win.visible && win.panelInside);
  // The stored client area (620 x 420) is the form panel's size, whatever the theme's borders.
  assert.ok(Math.abs(win.width - 620) <= 1 && Math.abs(win.height - 420) <= 1, `${win.width}x${win.height}`);
  // Centred in the page (Position poScreenCenter).
  assert.ok(Math.abs(win.centreX - 500) <= 2 && Math.abs(win.centreY - 350) <= 2, `${win.centreX},${win.centreY}`);

  await click(page, 'FormsMainForm', 'OpenModal');
  await waitRendered(page, 'FormsDialog', 'OkButton');
  const dialog = await page.evaluate(() => {
    const w = zebVars._forms.FormsDialog.zebSelf_window;
    return { modal: w.modal, title: w.header.title.textEl.dom.textContent, masked: !!Ext.WindowManager.mask &&
      Ext.WindowManager.mask.isVisible(), resizable: !!w.resizer };
  });
  assert.equal(dialog.modal, true);
  // Titles are HTML (a blank one is "&#160;"): the stray end tag is dropped, the quotes and
  // U+2028 arrive, and the reply's script was not cut short.
  assert.equal(dialog.title, 'Dialog "quoted" \u2028');
  assert.equal(dialog.masked, true);
  assert.equal(dialog.resizable, false);
  await click(page, 'FormsDialog', 'OkButton');
  await waitStatus(page, 'modal:1:FormsDialog');
  await page.waitForFunction(() => !zebVars._forms.FormsDialog.zebSelf_window ||
    zebVars._forms.FormsDialog.zebSelf_window.destroyed);
  // Again, closed with Cancel.
  await click(page, 'FormsMainForm', 'OpenModal');
  await waitRendered(page, 'FormsDialog', 'CancelButton');
  await click(page, 'FormsDialog', 'CancelButton');
  await waitStatus(page, 'modal:2:FormsDialog');
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

test('a form window cannot be resized beyond its limits, also after they change', { skip }, async () => {
  const { context, page, problems } = await open(app.baseUrl + '/', 'FormsMainForm', 'Limits');
  const limits = () => page.evaluate(() => {
    const w = zebVars._forms.FormsMainForm.zebSelf_window;
    return [w.minWidth, w.maxWidth, w.minHeight, w.maxHeight || 0];
  });
  // The stored limits (outer sizes); the stored client size 620 x 420 is kept.
  assert.deepEqual(await limits(), [400, 900, 300, 0]);
  const first = await windowBox(page, 'FormsMainForm');
  assert.ok(Math.abs(first.clientWidth - 620) <= 1 && Math.abs(first.clientHeight - 420) <= 1, JSON.stringify(first));
  // Dragged far smaller: the minimum holds.
  await page.evaluate(() => zebVars._forms.FormsMainForm.zebSelf_window.setPosition(0, 0));
  const small = await dragWindowCorner(page, 'FormsMainForm', -600, -600);
  assert.ok(Math.abs(small.width - 400) <= 1 && Math.abs(small.height - 300) <= 1, JSON.stringify(small));
  // Dragged wider than the maximum.
  const wide = await dragWindowCorner(page, 'FormsMainForm', 590, 0);
  assert.ok(Math.abs(wide.width - 900) <= 1, JSON.stringify(wide));
  // New limits from the server reach the open window and its resizer.
  await click(page, 'FormsMainForm', 'Limits');
  await waitStatus(page, 'limits');
  await page.waitForFunction(() => zebVars._forms.FormsMainForm.zebSelf_window.minWidth === 500);
  assert.deepEqual(await limits(), [500, 900, 300, 400]);
  const narrow = await dragWindowCorner(page, 'FormsMainForm', -800, 300);
  assert.ok(Math.abs(narrow.width - 500) <= 1 && Math.abs(narrow.height - 400) <= 1, JSON.stringify(narrow));
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

test('the main form in page mode is the page', { skip }, async () => {
  const { context, page, problems } = await open(pageApp.baseUrl + '/', 'FormsMainForm', 'OpenModal');
  const shape = await page.evaluate(() => {
    const o = zebVars._forms.FormsMainForm;
    const r = o.zebSelf.el.dom.getBoundingClientRect();
    return { windowRendered: !!o.zebSelf_window.rendered, left: r.left, top: r.top, width: r.width,
      height: r.height, inBody: o.zebSelf.el.dom.parentNode === document.body,
      button: o.OpenModal.el.dom.getBoundingClientRect().left - r.left };
  });
  assert.equal(shape.windowRendered, false);
  assert.ok(shape.inBody);
  assert.equal(shape.left, 0);
  assert.equal(shape.top, 0);
  // The whole page, wider than the form's window limit (at most 900): a page has no window.
  assert.ok(Math.abs(shape.width - 1000) <= 1 && Math.abs(shape.height - 700) <= 1, `${shape.width}x${shape.height}`);
  assert.ok(Math.abs(shape.button - 10) <= 1, `button at ${shape.button}`);
  // Dialogs still open as windows above the page.
  await click(page, 'FormsMainForm', 'OpenModal');
  await waitRendered(page, 'FormsDialog', 'OkButton');
  await click(page, 'FormsDialog', 'OkButton');
  await waitStatus(page, 'modal:1:FormsDialog');
  assert.deepEqual(problems, [], pageApp.log);
  await context.close();
});

test('MessageDlg shows an Ext message box whose answer reaches the server as 6 or 7', { skip }, async () => {
  const { context, page, problems } = await open(app.baseUrl + '/', 'FormsMainForm', 'Ask');
  for (const [button, result] of [['yes', 6], ['no', 7]]) {
    await click(page, 'FormsMainForm', 'Ask');
    await page.waitForFunction(() => Ext.Msg.isVisible() && Ext.Msg.msgButtons.yes.isVisible());
    const box = await page.evaluate(() => ({ title: Ext.Msg.getTitle(), html: Ext.Msg.msg.el.dom.textContent,
      yes: Ext.Msg.msgButtons.yes.isVisible(), no: Ext.Msg.msgButtons.no.isVisible(),
      ok: Ext.Msg.msgButtons.ok.isVisible(), icon: Ext.Msg.iconComponent.el.hasCls(Ext.Msg.QUESTION) }));
    assert.deepEqual(box, { title: 'Confirm', html: 'Proceed?Really?', yes: true, no: true, ok: false, icon: true });
    await clickMessageButton(page, button);
    await waitStatus(page, `answer:${result}`);
  }
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

test('a prompt returns its text; a password prompt masks its field', { skip }, async () => {
  const { context, page, problems } = await open(app.baseUrl + '/', 'FormsMainForm', 'AskName');
  await click(page, 'FormsMainForm', 'AskName');
  await page.waitForFunction(() => Ext.Msg.isVisible() && Ext.Msg.textField.isVisible());
  assert.equal(await page.evaluate(() => Ext.Msg.textField.inputEl.dom.type), 'text');
  await page.evaluate(() => Ext.Msg.textField.focus());
  await page.keyboard.type('Jürgen "O\'Neil" <b>');
  await clickMessageButton(page, 'ok');
  await waitStatus(page, 'prompt:1:Jürgen "O\'Neil" <b>');

  await click(page, 'FormsMainForm', 'AskSecret');
  await page.waitForFunction(() => Ext.Msg.isVisible() && Ext.Msg.textField.isVisible());
  const secret = await page.evaluate(() => ({ type: Ext.Msg.textField.inputEl.dom.type,
    msg: Ext.Msg.msg.el.dom.textContent }));
  assert.deepEqual(secret, { type: 'password', msg: 'Password?' });
  await page.evaluate(() => Ext.Msg.textField.focus());
  await page.keyboard.type('s3cret');
  await clickMessageButton(page, 'ok');
  await waitStatus(page, 'secret:1:s3cret');
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

test('closing the main form ends the session and the browser shows the terminate page', { skip }, async () => {
  const { context, page } = await open(app.baseUrl + '/', 'FormsMainForm', 'Quit');
  await click(page, 'FormsMainForm', 'Quit');
  await page.waitForFunction(() => document.body && /Web session terminated\./.test(document.body.textContent),
    null, { timeout: 15000 });
  await context.close();
});

test('a login form closed with mrOk shows the main form in the same response', { skip }, async () => {
  const { context, page, problems } = await open(app.baseUrl + '/?s=login', 'FormsLogin', 'LoginButton');
  assert.equal(await page.evaluate(() => !!(zebVars._forms.FormsMainForm && zebVars._forms.FormsMainForm.Status)),
    false);
  const replies = [];
  page.on('response', async (r) => { if (r.url().includes('HandleEvent')) replies.push(await r.text()); });
  await click(page, 'FormsLogin', 'LoginButton');
  await waitRendered(page, 'FormsMainForm', 'OpenModal');
  await page.waitForFunction(() => !zebVars._forms.FormsLogin.zebSelf_window);
  assert.equal(replies.filter((t) => t.includes('Forms Main')).length, 1);
  assert.ok(replies.some((t) => t.includes('Forms Main') && t.includes('.close()')), 'one reply closes and opens');
  await click(page, 'FormsMainForm', 'Ask');
  await page.waitForFunction(() => Ext.Msg.isVisible());
  await clickMessageButton(page, 'yes');
  await waitStatus(page, 'answer:6');
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

test('a frame placed twice shows two panels whose controls report their own events', { skip }, async () => {
  const { context, page, problems } = await open(app.baseUrl + '/', 'FormsMainForm', 'Frames');
  await click(page, 'FormsMainForm', 'Frames');
  await waitRendered(page, 'FrameB', 'FrameButton');
  await waitRendered(page, 'FrameA', 'FrameButton');
  const panels = await page.evaluate(() => {
    const a = zebVars._forms.FrameA, b = zebVars._forms.FrameB;
    const ra = a.FramePanel.el.dom.getBoundingClientRect(), rb = b.FramePanel.el.dom.getBoundingClientRect();
    return { different: a.FramePanel !== b.FramePanel && a.FrameButton !== b.FrameButton,
      aInside: a.FramePanel.el.dom.contains(a.FrameButton.el.dom), bInside: b.FramePanel.el.dom.contains(b.FrameButton.el.dom),
      dx: rb.left - ra.left, width: ra.width, height: ra.height,
      form: a.form === zebVars._forms.FormsMainForm.zebSelf };
  });
  assert.deepEqual(panels, { different: true, aInside: true, bInside: true, dx: 290, width: 260, height: 60, form: true });
  // The third frame's panel shows the frame's background and padding.
  await waitRendered(page, 'FrameC', 'FrameButton');
  const third = await page.evaluate(() => {
    const p = zebVars._forms.FrameC.FramePanel;
    const padded = (p.layout && p.layout.innerCt) || p.el;
    return { background: getComputedStyle((p.body || p.el).dom).backgroundImage,
      padding: [getComputedStyle(p.el.dom).paddingLeft, getComputedStyle(padded.dom).paddingLeft] };
  });
  assert.match(third.background, /glass-bg\.gif/);
  assert.ok(third.padding.includes('6px'), `padding ${third.padding}`);
  await click(page, 'FrameB', 'FrameButton');
  await page.waitForFunction(() => zebVars._forms.FrameB.FrameLabel.el.dom.textContent === 'FrameB clicked 1');
  assert.equal(await page.evaluate(() => zebVars._forms.FrameA.FrameLabel.el.dom.textContent), 'idle');
  await click(page, 'FrameA', 'FrameButton');
  await page.waitForFunction(() => zebVars._forms.FrameA.FrameLabel.el.dom.textContent === 'FrameA clicked 1');
  assert.equal(await page.evaluate(() => zebVars._forms.FrameB.FrameLabel.el.dom.textContent), 'FrameB clicked 1');
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

test('changing the theme through the main module loads that theme\'s CSS', { skip }, async () => {
  const { context, page } = await open(app.baseUrl + '/?s=theme', 'FormsMainForm', 'Theme');
  const themeLinks = () => page.evaluate(() => [...document.querySelectorAll('link[rel=stylesheet]')]
    .map((l) => l.getAttribute('href')).filter((h) => /theme-/.test(h)));
  assert.ok((await themeLinks()).some((h) => /theme-classic/.test(h)));
  await click(page, 'FormsMainForm', 'Theme');
  await page.waitForFunction(() => [...document.querySelectorAll('link[rel=stylesheet]')]
    .some((l) => /theme-neptune/.test(l.getAttribute('href'))), null, { timeout: 20000 });
  await waitRendered(page, 'FormsMainForm', 'Theme');
  const cookies = await context.cookies();
  assert.equal(cookies.find((c) => c.name === '__current_theme')?.value, 'neptune');
  const links = await themeLinks();
  assert.ok(links.every((h) => !/theme-classic/.test(h)), links.join(' '));
  // The stylesheet applies: neptune's window header differs from classic's.
  const loaded = await page.evaluate(() => [...document.styleSheets].some((s) => /theme-neptune/.test(s.href || '')));
  assert.ok(loaded);
  await context.close();
});

test('a described form shows its icon, tools and layout class; its tool and mouse events reach the server; the master form\'s script is in the page', { skip }, async () => {
  const { context, page, problems } = await open(app.baseUrl + '/', 'FormsMainForm', 'Decorated');
  // The main form's script ran with the page, before any form.
  assert.equal(await page.evaluate(() => zebVars.formsMainScript), 1);
  // Without an icon of its own the main window shows the page's icon, when the page has one.
  const main = await page.evaluate(() => {
    const link = document.querySelector('link[rel="SHORTCUT ICON"]');
    const w = zebVars._forms.FormsMainForm.zebSelf_window;
    return { link: link ? link.getAttribute('href') : null, icon: w.icon || null };
  });
  if (main.link) assert.equal(main.icon, main.link);
  await click(page, 'FormsMainForm', 'Decorated');
  await waitRendered(page, 'FormsDecorated', 'Said');
  const said = (t) => page.waitForFunction((x) => zebVars._forms.FormsDecorated.Said.el.dom.textContent === x, t,
    { timeout: 15000 });
  const deco = await page.evaluate(() => {
    const w = zebVars._forms.FormsDecorated.zebSelf_window;
    const iconEl = w.header.titleCmp.iconEl;
    const tools = w.query('tool').filter((t) => t.buttonId !== undefined)
      .map((t) => ({ id: t.buttonId, type: t.type || null, star: t.el.dom.innerHTML.includes('fa-star') ||
        t.el.dom.className.includes('fa-star') || (t.toolEl && t.toolEl.dom.className.includes('fa-star')) }));
    return { star: iconEl.dom.className.includes('fa-star') && iconEl.isVisible(), cls: w.el.hasCls('decorated-window'),
      tools, mask: w.zebMask && w.zebMask.ldMask === true && w.zebMask.maskMsg };
  });
  assert.equal(deco.star, true);
  assert.equal(deco.cls, true);
  assert.deepEqual(deco.tools, [{ id: 7, type: null, star: true }, { id: 8, type: 'refresh', star: false }]);
  assert.equal(deco.mask, 'Working...');
  // The pointer enters the window, presses in it, leaves it.
  const box = await page.evaluate(() => {
    const r = zebVars._forms.FormsDecorated.zebSelf.el.dom.getBoundingClientRect();
    return { x: r.left + 200, y: r.top + 100 };
  });
  await page.mouse.move(5, 5);
  await page.mouse.move(box.x, box.y, { steps: 4 });
  await said('enter:form');
  await page.mouse.down({ button: 'right' });
  await page.mouse.up({ button: 'right' });
  await page.waitForFunction(() => /^down:form:right:\d+,\d+$/.test(zebVars._forms.FormsDecorated.Said.el.dom.textContent),
    null, { timeout: 15000 });
  const tool = await page.evaluate(() => {
    const t = zebVars._forms.FormsDecorated.zebSelf_window.query('tool').find((x) => x.buttonId === 7);
    const r = t.el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  await page.mouse.click(tool.x, tool.y);
  await said('tool:7');
  await page.mouse.move(2, 2, { steps: 4 });
  await said('leave:form');
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

test('a child window of an MDI main form stays inside it', { skip }, async () => {
  const { context, page, problems } = await open(app.baseUrl + '/', 'FormsMainForm', 'Mdi');
  await click(page, 'FormsMainForm', 'Mdi');
  await waitStatus(page, 'mdi');
  await page.waitForFunction(() => {
    const f = zebVars._forms.TMdiChildForm || Object.values(zebVars._forms).find((o) => o && o.zebSelf_window &&
      o.zebSelf_window.getTitle && o.zebSelf_window.getTitle() === 'Child');
    return f && f.zebSelf_window.rendered && f.zebSelf_window.isVisible();
  }, null, { timeout: 15000 });
  const boxes = await page.evaluate(() => {
    const f = Object.values(zebVars._forms).find((o) => o && o.zebSelf_window && o.zebSelf_window.getTitle &&
      o.zebSelf_window.getTitle() === 'Child');
    const c = f.zebSelf_window.el.dom.getBoundingClientRect();
    const m = zebVars._forms.FormsMainForm.zebSelf.el.dom.getBoundingClientRect();
    return { c: [c.left, c.top, c.right, c.bottom], m: [m.left, m.top, m.right, m.bottom] };
  });
  // Placed at (-200, -150), it was moved inside the main form's panel.
  assert.ok(boxes.c[0] >= boxes.m[0] - 1 && boxes.c[1] >= boxes.m[1] - 1 && boxes.c[2] <= boxes.m[2] + 1 &&
    boxes.c[3] <= boxes.m[3] + 1, JSON.stringify(boxes));
  assert.deepEqual(problems, [], app.log);
  await context.close();
});

// The window of a form opened with Show(), once it is closed: destroyed when
// the form was freed, hidden when it was kept.
function waitClosed(page, form, kept) {
  return page.waitForFunction(([f, k]) => {
    const w = zebVars._forms[f] && zebVars._forms[f].zebSelf_window;
    return k ? !!w && !w.destroyed && !w.isVisible() : !w || w.destroyed;
  }, [form, kept], { timeout: 15000 });
}

async function clickCloseTool(page, form) {
  const box = await page.evaluate((f) => {
    const r = zebVars._forms[f].zebSelf_window.tools.find((t) => t.type === 'close').el.dom.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }, form);
  await page.mouse.click(box.x, box.y);
}

test('a form opened with Show() closes by its buttons, its close tool and the server; freed it is gone, kept it hides',
  { skip }, async () => {
    const { context, page, problems } = await open(app.baseUrl + '/', 'FormsMainForm', 'OpenClosing');
    const opened = async (button) => {
      const before = await statusText(page);
      await click(page, 'FormsMainForm', button);
      const name = (await (await page.waitForFunction((b) => {
        const t = zebVars._forms.FormsMainForm.Status.el.dom.textContent;
        return t !== b && /^opened:/.test(t) && t.slice(7);
      }, before, { timeout: 15000 })).jsonValue());
      await waitRendered(page, name, 'CloseButton');
      return name;
    };
    // After each close: what went wrong in the page (all ways are tried, then
    // told), and the next event is answered (the server's view of the form).
    const wrong = [];
    const closed = async (way, name, expected) => {
      for (const fault of await takeFaults()) wrong.push(`${way}: ${fault}`);
      await click(page, 'FormsMainForm', 'ClosingState');
      await page.waitForFunction((n) => new RegExp(`^closing:.*${n}=`).test(
        zebVars._forms.FormsMainForm.Status.el.dom.textContent), name, { timeout: 15000 });
      const state = Object.fromEntries((await statusText(page)).split(':').slice(1).map((p) => p.split('=')));
      assert.equal(state[name], expected, `${way}: ${await statusText(page)}`);
    };
    const ways = [
      ['the Close button (its handler calls Close())', (name) => click(page, name, 'CloseButton')],
      ['the OK button (its ModalResult)', (name) => click(page, name, 'OkButton')],
      ['the close tool', (name) => clickCloseTool(page, name)],
      ['Close() from the main form\'s handler', () => click(page, 'FormsMainForm', 'CloseLatest')],
    ];
    // Freed on close (the default).
    for (const [way, close] of ways) {
      const name = await opened('OpenClosing');
      await close(name);
      await waitClosed(page, name, false);
      await closed(way, name, 'gone');
    }
    // Kept (FreeOnClose off): hidden, then shown again by the next Show().
    for (const [way, close] of ways) {
      const name = await opened('OpenKept');
      await close(name);
      await waitClosed(page, name, true);
      await closed(`kept, ${way}`, name, 'hidden');
    }
    assert.deepEqual(wrong, []);
    assert.deepEqual(seenDialogs(page), []);
    assert.deepEqual(problems, [], app.log);
    await context.close();
  });
