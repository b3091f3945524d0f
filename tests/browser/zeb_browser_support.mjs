// Shared pieces of the browser tests: headless chromium, the runtime folder,
// and a small HTTP server that serves the runtime files and scripted replies.
import http from 'node:http';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import { before, after, afterEach } from 'node:test';
import { chromium } from 'playwright-core';
import { watchStrict, settle, settlePages, takeFaults, faultError, watchServerLog } from './strict_page.mjs';

export { expectDialog, expectClientError, expectPageError, seenDialogs, takeFaults } from './strict_page.mjs';

export const RUNTIME_DIR = process.env.ZEB_RUNTIME_DIR || path.resolve(import.meta.dirname, '../../build/runtime');
export const SOURCE_DIR = process.env.ZEB_SOURCE_DIR || path.resolve(import.meta.dirname, '../..');
export const EXT_VERSION = '6.2.0';
export const ZEB_VERSION = '1.90.0.1541';
export const ZEB_FOLDER = 'zeb-0.99.95.1296';

// Every test fails on what a user would see go wrong in any page it opened
// (strict_page.mjs): an undeclared dialog, an uncaught script error, a client
// error report. The pages are looked at once they rest, after each test, and
// when the browser closes (pages of the "before" and "after" hooks).
afterEach(async () => {
  const faults = await takeFaults();
  if (faults.length) throw faultError(faults);
});

