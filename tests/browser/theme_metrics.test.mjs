// Our theme style sheets must carry the sizes the Ext JS themes really have:
// each committed client/css/zeb-xtheme*.css is compared with a fresh
// measurement in headless chromium.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { before, describe, test } from 'node:test';

import {
  DEFAULT_THEME, THEMES, cssDir, expectedValues, extDir, extInstalled, measureThemes, readThemeFile, themeFileName,
} from './theme_metrics.mjs';

const skip = extInstalled ? false : `Ext JS is not unpacked in ${extDir} (run scripts/setup.sh)`;

describe('theme metrics', { skip }, () => {
  let measured;
  before(async () => {
    measured = await measureThemes();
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
