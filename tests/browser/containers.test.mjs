// Server alignment in a real browser: the control host's "align" scenario
// places docked, anchored and margin-kept boxes in the page and in a
// client-aligned panel. Every box shows the bounds the server computed; the
// page must show each box exactly there (within 1 px), also after the window
// is resized twice.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchPage, useHostApp, haveHostApp, HOST_APP } from './zeb_browser_support.mjs';

const host = useHostApp();
const skip = !haveHostApp && `no ${HOST_APP}`;

const BOXES = ['Header', 'Footer', 'LeftBar', 'RightBar', 'AnchorRB', 'Centered',
  'InnerTop', 'InnerLeft', 'InnerRight', 'InnerStretch', 'InnerCorner'];

// Each box: the server's numbers (its text) and its rectangle in the page,
// relative to the content area of its parent.
function boxes(page) {
  return page.evaluate((names) => {
    const form = zebVars._forms.HostForm;
    const out = {};
    for (const n of names) {
      const c = form[n];
      if (!c || !c.el || !c.el.dom) { out[n] = null; continue; }
      const p = c.ownerCt;
      const target = (p.body || p.el).dom;
      const pr = target.getBoundingClientRect();
      const r = c.el.dom.getBoundingClientRect();
      out[n] = {
        server: c.el.dom.textContent.split(',').map(Number),
        page: [r.left - pr.left - target.clientLeft, r.top - pr.top - target.clientTop, r.width, r.height],
      };
    }
    const body = form.Body.el.dom.getBoundingClientRect();
    out.viewport = [window.innerWidth, window.innerHeight];
    out.Body = { page: [body.left, body.top, body.width, body.height] };
    return out;
  }, BOXES);
}

const near = (a, b) => Math.abs(a - b) <= 1;

// Waits until the page shows the server's numbers for a window size.
async function settle(page, width, height) {
  await page.setViewportSize({ width, height });
  await page.waitForFunction(([w]) => {
    const f = zebVars._forms && zebVars._forms.HostForm;
    const h = f && f.Header && f.Header.el && f.Header.el.dom.textContent;
    return h && h.split(',')[2] === String(w);
  }, [width], { timeout: 20000 });
  // Bounds and texts come in one reply; one more frame for the layout.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  return boxes(page);
}

function check(got, width, height) {
  const mismatches = [];
  for (const n of BOXES) {
    const b = got[n];
    assert.ok(b, `${n} is shown`);
    assert.equal(b.server.length, 4, `${n} reports its bounds`);
    for (let i = 0; i < 4; i++)
      if (!near(b.page[i], b.server[i])) mismatches.push(`${n}: page ${b.page.join(',')} server ${b.server.join(',')}`);
  }
  assert.deepEqual(mismatches, [], `at ${width}x${height}`);
  // The docked bars span the page, the client panel fills what is left.
  assert.deepEqual(got.Header.server, [0, 0, width, 40]);
  assert.deepEqual(got.Footer.server, [3, height - 33, width - 6, 30]);
  const body = got.Body.page;
  assert.ok(near(body[0], 100) && near(body[1], 40) && near(body[2], width - 180) && near(body[3], height - 76),
    `client panel at ${body.join(',')}`);
}

test('children are where the server aligned them, also after resizing the window',
  { skip }, async () => {
    const context = await host.browser.newContext({ viewport: { width: 1000, height: 700 } });
    const page = await context.newPage();
    const problems = watchPage(page);
    await page.goto(host.app.baseUrl + '/?s=align');
    await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.HostForm &&
      zebVars._forms.HostForm.InnerCorner && zebVars._forms.HostForm.InnerCorner.rendered, null, { timeout: 20000 });
    for (const [w, h] of [[1000, 700], [760, 520], [1280, 600]]) {
      const got = await settle(page, w, h);
      check(got, w, h);
      // Anchors count from the design size (800 x 600; the panel 620 x 524).
      assert.deepEqual(got.AnchorRB.server, [700 + w - 800, 500 + h - 600, 50, 40]);
      assert.deepEqual(got.InnerStretch.server.slice(2), [300 + (w - 180) - 620, 200 + (h - 76) - 524]);
    }
    assert.deepEqual(problems, [], host.app.log);
    await context.close();
  });