// Headless chromium whose every page is watched (strict_page.mjs): contexts
// and pages made through it, and a context waits for its pages to rest before
// it closes, so that a reply's alert is not cut off.
export async function launchBrowser() {
  const browser = await chromium.launch({
    executablePath: process.env.ZEB_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const strictContext = (context) => {
    context.on('page', watchStrict);
    const newPage = context.newPage.bind(context);
    context.newPage = async (...args) => {
      const page = await newPage(...args);
      watchStrict(page);
      return page;
    };
    const close = context.close.bind(context);
    context.close = async (...args) => {
      for (const page of context.pages()) await settle(page);
      return close(...args);
    };
    return context;
  };
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (...args) => strictContext(await newContext(...args));
  const newPage = browser.newPage.bind(browser);
  browser.newPage = async (...args) => {
    const page = await newPage(...args);
    strictContext(page.context());
    watchStrict(page);
    return page;
  };
  const close = browser.close.bind(browser);
  browser.close = async (...args) => {
    await settlePages(browser);
    await close(...args);
    const faults = await takeFaults();
    if (faults.length) throw faultError(faults);
  };
  return browser;
}

function canListen(port) {
  return new Promise((resolve) => {
    const s = net.createServer();
    s.once('error', () => resolve(false));
    s.listen(port, '0.0.0.0', () => s.close(() => resolve(true)));
  });
}

// Listening ports for the servers the tests start. Suites run in parallel, and
// their client connections take local ports from the kernel's ephemeral range,
// so a port picked there can be someone's connection by the time the server
// binds it. Ports are taken outside that range, at random, and checked by
// listening on them.
function portSpan() {
  let [low, high] = [32768, 60999];
  try {
    const fields = fs.readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8').trim().split(/\s+/).map(Number);
    if (fields.length === 2 && fields.every(Number.isInteger)) [low, high] = fields;
  } catch { /* keep the kernel's usual range */ }
  if (low - 20000 >= 2000) return [20000, low - 1];
  if (65535 - high >= 2000) return [high + 1, 65535];
  return [10000, 65535];
}

// The first of count consecutive ports that could all be bound a moment ago.
export async function freePortRange(count) {
  const [first, last] = portSpan();
  for (let attempt = 0; attempt < 500; attempt++) {
    const base = first + Math.floor(Math.random() * (last - first + 2 - count));
    let free = true;
    for (let i = 0; i < count && free; i++) free = await canListen(base + i);
    if (free) return base;
  }
  throw new Error('no free ports');
}

export function freePort() {
  return freePortRange(1);
}

export function canConnect(port) {
  return new Promise((resolve) => {
    const c = net.connect(port, '127.0.0.1');
    c.on('connect', () => { c.destroy(); resolve(true); });
    c.on('error', () => resolve(false));
  });
}

// A server folder for the real server: Ext JS hard-linked (read-only use),
// the framework folder copied with the current client sources on top.
export function makeRuntimeCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zebbrowser-'));
  const ext = `ext-${EXT_VERSION}`;
  const linked = spawnSync('cp', ['-al', path.join(RUNTIME_DIR, ext), path.join(dir, ext)]);
  if (linked.status !== 0) fs.cpSync(path.join(RUNTIME_DIR, ext), path.join(dir, ext), { recursive: true });
  fs.cpSync(path.join(RUNTIME_DIR, ZEB_FOLDER), path.join(dir, ZEB_FOLDER), { recursive: true });
  fs.cpSync(path.join(SOURCE_DIR, 'client'), path.join(dir, ZEB_FOLDER), { recursive: true });
  return dir;
}

// Watches a page: failed requests, HTTP errors, console errors, page errors.
export function watchPage(page, { ignore = /favicon\.ico/ } = {}) {
  const problems = [];
  page.on('requestfailed', (r) => {
    if (!ignore.test(r.url())) problems.push(`failed: ${r.url()} ${r.failure() && r.failure().errorText}`);
  });
  page.on('response', (r) => {
    if (r.status() >= 400 && !ignore.test(r.url()) && !r.request().url().includes('HandleEvent'))
      problems.push(`http ${r.status()}: ${r.url()}`);
  });
  // "Failed to load resource" repeats a response that the watcher above judges with its URL.
  page.on('console', (m) => {
    if (m.type() === 'error' && !/^Failed to load resource/.test(m.text())) problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`pageerror: ${e.message}`));
  watchStrict(page);
  return problems;
}

const MIME = { '.js': 'text/javascript', '.css': 'text/css', '.gif': 'image/gif', '.png': 'image/png',
  '.html': 'text/html', '.woff': 'font/woff', '.woff2': 'font/woff2', '.ttf': 'font/ttf', '.svg': 'image/svg+xml',
  '.eot': 'application/vnd.ms-fontobject', '.ico': 'image/x-icon' };

// The file a URL path names: Ext JS below the runtime folder; the framework
// files from the source tree's client folder first (so the test sees the
// current sources), then from the runtime's framework folder.
export function staticFile(urlPath) {
  const clean = path.posix.normalize(decodeURIComponent(urlPath));
  if (clean.includes('..')) return null;
  const ext = `/ext-${EXT_VERSION}/`;
  const zeb = `/zeb-${ZEB_VERSION}/`;
  const candidates = [];
  if (clean.startsWith(ext)) candidates.push(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`, clean.slice(ext.length)));
  if (clean.startsWith(zeb)) {
    candidates.push(path.join(SOURCE_DIR, 'client', clean.slice(zeb.length)));
    candidates.push(path.join(RUNTIME_DIR, ZEB_FOLDER, clean.slice(zeb.length)));
  }
  return candidates.find((f) => { try { return fs.statSync(f).isFile(); } catch { return false; } }) || null;
}

export function readBody(req) {
  return new Promise((resolve) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
  });
}

// A server on 127.0.0.1: GET / answers page(), other GETs serve files,
// POSTs go to onPost(req, body, res) (the test answers them).
export async function startFakeServer({ page, onPost }) {
  const server = http.createServer(async (req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (req.method === 'POST') {
      const body = await readBody(req);
      return onPost(req, body, res, url);
    }
    if (url.pathname === '/') {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
      return res.end(page());
    }
    const file = staticFile(url.pathname);
    if (!file) { res.writeHead(404); return res.end('not found'); }
    res.writeHead(200, { 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  server.baseUrl = `http://127.0.0.1:${server.address().port}`;
  return server;
}

export function closeServer(server) {
  return new Promise((resolve) => {
    server.closeAllConnections?.();
    server.close(() => resolve());
  });
}

// Whether a request carries the event Name: as its own, or as one of the
// events that travelled with it (their parameters go encoded in "_b1_", ...).
export function carriesEvent(request, name) {
  const pattern = new RegExp(`(^|[?&=])Evt=${name}(&|$)`);
  return [request.url(), request.postData() || ''].some((text) => {
    let decoded = text;
    try { decoded = decodeURIComponent(text); } catch { /* keep it as it came */ }
    return pattern.test(text) || pattern.test(decoded);
  });
}

export function parseParams(body) {
  const out = {};
  for (const part of body.split('&')) {
    if (!part) continue;
    const eq = part.indexOf('=');
    const name = eq < 0 ? part : part.slice(0, eq);
    out[name] = eq < 0 ? '' : part.slice(eq + 1);
  }
  return out;
}

// Runs a server program in Folder and resolves once it accepts connections
// on Port; stop() ends it and removes the folder.
async function launchServer(program, args, folder, port, env) {
  const server = spawn(program, args, { cwd: folder, env, stdio: ['ignore', 'pipe', 'pipe'] });
  const handle = { server, folder, baseUrl: `http://127.0.0.1:${port}`, log: '' };
  server.stdout.on('data', (d) => { handle.log += d; });
  server.stderr.on('data', (d) => { handle.log += d; });
  const until = Date.now() + 30000;
  while (!(await canConnect(port))) {
    if (Date.now() > until || server.exitCode !== null) {
      throw new Error(`${path.basename(program)} did not start:\n` + handle.log);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  const unwatchLog = watchServerLog(folder);
  handle.stop = async () => {
    if (server.exitCode === null) {
      const exited = new Promise((r) => server.once('exit', r));
      server.kill('SIGTERM');
      await Promise.race([exited, new Promise((r) => setTimeout(r, 10000))]);
      if (server.exitCode === null) server.kill('SIGKILL');
    }
    unwatchLog();
    fs.rmSync(folder, { recursive: true, force: true });
  };
  return handle;
}

// Starts a server executable (argument: the port) in a runtime copy; resolves
// once it accepts connections. stop() ends it and removes the copy.
export async function startAppServer(app) {
  const folder = makeRuntimeCopy();
  const port = await freePort();
  return launchServer(app, [String(port)], folder, port, { ...process.env, ZEB_TEST_FOLDER: folder + '/' });
}

// A program of the runtime folder (zebserver, zebtutorial) as a user deploys
// it: copied into a private server folder with Files written beside it
// (name -> text), started with "/port=N" and Args.
export async function startRuntimeProgram(name, args = [], files = {}) {
  const folder = makeRuntimeCopy();
  const program = path.join(folder, name);
  fs.copyFileSync(path.join(RUNTIME_DIR, name), program);
  fs.chmodSync(program, 0o755);
  for (const [file, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, file), text);
  const port = await freePort();
  return launchServer(program, [`/port=${port}`, ...args], folder, port, process.env);
}

// The control host (tests/components_host) as the server of a test file:
// the host and a browser start before its tests and stop after them.
//   const host = useHostApp();
//   test('x', { skip: !haveHostApp && `no ${HOST_APP}` }, async () => { host.browser ... host.app.baseUrl });
export const HOST_APP = process.env.ZEB_HOST_APP || path.join(path.dirname(RUNTIME_DIR), 'tests', 'components_host_app');
export const haveHostApp = fs.existsSync(HOST_APP) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));
export function useHostApp() {
  const host = { app: null, browser: null };
  before(async () => {
    if (!haveHostApp) return;
    host.app = await startAppServer(HOST_APP);
    host.browser = await launchBrowser();
  });
  after(async () => {
    await host.browser?.close();
    await host.app?.stop();
  });
  return host;
}

// The tutorial application (examples/tutorial) as the server of a test file,
// copied into a runtime copy so that its database is made there (data/),
// with a browser:
//   const tut = useTutorialApp();
//   test('x', { skip: !haveTutorialApp && `no ${TUTORIAL_APP}` }, async () => { tut.browser ... tut.app.baseUrl });
export const TUTORIAL_APP = path.join(RUNTIME_DIR, 'zebtutorial');
export const haveTutorialApp = fs.existsSync(TUTORIAL_APP) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`));
export function useTutorialApp() {
  const tut = { app: null, browser: null };
  before(async () => {
    if (!haveTutorialApp) return;
    tut.app = await startRuntimeProgram('zebtutorial');
    tut.app.database = path.join(tut.app.folder, 'data', 'tutorial.db');
    tut.browser = await launchBrowser();
  });
  after(async () => {
    await tut.browser?.close();
    await tut.app?.stop();
  });
  return tut;
}

// The start-up page in the server's layout for a session id, with the page
// settings and the script a test needs.
export function fakeStartupPage(sid, settings, script) {
  const J = `/ext-${EXT_VERSION}/`;
  const F = `/zeb-${ZEB_VERSION}/`;
  const css = staticFile(`${F}css/zeb-ext.css`) ? `<link rel=stylesheet href="${F}css/zeb-ext.css" />\r\n` : '';
  return '<!DOCTYPE html>\r\n<html lang="en">\r\n<head>\r\n<title>Test</title>\r\n' + css +
    `<link rel=stylesheet href="${J}build/classic/theme-classic/resources/theme-classic-all.css" />\r\n` +
    `<script src="${J}build/ext-all.js"></script>\r\n` +
    `<script src="${J}build/classic/theme-classic/theme-classic.js"></script>\r\n` +
    `<script src="${F}ext-zebcommon-min.js"></script>\r\n` +
    `<script src="${F}ext-sync-min.js"></script>\r\n` +
    `<script src="${F}ext-zebgui-min.js"></script>\r\n` +
    '</head>\r\n<script>\r\n' +
    `zebVars._extVer="6.2.0";_S_ID="_S_ID=${sid}";Ext.appUri="/HandleEvent";Ext.Date.defaultDateFormat="m/d/Y";${settings}\r\n` +
    'Ext.application({name:"zebApplication",launch: function(){setTimeout(function(){Ext.get("loading").remove();' +
    'Ext.get("loading-mask").fadeOut({remove:true});},250);' +
    `Ext.BLANK_IMAGE_URL="${J}build/classic/theme-classic/resources/images/tree/s.gif";\r\n` +
    'TextMetrics=new Ext.util.TextMetrics(Ext.getBody());\r\n' +
    `var _ajxerr=false;_ifrm_("FRM_${sid}");_ajxflerr="Communication Error";` +
    'Download=Ext.DomHelper.append(document.body,{tag:"iframe",cls:"x-hidden"});' +
    `try{${script}}catch(e){throw e;alert(e.message)}}});\r\n` +
    'window.addEventListener("unload", function(){_cunld_()}, false);\r\n' +
    '</script>\r\n<body>\r\n<div id="loading-mask"></div><div id="loading"><div class="loading-indicator">Loading...</div></div>\r\n' +
    '<div id=body></div><noscript>This web application requires JavaScript enabled</noscript></body>\r\n</html>';
}

// Drags the south-east resize handle of a form's window by (dx, dy) with the
// real mouse and returns the window's rectangle and the form panel's size
// once the window stands still.
export async function dragWindowCorner(page, form, dx, dy) {
  const start = await page.evaluate((f) => {
    const h = zebVars._forms[f].zebSelf_window.resizer.southeast.dom.getBoundingClientRect();
    return { x: h.left + h.width / 2, y: h.top + h.height / 2 };
  }, form);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(start.x + dx / 2, start.y + dy / 2, { steps: 4 });
  await page.mouse.move(start.x + dx, start.y + dy, { steps: 4 });
  await page.mouse.up();
  return windowBox(page, form);
}

// The window's rectangle and its form panel's size, once two reads agree.
export async function windowBox(page, form) {
  const read = () => page.evaluate((f) => {
    const o = zebVars._forms[f];
    const r = o.zebSelf_window.el.dom.getBoundingClientRect();
    const p = o.zebSelf.el.dom.getBoundingClientRect();
    return { width: r.width, height: r.height, clientWidth: p.width, clientHeight: p.height };
  }, form);
  let last = await read();
  for (let i = 0; i < 50; i++) {
    await page.waitForTimeout(100);
    const now = await read();
    if (JSON.stringify(now) === JSON.stringify(last)) return now;
    last = now;
  }
  return last;
}

// Replaces the text of a focused input (selector: the input element): waits for the focus, lets the text
// field's deferred focus step run (it moves the caret to the end on the next
// turn of the event loop, and would collapse a selection made before it), selects
// all, waits for the selection, and types (whole: as one input).
export async function replaceText(page, selector, text, { whole = false } = {}) {
  await page.waitForFunction((sel) => document.activeElement === document.querySelector(sel), selector);
  await page.evaluate(() => new Promise((resolve) => Ext.asap(resolve)));
  await page.keyboard.press('Control+A');
  await page.waitForFunction((sel) => {
    const el = document.querySelector(sel);
    return document.activeElement === el && el.selectionStart === 0 && el.selectionEnd === el.value.length;
  }, selector);
  if (whole) await page.keyboard.insertText(text);
  else await page.keyboard.type(text);
}
