// The client script against a scripted server: the page loads Ext JS and the
// framework files, events reach the server numbered and one after the other,
// replies run (plain, Base64, data), recovery retries with its mask, and the
// terminate page replaces the document.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, watchPage, startFakeServer, closeServer, parseParams, fakeStartupPage, takeFaults }
  from './zeb_browser_support.mjs';

const SID = 'abcDEF1234ABCDEF';

const startupPage = (settings, script) => fakeStartupPage(SID, settings, script);

// A form with an edit box and a button whose click is an event request.
const FORM_SCRIPT =
  'O0=new Ext.form.Panel({renderTo:Ext.getBody(),title:"Form",width:300,nm:"O0",items:[' +
  '{xtype:"textfield",name:"O2",id:"O2_id",value:"a&b=c ü",nm:"O2"}]});' +
  'O1=new Ext.button.Button({renderTo:Ext.getBody(),id:"btn1",text:"Press",nm:"O1"});' +
  'O3=function(){return Ext.xR("x=1"+_gv_(O0),O1,"click")};O1.on("click",O3);';

let browser;
before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

// Runs one scenario: a server with the given reply handler, a fresh page.
async function withPage(settings, onPost, fn) {
  const server = await startFakeServer({ page: () => startupPage(settings, FORM_SCRIPT), onPost });
  const context = await browser.newContext();
  const page = await context.newPage();
  const problems = watchPage(page);
  try {
    await page.goto(server.baseUrl + '/');
    await page.waitForFunction(() => !document.getElementById('loading') && window.O1 && O1.rendered);
    await fn(page, problems, server);
  } finally {
    await context.close();
    await closeServer(server);
  }
}

const reply = (res, status, text) => {
  res.writeHead(status, { 'Content-Type': 'text/javascript; charset=utf-8' });
  res.end(text);
};

test('the page loads Ext JS 6.2 and the framework files without a failed request', async () => {
  await withPage('zebSyncObj.fMode=false;', (req, body, res) => reply(res, 200, ''), async (page, problems) => {
    const facts = await page.evaluate(() => ({
      ext: Ext.getVersion().version,
      globals: ['ajaxRequest', 'ajaxRequestNoParams', 'AjaxSuccess', 'AjaxFailure', '_clat_', '_ifrm_', '_gv_', '_cunld_']
        .filter((n) => typeof window[n] !== 'function'),
      xr: typeof Ext.xR + typeof Ext.xReq,
      sid: _S_ID,
      frame: !!document.getElementsByName('FRM_' + _S_ID.substring(6)).length,
      mask: !!document.getElementById('loading-mask'),
      timeout: Ext.Ajax.getTimeout(),
    }));
    assert.match(facts.ext, /^6\.2\./);
    assert.deepEqual(facts.globals, []);
    assert.equal(facts.xr, 'functionfunction');
    assert.equal(facts.sid, `_S_ID=${SID}`);
    assert.ok(facts.frame, 'the hidden frame FRM_<id> exists');
    assert.equal(facts.timeout, 15000, 'the server default time-out applies without a page setting');
    await page.waitForFunction(() => !document.getElementById('loading-mask'));
    assert.deepEqual(problems, []);
  });
});

test('a click posts the event with session id, sequence, object, event and field values; the reply runs', async () => {
  const posts = [];
  await withPage('zebSyncObj.fMode=false;', (req, body, res, url) => {
    posts.push({ path: url.pathname, body, xrw: req.headers['x-requested-with'] });
    reply(res, 200, 'O1.setText("Pressed "+' + posts.length + ');');
  }, async (page, problems) => {
    await page.click('#btn1');
    await page.waitForFunction(() => O1.getText() === 'Pressed 1');
    await page.click('#btn1');
    await page.waitForFunction(() => O1.getText() === 'Pressed 2');
    assert.equal(posts.length, 2);
    const p = parseParams(posts[0].body);
    assert.equal(posts[0].path, '/HandleEvent');
    assert.equal(posts[0].xrw, 'XMLHttpRequest');
    assert.equal(p._S_ID, SID);
    assert.equal(p._seq_, '0');
    assert.equal(parseParams(posts[1].body)._seq_, '1');
    assert.equal(p.IsEvent, '1');
    assert.equal(p.Obj, 'O1');
    assert.equal(p.Evt, 'click');
    assert.equal(p.x, '1');
    // The field block: decoded once, split at "&", each value decoded again.
    const block = decodeURIComponent(p._fp_).split('&');
    assert.deepEqual(block.map((l) => l.split('=')[0]), ['O2', '_S_ID']);
    assert.equal(decodeURIComponent(block[0].slice(3)), 'a&b=c ü');
    assert.equal(block[1], `_S_ID=${SID}`);
    assert.deepEqual(problems, []);
  });
});

