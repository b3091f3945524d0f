// The framework's label, buttons, panel, group box, images and screen mask in
// a real browser, shown by the control host ("/?s=statics"): places and sizes
// within 1 px, captions, colours, the panel's title and collapsing, an
// image's natural and stretched size, clicks that reach the server.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { watchPage, useHostApp, haveHostApp, HOST_APP } from './zeb_browser_support.mjs';

const host = useHostApp();
const skip = !haveHostApp && `no ${HOST_APP}`;

const near = (a, b, tolerance = 1) => Math.abs(a - b) <= tolerance;

// Rectangle, relative to the page or to another control's element.
function rect(page, name, relativeTo) {
  return page.evaluate(([n, rel]) => {
    const f = zebVars._forms.HostForm;
    const r = f[n].el.dom.getBoundingClientRect();
    const o = rel ? (rel.endsWith('.body') ? f[rel.slice(0, -5)].body.el.dom : f[rel].el.dom).getBoundingClientRect()
      : { left: 0, top: 0 };
    return { left: r.left - o.left, top: r.top - o.top, width: r.width, height: r.height };
  }, [name, relativeTo]);
}

async function click(page, name) {
  const r = await rect(page, name);
  await page.mouse.click(r.left + r.width / 2, r.top + r.height / 2);
}

