// What a user would see go wrong in a page, found whatever a test asserts:
// a browser dialog (alert, confirm, prompt, beforeunload) the test did not
// declare, an uncaught script error, a client error report (the client
// script posts a reply that failed to "<session>/ClientError", and the server
// logs a line for it). Tests declare what they expect; everything else is a
// fault, named with the page it happened in.
//
//   watchStrict(page)                               start watching (the support does it for every page)
//   expectDialog(page, { type, message, accept, promptText, times, optional })
//   expectClientError(page, { message, times, optional })
//   expectPageError(page, { message, times, optional })
//   await takeFaults()                              settles the pages, returns the faults found since the last call
//
// This module uses no test runner, so that tools outside the tests can use it too.
import fs from 'node:fs';
import path from 'node:path';

const watched = new Map();  // page -> its state, until its faults were taken after it closed
const watchedLogs = new Map();  // server folder -> { offsets: Map(file -> bytes read) }
const reportsBySession = new Map();  // session id -> client error reports seen sent from pages
const loggedBySession = new Map();  // session id -> client error lines seen in server logs

// Counts the page's requests in flight, so that a check can wait until every
// reply has run (and raised whatever it raises) before it looks.
const REQUEST_COUNTER = `(() => {
  if (window.__zebStrict) return;
  const state = window.__zebStrict = { active: 0 };
  const send = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function (...args) {
    let open = true;
    const done = () => { if (open) { open = false; state.active--; } };
    state.active++;
    this.addEventListener('loadend', done);
    try { return send.apply(this, args); } catch (e) { done(); throw e; }
  };
})();`;

function matches(expected, text) {
  if (expected === undefined) return true;
  if (expected instanceof RegExp) return expected.test(text);
  return expected === text;
}

const quoted = (text) => JSON.stringify(String(text).length > 300 ? String(text).slice(0, 300) + '...' : String(text));

function describe(declaration) {
  const what = declaration.kind === 'dialog' ? `${declaration.type} dialog` : declaration.kind;
  return declaration.message === undefined ? what : `${what} ${declaration.message instanceof RegExp ?
    declaration.message : quoted(declaration.message)}`;
}

function pageUrl(page) {
  try { return page.url(); } catch { return '(closed page)'; }
}

function fault(state, text) {
  state.faults.push(`${text} (in ${pageUrl(state.page)})`);
}

// The declaration that takes this happening, counted; none when it was not declared.
function declared(state, kind, fits) {
  const d = state.declarations.find((x) => x.kind === kind && fits(x) && (x.optional || x.seen < x.times));
  if (d) d.seen++;
  return d;
}

async function onDialog(state, dialog) {
  const type = dialog.type();
  const message = dialog.message();
  state.dialogs.push(message);
  const d = declared(state, 'dialog', (x) => x.type === type && matches(x.message, message));
  try {
    if (d) {
      if (d.accept) await dialog.accept(d.promptText);
      else await dialog.dismiss();
    } else {
      fault(state, `undeclared ${type} dialog ${quoted(message)}`);
      // Leaving is not held up; questions are answered "no".
      if (type === 'beforeunload') await dialog.accept();
      else await dialog.dismiss();
    }
  } catch {
    // The page went away with its dialog.
  }
}

function formParam(body, name) {
  for (const part of (body || '').split('&')) {
    const eq = part.indexOf('=');
    if (eq > 0 && part.slice(0, eq) === name) {
      try { return decodeURIComponent(part.slice(eq + 1).replace(/\+/g, ' ')); } catch { return part.slice(eq + 1); }
    }
  }
  return '';
}

function onRequest(state, request) {
  let url;
  try { url = new URL(request.url()); } catch { return; }
  if (!/\/ClientError$/.test(url.pathname)) return;
  const body = request.postData() || url.search.slice(1);
  const message = formParam(body, 'msg');
  const session = formParam(body, '_S_ID');
  if (session) reportsBySession.set(session, (reportsBySession.get(session) || 0) + 1);
  const d = declared(state, 'client error report', (x) => matches(x.message, message));
  if (!d) fault(state, `client error report ${quoted(message)} at statement ${quoted(formParam(body, 'stmt'))}`);
}

function onPageError(state, error) {
  const message = error && error.message !== undefined ? error.message : String(error);
  const d = declared(state, 'page error', (x) => matches(x.message, message));
  if (!d) fault(state, `page error ${quoted(message)}`);
}

// Watches the page (once; later calls return the same state).
export function watchStrict(page) {
  let state = watched.get(page);
  if (state) return state;
  state = { page, faults: [], declarations: [], dialogs: [] };
  watched.set(page, state);
  page.on('dialog', (d) => onDialog(state, d));
  page.on('pageerror', (e) => onPageError(state, e));
  page.on('request', (r) => onRequest(state, r));
  // Protocol messages go in order: the script is in place before the test's next navigation.
  page.addInitScript(REQUEST_COUNTER).catch(() => {});
  return state;
}