// The events of a request: its own, then those it carries ("_b1_", ...).
function eventsOf(body) {
  const p = parseParams(body);
  const events = [{ evt: p.Evt, n: p.n }];
  for (let i = 1; i <= Number(p._bn_ || 0); i++) {
    const f = parseParams(decodeURIComponent(p[`_b${i}_`]));
    events.push({ evt: f.Evt, n: f.n, obj: f.Obj, isEvent: f.IsEvent });
  }
  return events;
}

test('requests go one after the other in sequence order; events of one moment travel together', async () => {
  const log = [];
  const events = [];
  let inFlight = 0;
  let overlapped = false;
  await withPage('zebSyncObj.fMode=false;', (req, body, res) => {
    const p = parseParams(body);
    if (++inFlight > 1) overlapped = true;
    log.push(p._seq_);
    events.push(...eventsOf(body));
    setTimeout(() => { inFlight--; reply(res, 200, `window.replies=(window.replies||[]).concat(["${p._seq_}"]);`); }, 150);
  }, async (page) => {
    // Twenty events in one turn of the script: one request.
    await page.evaluate(() => { for (let i = 0; i < 20; i++) ajaxRequest(O1, 'ev' + i, { n: i }); });
    await page.waitForFunction(() => window.replies && window.replies.length === 1, null, { timeout: 20000 });
    assert.deepEqual(log, ['0']);
    assert.deepEqual(events.map((e) => e.evt), Array.from({ length: 20 }, (_, i) => 'ev' + i));
    assert.deepEqual(events.map((e) => e.n), Array.from({ length: 20 }, (_, i) => String(i)));
    assert.ok(events.slice(1).every((e) => e.obj === 'O1' && e.isEvent === '1'));
    // Events spread over time while replies are awaited: numbered requests,
    // one at a time, every event once and in its order.
    log.length = 0;
    events.length = 0;
    await page.evaluate(() => new Promise((resolve) => {
      let i = 0;
      const next = () => { ajaxRequest(O1, 'ev' + i, { n: i }); if (++i < 20) setTimeout(next, 40); else resolve(); };
      next();
    }));
    await page.waitForFunction(() => window.replies && window.replies.length === 1 + zebSyncObj.nextSeq - 1 &&
      !zebSyncObj.current && !zebSyncObj.queue.length && !zebSyncObj.pumpTimer, null, { timeout: 20000 });
    const replies = await page.evaluate(() => window.replies);
    const expected = log.map((_, i) => (i + 1).toString(16).toUpperCase());
    assert.deepEqual(log, expected);
    assert.deepEqual(replies, ['0', ...expected]);
    assert.ok(log.length > 1, `${log.length} requests`);
    assert.deepEqual(events.map((e) => e.evt), Array.from({ length: 20 }, (_, i) => 'ev' + i));
    assert.equal(overlapped, false);
  });
});

test('Base64 replies run, data replies are never run as code', async () => {
  await withPage('zebSyncObj.fMode=false;', (req, body, res) => {
    const evt = parseParams(body).Evt;
    if (evt === 'b64') {
      const js = 'O1.setText("Zürich & <b>");';
      reply(res, 200, '___BASE64___' + Buffer.from(encodeURIComponent(js)).toString('base64'));
    } else {
      reply(res, 200, '@@@window.pwned=1;');
    }
  }, async (page, problems) => {
    await page.evaluate(() => ajaxRequest(O1, 'b64', {}));
    await page.waitForFunction(() => O1.getText() === 'Zürich & <b>');
    await page.evaluate(() => { O1.ajxS = (d) => { window.gotData = d; }; ajaxRequest(O1, 'data', {}); });
    await page.waitForFunction(() => window.gotData !== undefined);
    assert.equal(await page.evaluate(() => window.gotData), 'window.pwned=1;');
    assert.equal(await page.evaluate(() => window.pwned), undefined);
    // A reply of another origin handed to AjaxSuccess is not run either.
    await page.evaluate(() => AjaxSuccess({ responseText: 'window.pwned=2;' }, { url: 'http://other.example/x' }));
    assert.equal(await page.evaluate(() => window.pwned), undefined);
    assert.deepEqual(problems, []);
  });
});

test('recovery mode resends a lost request with the same number and shows the connection mask', async () => {
  const attempts = [];
  await withPage('zebSyncObj.errShow=true;zebSyncObj.errText="Connection Error";zebSyncObj.errRetryText="Retrying...";' +
    'zebSyncObj.errTextColor="#0055AA";zebSyncObj.errAfterRetry=1;zebSyncObj.retryDelayMs=300;',
  (req, body, res) => {
    const p = parseParams(body);
    attempts.push(p);
    // The browser itself may send a request again on a fresh connection when
    // the first one broke: every attempt without "_f_" loses its answer.
    if (p._f_ !== '1') return req.socket.destroy();
    const retries = attempts.filter((a) => a._f_ === '1').length;
    if (retries === 1) return reply(res, 503, '');                          // server busy
    if (retries === 2) return reply(res, 401, '');                          // earlier request missing
    reply(res, 200, 'O1.setText("Recovered");');
  }, async (page, problems) => {
    await page.click('#btn1');
    await page.waitForSelector('#zeb-conn-mask');
    const text = await page.textContent('#zeb-conn-mask');
    assert.match(text, /Connection Error/);
    assert.match(text, /Retrying\.\.\./);
    await page.waitForFunction(() => O1.getText() === 'Recovered');
    await page.waitForFunction(() => !document.getElementById('zeb-conn-mask'));
    assert.equal(attempts.filter((a) => a._f_ === '1').length, 3);
    assert.ok(attempts.every((a) => a._seq_ === '0'), 'a resent request keeps its number');
    // Only the lost answer and the refusals count as problems; nothing else.
    assert.ok(problems.every((p) => /HandleEvent|503|401|ERR_EMPTY_RESPONSE|Failed to load resource/.test(p)), problems.join('\n'));
  });
});