test('labels, buttons, panel, group box and images show what the server set', { skip },
  async () => {
    const context = await host.browser.newContext({ viewport: { width: 900, height: 600 } });
    const page = await context.newPage();
    const problems = watchPage(page);
    await page.goto(host.app.baseUrl + '/?s=statics');
    await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.HostForm &&
      zebVars._forms.HostForm.Clicker && zebVars._forms.HostForm.Clicker.rendered, null, { timeout: 20000 });
    await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
    // Pictures load.
    await page.waitForFunction(() => [...document.images].every((i) => i.complete && i.naturalWidth > 0));

    // Labels: the caption's accelerator marks, HTML only where asked for.
    const label = await page.evaluate(() => {
      const l = zebVars._forms.HostForm.Label1.el.dom;
      return { text: l.textContent, weight: getComputedStyle(l).fontWeight };
    });
    assert.equal(label.text, 'Name & address');
    assert.equal(label.weight, '700');
    const r1 = await rect(page, 'Label1');
    assert.ok(near(r1.left, 20) && near(r1.top, 20), `label at ${r1.left},${r1.top}`);
    const html = await page.evaluate(() => {
      const d = zebVars._forms.HostForm.LabelHtml.el.dom;
      return { bold: !!d.querySelector('b'), text: d.textContent };
    });
    assert.deepEqual(html, { bold: true, text: 'bold & plain' });

    // The panel: place, title bar, body colour, caption cell, children in the body.
    const p = await rect(page, 'Panel1');
    assert.ok(near(p.left, 20) && near(p.top, 60) && near(p.width, 300) && near(p.height, 160), JSON.stringify(p));
    const panel = await page.evaluate(() => {
      const c = zebVars._forms.HostForm.Panel1;
      const td = c.body.el.dom.querySelector('td');
      return { title: c.getTitle(), header: !!(c.header && c.header.rendered), collapsible: c.collapsible,
        body: getComputedStyle(c.body.el.dom).backgroundColor, caption: td && td.textContent,
        align: td && getComputedStyle(td).textAlign, tool: !!c.el.dom.querySelector('.x-tool') };
    });
    assert.deepEqual(panel, { title: 'Title', header: true, collapsible: true, body: 'rgb(255, 255, 0)',
      caption: 'Panel <caption>', align: 'center', tool: true });
    const inner = await rect(page, 'InnerLabel', 'Panel1.body');
    assert.ok(near(inner.left, 10) && near(inner.top, 10), `inner label at ${inner.left},${inner.top}`);
    const inButton = await rect(page, 'PanelButton', 'Panel1.body');
    assert.ok(near(inButton.left, 100) && near(inButton.top, 40) && near(inButton.width, 90) && near(inButton.height, 25),
      JSON.stringify(inButton));

    // The group box: its legend without the accelerator mark, a child inside the frame.
    const g = await rect(page, 'Group1');
    assert.ok(near(g.left, 350) && near(g.top, 60) && near(g.width, 250) && near(g.height, 160), JSON.stringify(g));
    assert.equal(await page.evaluate(() => zebVars._forms.HostForm.Group1.el.dom.querySelector('legend').textContent.trim()),
      'Group & box');
    const gb = await rect(page, 'GroupButton', 'Group1');
    // The frame's legend and padding move it; it stays inside and near its place.
    assert.ok(gb.left > 0 && gb.top > 0 && Math.abs(gb.left - 30) <= 12 && Math.abs(gb.top - 40) <= 15,
      `group button at ${gb.left},${gb.top}`);

    // Images: own size, stretched, blank.
    const images = await page.evaluate(() => Object.fromEntries(['ImageNatural', 'ImageStretched', 'ImageBlank'].map((n) => {
      const img = zebVars._forms.HostForm[n].el.dom.querySelector('img');
      return [n, { natural: [img.naturalWidth, img.naturalHeight], shown: [img.width, img.height], src: img.src }];
    })));
    assert.deepEqual(images.ImageNatural.natural, [40, 20]);
    assert.deepEqual(images.ImageNatural.shown, [40, 20]);
    assert.deepEqual(images.ImageStretched.natural, [40, 20]);
    assert.deepEqual(images.ImageStretched.shown, [100, 80]);
    assert.equal(images.ImageNatural.src, images.ImageStretched.src, 'one cache file for one picture');
    assert.match(images.ImageNatural.src, /\/cache\//);
    assert.match(images.ImageBlank.src, /s\.gif$/);
    assert.deepEqual(images.ImageBlank.shown, [60, 60]);
    const colour = await page.evaluate(() => {
      const img = zebVars._forms.HostForm.ImageNatural.el.dom.querySelector('img');
      const c = document.createElement('canvas');
      c.width = 40; c.height = 20;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return [Array.from(g.getImageData(5, 5, 1, 1).data), Array.from(g.getImageData(35, 5, 1, 1).data)];
    });
    assert.deepEqual(colour, [[255, 0, 0, 255], [0, 0, 255, 255]]);

    // An image list's picture: in the shared cache, centred in an image, the icon of a button.
    const listed = await page.evaluate(() => {
      const f = zebVars._forms.HostForm;
      const img = f.ListImage.el.dom.querySelector('img');
      const i = img.getBoundingClientRect(), c = f.ListImage.el.dom.getBoundingClientRect();
      const icon = f.ListButton.el.dom.querySelector('.x-btn-icon-el');
      return { natural: [img.naturalWidth, img.naturalHeight], offset: [i.left - c.left, i.top - c.top],
        src: img.getAttribute('src'), icon: getComputedStyle(icon).backgroundImage, scale: f.ListButton.scale };
    });
    assert.deepEqual(listed.natural, [24, 24]);
    assert.deepEqual(listed.offset, [18, 18]);
    assert.match(listed.src, /\/cache\/.*\/res\//);
    assert.ok(listed.icon.includes(listed.src), `${listed.icon} shows ${listed.src}`);
    assert.equal(listed.scale, 'medium', 'a 24 pixel image makes a medium button');

    // Buttons: caption, scale.
    const buttons = await page.evaluate(() => {
      const f = zebVars._forms.HostForm;
      return { text: f.Clicker.getText(), big: f.Big.scale, small: f.Clicker.scale };
    });
    assert.deepEqual(buttons, { text: 'Click me', big: 'medium', small: 'small' });
    const b = await rect(page, 'Big');
    assert.ok(near(b.left, 470) && near(b.top, 240) && near(b.width, 100) && near(b.height, 40), JSON.stringify(b));

    // A click reaches the server; its change comes back.
    await click(page, 'Clicker');
    await page.waitForFunction(() => zebVars._forms.HostForm.Label1.el.dom.textContent === 'Clicked 1');
    await click(page, 'Clicker');
    await page.waitForFunction(() => zebVars._forms.HostForm.Label1.el.dom.textContent === 'Clicked 2');

    // Collapsing from the server, and the browser tells the server.
    await page.evaluate(() => zebVars._forms.HostForm.Panel1.on('collapse', () => { window.collapsedSeen = true; }));
    await click(page, 'Collapse');
    // The animation has ended when the panel reports it.
    await page.waitForFunction(() => window.collapsedSeen);
    const collapsed = await rect(page, 'Panel1');
    assert.ok(near(collapsed.top, 60) && near(collapsed.width, 300), JSON.stringify(collapsed));
    await click(page, 'Collapse');
    await page.waitForFunction(() => !zebVars._forms.HostForm.Panel1.collapsed);
    await page.waitForFunction(() => zebVars._forms.HostForm.Panel1.el.dom.getBoundingClientRect().height > 150);

    // A new picture, caption and title.
    await click(page, 'Swap');
    await page.waitForFunction(() => {
      const img = zebVars._forms.HostForm.ImageNatural.el.dom.querySelector('img');
      return img && img.complete && img.naturalWidth === 60;
    });
    assert.deepEqual(await page.evaluate(() => {
      const img = zebVars._forms.HostForm.ImageNatural.el.dom.querySelector('img');
      const c = zebVars._forms.HostForm.Panel1;
      return [img.width, img.height, c.getTitle(), c.body.el.dom.querySelector("td").textContent];
    }), [60, 30, 'New title', 'Changed']);

    // The screen mask component set up the button's mask to cover the panel.
    assert.deepEqual(await page.evaluate(() => {
      const f = zebVars._forms.HostForm;
      const m = f.Masked.zebMask;
      return [m.ldMask, m.maskMsg, m.targetObj === f.Panel1];
    }), [true, 'Working...', true]);

    assert.deepEqual(problems, [], host.app.log);
    await context.close();
  });
