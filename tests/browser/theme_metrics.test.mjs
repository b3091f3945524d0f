// Our theme style sheets must carry the sizes the Ext JS themes really have:
// each committed client/css/zeb-xtheme*.css is compared with a fresh
// measurement in headless chromium.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { before, describe, test } from 'node:test';

import {
  DEFAULT_THEME, THEMES, cssDir, expectedValues, extDir, extInstalled, fontsDir, measureInPage, readThemeFile,
  runInThemes, themeFileName,
} from './theme_metrics.mjs';

// Runs in the page: our general and common style sheets do their part.
function probeOurStyles() {
  const out = { icons: {} };
  for (const [cls, size] of [['x-zeb-btn-icon-48x48', 48], ['x-zeb-btn-icon-64x64', 64]]) {
    const button = Ext.create('Ext.button.Button', { text: 'Go', scale: 'large', iconCls: cls, renderTo: Ext.getBody() });
    const icon = button.btnIconEl.dom.getBoundingClientRect();
    const outer = button.el.dom.getBoundingClientRect();
    out.icons[size] = { width: Math.round(icon.width), height: Math.round(icon.height), fits: outer.height >= icon.height };
    button.destroy();
  }
  // The start-up page's loading mask covers the page above every window.
  const win = Ext.create('Ext.window.Window', { title: 'w', width: 100, height: 100 });
  win.show();
  const mask = document.createElement('div');
  mask.id = 'loading-mask';
  document.body.appendChild(mask);
  const r = mask.getBoundingClientRect();
  out.maskCovers = r.left === 0 && r.top === 0 && r.width === window.innerWidth && r.height === window.innerHeight;
  out.maskAbove = Number(getComputedStyle(mask).zIndex) > Number(getComputedStyle(win.el.dom).zIndex);
  win.destroy();
  mask.remove();
  // The text font names of the themes stand for our pinned font, loaded.
  const pinned = [...document.fonts].filter((face) =>
    ['tahoma', 'helvetica', 'arial', 'verdana'].includes(face.family.replace(/["']/g, '').toLowerCase()));
  out.pinnedFaces = pinned.length;
  out.pinnedFailed = pinned.filter((face) => face.status !== 'loaded').map((face) => `${face.family} ${face.weight}`);
  return out;
}

const skip = extInstalled ? false : `Ext JS is not unpacked in ${extDir} (run scripts/setup.sh)`;

describe('theme metrics', { skip }, () => {
  const measured = {};
  const styles = {};
  before(async () => {
    const results = await runInThemes([measureInPage, probeOurStyles]);
    for (const theme of THEMES) [measured[theme], styles[theme]] = results[theme];
  }, { timeout: 300000 });

  test('every installed classic theme has a metrics file', () => {
    const installed = fs.readdirSync(path.join(extDir, 'build/classic'))
      .map((name) => name.match(/^theme-(.+)$/))
      .filter((m) => m && m[1] !== 'classic-sandbox' && m[1] !== 'base' && m[1] !== 'neutral')
      .map((m) => m[1])
      .sort();
    assert.deepEqual([...THEMES].sort(), installed);
  });

  for (const theme of ['default', ...THEMES]) {
    test(`${themeFileName(theme)} holds the measured sizes`, () => {
      const file = path.join(cssDir, themeFileName(theme));
      assert.ok(fs.existsSync(file), `${file} is missing`);
      const committed = readThemeFile(fs.readFileSync(file, 'utf8'));
      const metrics = measured[theme === 'default' ? DEFAULT_THEME : theme];
      assert.deepEqual(committed, expectedValues(metrics));
    });
  }

  test('our common styles size large icons and the loading mask in every theme', () => {
    for (const theme of THEMES) {
      const s = styles[theme];
      assert.deepEqual(s.icons[48], { width: 48, height: 48, fits: true }, theme);
      assert.deepEqual(s.icons[64], { width: 64, height: 64, fits: true }, theme);
      assert.ok(s.maskCovers, `${theme}: the loading mask covers the page`);
      assert.ok(s.maskAbove, `${theme}: the loading mask lies above windows`);
    }
  });

  test('every theme measures with the pinned text font, whatever the machine has', () => {
    for (const theme of THEMES) {
      const s = styles[theme];
      assert.equal(s.pinnedFaces, 8, `${theme}: zeb-ext.css declares the pinned faces`);
      assert.deepEqual(s.pinnedFailed, [], `${theme}: the pinned font loads from ${fontsDir} (run scripts/setup.sh)`);
    }
  });

  test('the measurements are plausible', () => {
    for (const theme of THEMES) {
      const m = measured[theme];
      assert.ok(m.windowHeaderHeight >= 20 && m.windowHeaderHeight <= 60, `${theme}: window header ${m.windowHeaderHeight}`);
      assert.ok(m.defaultEditHeight >= 18 && m.defaultEditHeight <= 40, `${theme}: edit height ${m.defaultEditHeight}`);
      assert.ok(m.borderLeftWidth >= 0 && m.borderLeftWidth <= 10, `${theme}: border ${m.borderLeftWidth}`);
      assert.ok(m.calendarFormWidth > 150 && m.calendarFormHeight > 150, `${theme}: calendar`);
    }
  });
});