test('without recovery a failed request is reported with the unavailable message and the next one is sent', async () => {
  let n = 0;
  await withPage('zebSyncObj.fMode=false;', (req, body, res) => {
    n++;
    if (n === 1) return reply(res, 500, 'broken');
    reply(res, 200, 'O1.setText("Second");');
  }, async (page) => {
    await page.click('#btn1');
    await page.waitForFunction(() => Ext.Msg.isVisible && Ext.Msg.isVisible());
    assert.match(await page.evaluate(() => Ext.Msg.msg ? Ext.Msg.msg.getEl().dom.textContent : document.body.textContent),
      /Communication Error/);
    await page.evaluate(() => Ext.Msg.hide());
    await page.click('#btn1');
    await page.waitForFunction(() => O1.getText() === 'Second');
    assert.equal(n, 2);
  });
});

test('the terminate reply replaces the document and stops the client', async () => {
  let n = 0;
  await withPage('zebSyncObj.fMode=false;', (req, body, res) => {
    n++;
    reply(res, 200, '_clat_();var w=window;var dc=w.document;w.onbeforeunload=null;dc.open();' +
      'dc.write("<html>"+"Web session terminated."+"</html>");dc.close();');
  }, async (page) => {
    await page.click('#btn1');
    await page.waitForFunction(() => document.body && document.body.textContent.includes('Web session terminated.'));
    const after = await page.evaluate(() => { ajaxRequest(window, 'late', {}); return zebSyncObj.stopped; });
    assert.equal(after, true);
    await new Promise((r) => setTimeout(r, 300));
    assert.equal(n, 1, 'nothing is sent after the page was replaced');
  });
});

test('unnumbered requests, direct requests with the session id, and the unload notice', async () => {
  const posts = [];
  await withPage('zebSyncObj.fMode=false;', (req, body, res, url) => {
    posts.push({ path: url.pathname, p: parseParams(body) });
    reply(res, 200, '');
  }, async (page) => {
    await page.evaluate(() => ajaxRequest(O1, 'timer', { idle: 1, notSeq: 1 }));
    await page.evaluate(() => new Promise((resolve) => Ext.Ajax.request({ url: '/Other', params: { Ajax: 1, a: 'x y' },
      success: (r, o) => { AjaxSuccess(r, o); resolve(); }, failure: AjaxFailure })));
    await page.evaluate(() => ajaxRequest(O1, 'click', ['w=10', 'h=20']));
    await page.waitForFunction(() => !zebSyncObj.current && !zebSyncObj.queue.length);
    await page.goto('about:blank');
    const until = Date.now() + 5000;
    while (posts.length < 4 && Date.now() < until) await new Promise((r) => setTimeout(r, 50));
    const [timer, direct, click, unload] = posts;
    assert.equal(timer.p._seq_, undefined, 'notSeq: no number');
    assert.equal(timer.p.idle, '1');
    assert.equal(timer.p.notSeq, undefined);
    assert.equal(direct.path, '/Other');
    assert.equal(direct.p._S_ID, SID);
    assert.equal(direct.p.a, 'x%20y');
    assert.equal(click.p._seq_, '0', 'the first numbered request is 0');
    assert.deepEqual([click.p.w, click.p.h], ['10', '20']);
    assert.ok(unload, 'the unload notice arrived');
    assert.equal(unload.path, '/HandleEvent');
    assert.equal(unload.p.X_PLAYBACK_TERM, '1');
    assert.equal(unload.p._S_ID, SID);
  });
});

// Ext's HTML editor takes its listeners off the window on unload, after Ext's
// own event handling was torn down on the same unload; closing the page must
// raise no script error for all that.
test('a page with an HTML editor closes without a script error', async () => {
  await withPage('zebSyncObj.fMode=false;', (req, body, res) => reply(res, 200, ''), async (page) => {
    await page.evaluate(() => {
      window.O9 = new Ext.form.field.HtmlEditor({ renderTo: Ext.getBody(), width: 300, height: 150, value: 'text' });
    });
    await page.waitForFunction(() => O9.initialized);
  });
  assert.deepEqual(await takeFaults(), []);
});