function declare(page, kind, { message, times = 1, optional = false, ...rest } = {}) {
  const state = watchStrict(page);
  if (!optional && !(Number.isInteger(times) && times >= 1)) throw new Error(`times must be a whole number above 0: ${times}`);
  state.declarations.push({ kind, message, times, optional, seen: 0, ...rest });
}

// The page shows this dialog (times times, or any number with optional); it is
// accepted (with promptText for a prompt) or, with accept false, dismissed.
export function expectDialog(page, { type = 'alert', accept = true, promptText, ...rest } = {}) {
  if (!['alert', 'confirm', 'prompt', 'beforeunload'].includes(type)) throw new Error(`no dialog type ${type}`);
  declare(page, 'dialog', { type, accept, promptText, ...rest });
}

export function expectClientError(page, spec) {
  declare(page, 'client error report', spec);
}

export function expectPageError(page, spec) {
  declare(page, 'page error', spec);
}

// The messages of every dialog the page showed, declared or not (a live list).
export function seenDialogs(page) {
  return watchStrict(page).dialogs;
}

const IDLE = () => {
  const counter = window.__zebStrict;
  const sync = window.zebSyncObj;
  return (!counter || counter.active === 0) &&
    (!sync || sync.stopped || (!sync.current && !(sync.queue && sync.queue.length) && !sync.pumpTimer && !sync.retryTimer));
};

// Waits until the page has no request in flight and nothing queued, across a
// turn of its event loop, so that every reply it was sent has run. A page
// that never rests (a server that stays away) is looked at as it is.
export async function settle(page) {
  for (let round = 0; round < 3; round++) {
    if (page.isClosed()) return;
    try {
      await page.waitForFunction(IDLE, null, { timeout: 5000, polling: 20 });
      await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 0)));
      if (await page.evaluate(IDLE)) return;
    } catch {
      return;
    }
  }
}

// Settles every open page (of one browser, or all) before it closes.
export async function settlePages(browser) {
  const pages = [...watched.keys()].filter((p) => !p.isClosed() && (!browser || p.context().browser() === browser));
  for (const page of pages) await settle(page);
}

// A server's log folder ("<folder>/log") is read for client error lines from
// here on; the lines of sessions whose reports no watched page sent are faults.
export function watchServerLog(folder) {
  if (!watchedLogs.has(folder)) watchedLogs.set(folder, { offsets: new Map() });
  for (const file of logFiles(folder)) watchedLogs.get(folder).offsets.set(file, fs.statSync(file).size);
  return () => watchedLogs.delete(folder);
}

function logFiles(folder) {
  const dir = path.join(folder, 'log');
  try {
    return fs.readdirSync(dir, { recursive: true }).filter((f) => f.endsWith('.log')).map((f) => path.join(dir, f));
  } catch {
    return [];
  }
}

function newLogFaults() {
  const faults = [];
  for (const [folder, log] of watchedLogs) {
    for (const file of logFiles(folder)) {
      let text;
      try {
        const start = log.offsets.get(file) || 0;
        const data = fs.readFileSync(file);
        if (data.length <= start) continue;
        // Up to the last whole line; the rest is read next time.
        const end = data.lastIndexOf(0x0a) + 1;
        if (end <= start) continue;
        text = data.subarray(start, end).toString('utf8');
        log.offsets.set(file, end);
      } catch {
        continue;
      }
      for (const line of text.split('\n')) {
        const m = /Client script error \[([^\]]*)\]: (.*)$/.exec(line);
        // A count of repeats stands for lines already there.
        if (!m || /repeated \d+ times in the last minute$/.test(line)) continue;
        const logged = (loggedBySession.get(m[1]) || 0) + 1;
        loggedBySession.set(m[1], logged);
        if (logged > (reportsBySession.get(m[1]) || 0)) {
          faults.push(`client error report in the server log (session ${m[1]}): ${quoted(m[2])}`);
        }
      }
    }
  }
  return faults;
}

// Settles the open pages, then returns every fault found since the last call:
// those of the pages, the declared happenings that did not happen in the
// pages that have closed since, and the server log lines no page accounts for.
export async function takeFaults() {
  await settlePages();
  const faults = [];
  for (const [page, state] of watched) {
    faults.push(...state.faults.splice(0));
    if (!page.isClosed()) continue;
    for (const d of state.declarations) {
      if (!d.optional && d.seen < d.times) {
        faults.push(`declared ${describe(d)} appeared ${d.seen} of ${d.times} times (in ${pageUrl(page)})`);
      }
    }
    watched.delete(page);
  }
  faults.push(...newLogFaults());
  return faults;
}

export function faultError(faults) {
  return new Error(`what a user would see go wrong in the page:\n  ${faults.join('\n  ')}`);
}
