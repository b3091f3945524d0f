// Three processes of the template application (zebserver, as ./run.sh
// builds it) behind HAProxy (deploy/run-cluster.sh), browsers through
// HAProxy's port: each main form loads without a failed request, what the
// user does on it is answered by the process whose tag begins its session
// id, the session ends when the browser leaves the page; when one process
// dies, its browsers get the "Session not found" page and the others go on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { launchBrowser, watchPage, freePortRange, makeRuntimeCopy, RUNTIME_DIR, SOURCE_DIR, EXT_VERSION }
  from './zeb_browser_support.mjs';

// The application the processes run.
const APP = process.env.ZEB_CLUSTER_APP || path.join(RUNTIME_DIR, 'zebserver');
const PROCESSES = 3;
const haveHAProxy = ['/usr/sbin/haproxy', '/usr/bin/haproxy'].some((f) => fs.existsSync(f));
const ready = fs.existsSync(APP) && fs.existsSync(path.join(RUNTIME_DIR, `ext-${EXT_VERSION}`)) && haveHAProxy;
const skip = !ready && `needs ${APP}, the runtime folder and haproxy`;

let browser, cluster, folder, state, baseUrl, clusterLog = '';

// Starts the processes and HAProxy; true once all of them answer, false when
// run-cluster.sh gave up.
async function startCluster(exe) {
  const base = await freePortRange(PROCESSES + 1);
  const port = base + PROCESSES;
  clusterLog = '';
  cluster = spawn(path.join(SOURCE_DIR, 'deploy', 'run-cluster.sh'),
    [String(PROCESSES), '--exe', exe, '--bind', '127.0.0.1', '--port', String(port), '--base-port', String(base),
      '--check-interval', '500ms', '--state', state],
    { cwd: folder, detached: true, env: { ...process.env, ZEB_TEST_FOLDER: folder + '/' },
      stdio: ['ignore', 'pipe', 'pipe'] });
  cluster.stdout.on('data', (d) => { clusterLog += d; });
  cluster.stderr.on('data', (d) => { clusterLog += d; });
  baseUrl = `http://127.0.0.1:${port}`;
  const until = Date.now() + 30000;
  for (;;) {
    let up = (await probe(`${baseUrl}/?DUMMYTEST=1`)) === 200;
    for (let i = 0; i < PROCESSES && up; i++) up = (await probe(`http://127.0.0.1:${base + i}/?DUMMYTEST=1`)) === 200;
    if (up) return true;
    if (cluster.exitCode !== null) return false;
    if (Date.now() > until) throw new Error('cluster did not start:\n' + clusterLog);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function probe(url) {
  try { return (await fetch(url)).status; } catch { return 0; }
}

before(async () => {
  if (!ready) return;
  folder = makeRuntimeCopy();
  // The executable in the server folder: an application that takes its
  // folder from its own location finds everything there.
  const exe = path.join(folder, path.basename(APP));
  fs.copyFileSync(APP, exe);
  fs.chmodSync(exe, 0o755);
  state = fs.mkdtempSync(path.join(os.tmpdir(), 'zebclusterstate-'));
  // Ports can still be taken between the check and the bind: start again on
  // other ports when that happened.
  for (let attempt = 1; ; attempt++) {
    if (await startCluster(exe)) break;
    if (attempt === 3 || !/Address already in use/.test(clusterLog)) throw new Error('cluster did not start:\n' + clusterLog);
  }
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (cluster && cluster.exitCode === null) {
    const exited = new Promise((r) => cluster.once('exit', r));
    cluster.kill('SIGTERM');
    await Promise.race([exited, new Promise((r) => setTimeout(r, 20000))]);
    if (cluster.exitCode === null) process.kill(-cluster.pid, 'SIGKILL');
  }
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
  if (state) fs.rmSync(state, { recursive: true, force: true });
});

// What a browser does with the application: the template's main form. It
// has no handlers; what reaches its process is the page's size: the server
// aligns the image to it and sends the picture's new size back.
const app = {
  async opened(page) {
    await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.MainForm &&
      zebVars._forms.MainForm.ZebImage1 && zebVars._forms.MainForm.ZebImage1.rendered, null, { timeout: 20000 });
    await page.waitForFunction(() => !document.getElementById('loading'));
  },
  // Types into the edit, ticks the check box, and gives the page a new width
  // each time; the server's answer sizes the picture (its width attribute).
  async work(page, steps, done = 0) {
    for (let n = done + 1; n <= done + steps; n++) {
      const f = 'zebVars._forms.MainForm';
      await page.click('#' + await page.evaluate((e) => eval(e).ZebEdit1.inputEl.dom.id, f));
      await page.keyboard.press('End');
      await page.keyboard.type(` ${n}`);
      await page.click('#' + await page.evaluate((e) => eval(e).ZebCheckBox1.inputEl.dom.id, f));
      await page.setViewportSize({ width: 900 + 20 * n, height: 600 });
      await page.waitForFunction(() => {
        const c = zebVars._forms.MainForm.ZebPanel1.ownerCt.body.el.dom.getBoundingClientRect();
        const img = zebVars._forms.MainForm.ZebImage1.el.dom.querySelector('img');
        return c.width > 880 && img && Number(img.getAttribute('width')) === Math.round(c.width) - 320;
      });
    }
  },
  // The browser leaves the page: its main form tells the server, and the
  // session is gone within the session manager's purge interval.
  async end(page, sid) {
    await page.goto('about:blank');
    const until = Date.now() + 20000;
    for (;;) {
      const text = await (await fetch(`${baseUrl}/?_S_ID=${sid}`)).text();
      if (text.includes(`Session not found: ${sid} )`)) return;
      if (Date.now() > until) throw new Error(`session ${sid} did not end`);
      await new Promise((r) => setTimeout(r, 500));
    }
  },
  async poke(page) {
    await page.setViewportSize({ width: 700, height: 500 });
  },
};

async function openBrowser() {
  const context = await browser.newContext();
  const page = await context.newPage();
  const problems = watchPage(page, { ignore: /^$/ });
  const posts = [];
  page.on('request', (r) => { if (r.method() === 'POST') posts.push(r.postData() || ''); });
  await page.goto(baseUrl + '/');
  await app.opened(page);
  const sid = await page.evaluate(() => window._S_ID.substring(6));
  return { context, page, problems, posts, sid, tag: sid[0] };
}

test('browsers through HAProxy stay with the process of their session; a dead process ends only its own',
  { skip }, async () => {
    const browsers = [];
    // New sessions go to the processes in turn, whatever number of files a
    // page loads in between.
    for (let i = 0; i < PROCESSES; i++) browsers.push(await openBrowser());
    assert.equal(new Set(browsers.map((b) => b.tag)).size, PROCESSES, browsers.map((b) => b.sid).join(' '));

    for (const b of browsers) {
      await app.work(b.page, 2);
      assert.deepEqual(b.problems, [], clusterLog);
      // The field values came with them.
      const decoded = (body) => { try { return decodeURIComponent(decodeURIComponent(body)); } catch { return body; } };
      // The page may be laid out before its resize event has left the
      // browser: wait for the post that carries the last typed text.
      const until = Date.now() + 10000;
      while (!b.posts.some((body) => decoded(body).includes('ZebEdit1 1 2')) && Date.now() < until) {
        await new Promise((r) => setTimeout(r, 50));
      }
      assert.ok(b.posts.some((body) => decoded(body).includes('ZebEdit1 1 2')), b.posts.join('\n'));
      // The start and the work after it: events that happen together share a
      // request, but the work came after the start had been answered.
      assert.ok(b.posts.length >= 2, b.posts.join('\n'));
      for (const body of b.posts) assert.equal(new URLSearchParams(body).get('_S_ID'), b.sid);
    }

    // The first browser ends its session.
    await app.end(browsers[0].page, browsers[0].sid);

    // One process dies: its browsers get "Session not found", the others go on.
    const victim = browsers.find((b, i) => i > 0 && b.tag !== browsers[0].tag).tag;
    process.kill(Number(fs.readFileSync(path.join(state, `${victim}.pid`), 'utf8')), 'SIGKILL');
    for (const b of browsers.slice(1)) {
      if (b.tag === victim) {
        await app.poke(b.page);
        await b.page.waitForFunction((sid) => document.body && document.body.textContent
          .includes(`Session not found: ${sid} )`), b.sid, { timeout: 20000 });
      } else {
        await app.work(b.page, 1, 2);
      }
    }
    // A new browser gets a process that is alive.
    const late = await openBrowser();
    assert.notEqual(late.tag, victim);
    await app.work(late.page, 1);
    for (const b of [...browsers, late]) await b.context.close();
  });
