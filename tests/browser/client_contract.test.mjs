// The calls that the server's generated JavaScript makes on the framework's
// client script, in the shapes the server writes them, run as server replies
// in a page with real Ext JS 6.2 classic; each row checks the effect in the
// page (DOM, computed style, component state, values) and the requests that
// reach the server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, watchPage, startFakeServer, closeServer, parseParams, fakeStartupPage }
  from './zeb_browser_support.mjs';
import { ROWS } from './client_contract_rows.mjs';

const SID = 'cdeFGH5678ABCDEF';

let browser, server, context, page, problems;
const posts = [];
const held = new Map();   // replies kept back until a row releases them

before(async () => {
  server = await startFakeServer({
    page: () => fakeStartupPage(SID, 'zebSyncObj.fMode=false;', ''),
    onPost: (req, body, res, url) => {
      const p = parseParams(body);
      // Events that travelled together count one by one, each with its own
      // parameters, as the server takes them apart.
      const events = [{ path: url.pathname, body, p }];
      for (let i = 1; i <= Number(p._bn_ || 0); i++) {
        const part = decodeURIComponent(p[`_b${i}_`] || '');
        events.push({ path: url.pathname, body: part, p: parseParams(part) });
      }
      posts.push(...events);
      const send = (status, text, type) => {
        res.writeHead(status, { 'Content-Type': type || 'text/javascript; charset=utf-8' });
        res.end(text);
      };
      if (url.pathname === '/griddata') {
        const rows = [0, 1, 2].map((i) => `{"id":${i},"0":"r${i}","_0":"","_r":${i + 1}}`).join(',');
        const reply = `{"metaData":{"totalProperty":"results","root":"rows","fields":["0","_0","_x","_r"]},` +
          `"success":true, "results":3, "rows":[${rows}]}`;
        held.set('griddata', () => send(200, reply, 'application/json'));
        return undefined;
      }
      const answer = (e) => (e.p.Evt === 'waitdata' ? 'O51.load();'
        : e.p.Evt === 'reply' ? 'window.replied=(window.replied||0)+1;'
          : e.p.Evt === 'slow' ? 'window.slowReplied=true;' : '');
      const text = events.map(answer).join('');
      if (events.some((e) => e.p.Evt === 'slow')) {
        held.set('slow', () => send(200, text));
        return undefined;
      }
      return send(200, text);
    },
  });
  browser = await launchBrowser();
  context = await browser.newContext({ viewport: { width: 1200, height: 900 } });
  page = await context.newPage();
  problems = watchPage(page);
  await page.goto(server.baseUrl + '/');
  await page.waitForFunction(() => !document.getElementById('loading'));
});

after(async () => {
  for (const release of held.values()) release();
  await context?.close();
  await browser?.close();
  if (server) await closeServer(server);
});

// Runs code the way a server reply runs.
const reply = (code) => page.evaluate((c) => zebSyncObj.runReply(c), code);

async function settle(ms) { await new Promise((r) => setTimeout(r, ms)); }

// Polls a page check until it yields the expected facts (effects of some
// calls land after the current task: deferred focus, rendering).
async function expectFacts(check, expected) {
  let facts;
  for (let i = 0; i < 40; i++) {
    facts = await page.evaluate(check);
    try {
      assert.deepEqual(facts, expected);
      return;
    } catch {
      await settle(50);
    }
  }
  assert.deepEqual(facts, expected);
}

// The requests since from, once count of them arrived (or until(list) holds).
async function newPosts(from, count, until) {
  const ready = () => (until ? until(posts.slice(from)) : posts.length - from >= count);
  for (let i = 0; i < 60 && !ready(); i++) await settle(50);
  await settle(count || until ? 100 : 300);
  return posts.slice(from);
}

const tools = {
  page, reply, settle, posts,
  // Sends a reply the server keeps back, once its request has arrived.
  release: async (key) => {
    for (let i = 0; i < 100 && !held.has(key); i++) await settle(30);
    const r = held.get(key);
    held.delete(key);
    assert.ok(r, `no request waits for ${key}`);
    r();
  },
};

test('every row of the client contract table has its effect in the page', async (t) => {
  tools.page = page;
  for (const row of ROWS) {
    await t.test(row.name, async () => {
      const from = posts.length;
      if (row.setup) await reply(row.setup);
      if (row.run) await reply(row.run);
      if (row.act) await row.act(tools);
      if (row.check) await expectFacts(row.check, row.expect);
      if (row.posts) row.posts(await newPosts(from, row.waitPosts || 0, row.until), SID);
      if (row.after) await row.after(tools);
    });
  }
  assert.deepEqual(problems, []);
});
