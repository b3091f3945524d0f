// Measures the sizes the server lays forms out with (title band, borders,
// tab and panel headers, edit height, ...) in each Ext JS 6.2 classic theme,
// in a real browser, and writes them as our theme style sheets
// client/css/zeb-xtheme[-<theme>].css.
//
//   node tests/browser/theme_metrics.mjs            print the measured files
//   node tests/browser/theme_metrics.mjs --write    write them into client/css
//   node tests/browser/theme_metrics.mjs --json     print the numbers as JSON
//
// The Ext root is $ZEB_RUNTIME_DIR/ext-6.2.0 (else build/runtime/ext-6.2.0).

import { chromium } from 'playwright-core';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { watchStrict, settle, takeFaults, faultError } from './strict_page.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = process.env.ZEB_SOURCE_DIR || path.resolve(here, '../..');
// The Ext root of the given runtime folder; a build folder without one (a
// developer's own) falls back to the main build's.
const extCandidates = [process.env.ZEB_RUNTIME_DIR, path.join(sourceDir, 'build/runtime')]
  .filter(Boolean)
  .map((runtime) => path.join(runtime, 'ext-6.2.0'));
export const extDir = extCandidates.find((dir) => fs.existsSync(path.join(dir, 'build/ext-all.js'))) || extCandidates[0];
export const extInstalled = fs.existsSync(path.join(extDir, 'build/ext-all.js'));
export const cssDir = path.join(sourceDir, 'client/css');
// The framework folder of the same runtime: its fonts/ holds the text font
// that zeb-ext.css names (copied there by scripts/setup.sh).
const runtimeDir = path.dirname(extDir);
const zebDir = (fs.existsSync(runtimeDir) ? fs.readdirSync(runtimeDir) : [])
  .filter((name) => /^zeb-\d/.test(name))
  .map((name) => path.join(runtimeDir, name))[0];
export const fontsDir = zebDir ? path.join(zebDir, 'fonts') : path.join(runtimeDir, 'fonts');

// The installed classic themes; the framework's default theme is classic.
export const THEMES = ['classic', 'crisp', 'crisp-touch', 'gray', 'neptune', 'neptune-touch', 'triton', 'aria'];
export const DEFAULT_THEME = 'classic';

// Property name in the style sheet → key of the measured values, in the
// order the server reads them.
export const PROPERTIES = [
  ['window-header-height', 'windowHeaderHeight'],
  ['border-left-width', 'borderLeftWidth'],
  ['border-bottom-width', 'borderBottomWidth'],
  ['tab-header-height', 'tabHeaderHeight'],
  ['form-show-icon', 'formShowIcon'],
  ['theme-borderless', 'themeBorderless'],
  ['theme_dark', 'themeDark'],
  ['panel-header-height', 'panelHeaderHeight'],
  ['panel-header-width', 'panelHeaderWidth'],
  ['menu-band-height', 'menuBandHeight'],
  ['calendar-form-width', 'calendarFormWidth'],
  ['calendar-form-height', 'calendarFormHeight'],
  ['borderless-border-width', 'borderlessBorderWidth'],
  ['borderless-band-height', 'borderlessBandHeight'],
  ['default-edit-height', 'defaultEditHeight'],
  ['borderless-bottom-width', 'borderlessBottomWidth'],
  ['tab-border-width', 'tabBorderWidth'],
  ['fieldset-padding-right', 'fieldsetPaddingRight'],
  ['fieldset-padding-bottom', 'fieldsetPaddingBottom'],
];

export function themeFileName(theme) {
  return theme === 'default' ? 'zeb-xtheme.css' : `zeb-xtheme-${theme}.css`;
}

// The theme's style sheet, in the parts the build split it into.
function themeStyleSheets(theme) {
  const resources = path.join(extDir, 'build/classic', `theme-${theme}`, 'resources');
  const base = `theme-${theme}-all`;
  const parts = fs.readdirSync(resources)
    .map((name) => name.match(new RegExp(`^${base}_(\\d+)\\.css$`)))
    .filter(Boolean)
    .sort((a, b) => Number(a[1]) - Number(b[1]))
    .map((m) => m[0]);
  const files = parts.length ? parts : [`${base}.css`];
  return files.map((name) => `/build/classic/theme-${theme}/resources/${name}`);
}

// As on the start-up page: our general sheet, the theme, then our common sheet.
function themePage(theme) {
  const sheets = ['/zeb/css/zeb-ext.css', ...themeStyleSheets(theme), '/zeb/css/zeb-xtheme-common.css'];
  const links = sheets.map((href) => `<link rel="stylesheet" href="${href}">`).join('\n');
  return `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8">
${links}
<script src="/build/ext-all.js"></script>
<script src="/build/classic/theme-${theme}/theme-${theme}.js"></script>
</head><body></body></html>`;
}

const MIME = { '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png', '.gif': 'image/gif',
  '.woff': 'font/woff', '.woff2': 'font/woff2', '.ttf': 'font/ttf', '.svg': 'image/svg+xml', '.eot': 'application/octet-stream' };

// A tiny static server on 127.0.0.1 for the Ext root and the measuring pages.
function startServer() {
  const root = path.resolve(extDir);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const page = url.pathname.match(/^\/theme\/([a-z-]+)\.html$/);
    if (page && THEMES.includes(page[1])) {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      res.end(themePage(page[1]));
      return;
    }
    const ours = url.pathname.startsWith('/zeb/');
    const font = url.pathname.startsWith('/zeb/fonts/');
    const folder = font ? path.resolve(fontsDir) : ours ? path.resolve(cssDir, '..') : root;
    const file = path.resolve(folder, '.' + decodeURIComponent(url.pathname.slice(font ? 10 : ours ? 4 : 0)));
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': MIME[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Runs in the page: renders the components and measures them.
export function measureInPage() {
  const round = Math.round;
  const rect = (c) => (c.el || c).dom.getBoundingClientRect();
  // The box children are laid out in: inside borders and padding.
  const contentRect = (c) => {
    const dom = (c.el || c).dom;
    const r = dom.getBoundingClientRect();
    const s = getComputedStyle(dom);
    const n = (name) => parseFloat(s[name]) || 0;
    return {
      left: r.left + n('borderLeftWidth') + n('paddingLeft'),
      top: r.top + n('borderTopWidth') + n('paddingTop'),
      right: r.right - n('borderRightWidth') - n('paddingRight'),
      bottom: r.bottom - n('borderBottomWidth') - n('paddingBottom'),
    };
  };
  // The client area of a form is the body of the form panel inside its window.
  const frame = (win) => {
    const outer = rect(win);
    const inner = contentRect(win.items.getAt(0).body);
    return { band: round(inner.top - outer.top), left: round(inner.left - outer.left), bottom: round(outer.bottom - inner.bottom) };
  };
  const made = [];
  const make = (cls, config) => {
    const c = Ext.create(cls, config);
    made.push(c);
    return c;
  };
  const m = {};

  // A form: a window whose body holds the form panel.
  const win = make('Ext.window.Window', { title: 'Form', iconCls: 'x-zeb-btn-icon', width: 400, height: 300, x: 0, y: 0,
    layout: 'fit', items: [{ xtype: 'form', border: false }] });
  win.show();
  const f = frame(win);
  m.windowHeaderHeight = f.band;
  m.borderLeftWidth = f.left;
  m.borderBottomWidth = f.bottom;
  // The title shows the form's icon when the theme gives the icon element a size.
  const title = win.header && win.header.getTitle && win.header.getTitle();
  const icon = title && title.iconEl;
  m.formShowIcon = !!(icon && icon.isVisible(true) && rect(icon).width > 0 && rect(icon).height > 0);

  // A form with BorderStyle bsNone (its window draws no frame: zeb-xtheme-common.css).
  const bare = make('Ext.window.Window', { header: false, border: false, resizable: false, cls: 'x-zeb-noframe', width: 400, height: 300,
    x: 420, y: 0, layout: 'fit', items: [{ xtype: 'form', border: false }] });
  bare.show();
  const b = frame(bare);
  m.borderlessBandHeight = b.band;
  m.borderlessBorderWidth = b.left;
  m.borderlessBottomWidth = b.bottom;

  const host = make('Ext.container.Container', { renderTo: Ext.getBody(), style: 'position:absolute;left:0;top:320px',
    width: 1200, height: 700, layout: 'absolute' });

  // Panel header, and the width of a panel collapsed to a vertical header.
  const panel = host.add({ xtype: 'panel', title: 'Panel', x: 0, y: 0, width: 200, height: 120 });
  m.panelHeaderHeight = round(rect(panel.header).height);
  const row = host.add({ xtype: 'container', x: 220, y: 0, width: 300, height: 120, layout: { type: 'hbox', align: 'stretch' },
    items: [{ xtype: 'panel', title: 'Collapsed', collapsible: true, collapseDirection: 'left', width: 200, animCollapse: false },
      { xtype: 'component', flex: 1 }] });
  const collapsible = row.items.getAt(0);
  collapsible.collapse(null, false);
  Ext.GlobalEvents.fireEvent('idle');
  m.panelHeaderWidth = round(rect(collapsible).width);

  // A plain panel without header: borderless when neither it nor its body draws a border.
  const plain = host.add({ xtype: 'panel', x: 540, y: 0, width: 100, height: 60, html: 'x' });
  const borderOf = (c) => { const s = getComputedStyle((c.el || c).dom); return parseFloat(s.borderTopWidth) + parseFloat(s.borderLeftWidth); };
  m.themeBorderless = borderOf(plain) + borderOf(plain.body) === 0;
  // Dark: the content background is dark.
  const [r, g, bl] = getComputedStyle(plain.body.dom).backgroundColor.match(/\d+(\.\d+)?/g).map(Number);
  m.themeDark = (0.2126 * r + 0.7152 * g + 0.0722 * bl) / 255 < 0.5;

  // Page control: what the tab bar and the body border take from the height and width.
  const tabs = host.add({ xtype: 'tabpanel', x: 660, y: 0, width: 300, height: 200, items: [{ title: 'One' }, { title: 'Two' }] });
  const tabOuter = rect(tabs);
  const tabInner = contentRect(tabs.body);
  m.tabHeaderHeight = round(tabOuter.height - (tabInner.bottom - tabInner.top));
  m.tabBorderWidth = round((tabOuter.width - (tabInner.right - tabInner.left)) / 2);

  // Main menu band: a toolbar with a menu button.
  const bar = host.add({ xtype: 'toolbar', x: 0, y: 140, width: 300, items: [{ text: 'File', menu: [{ text: 'Open' }] }] });
  m.menuBandHeight = round(rect(bar).height);

  // Edit box.
  const edit = host.add({ xtype: 'textfield', x: 320, y: 140, width: 150 });
  m.defaultEditHeight = round(rect(edit).height);

  // Group box: client area from (10, 15) to (width - 12 - right padding,
  // height - 10 - bottom padding); the paddings are what the theme adds.
  const set = host.add({ xtype: 'fieldset', title: 'Group', x: 0, y: 220, width: 300, height: 150, layout: 'absolute' });
  const setOuter = rect(set);
  const setInner = contentRect(set.body);
  m.fieldsetPaddingRight = Math.max(0, round(setOuter.right - setInner.right) - 12);
  m.fieldsetPaddingBottom = Math.max(0, round(setOuter.bottom - setInner.bottom) - 10);
  m.fieldsetInsets = [round(setInner.left - setOuter.left), round(setInner.top - setOuter.top),
    round(setOuter.right - setInner.right), round(setOuter.bottom - setInner.bottom)];

  // Calendar.
  const picker = host.add({ xtype: 'datepicker', x: 320, y: 220 });
  const pickerRect = rect(picker);
  m.calendarFormWidth = round(pickerRect.width);
  m.calendarFormHeight = round(pickerRect.height);

  made.reverse().forEach((c) => c.destroy());
  return m;
}

export async function launchBrowser() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zeb-theme-metrics-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    viewport: { width: 1400, height: 1100 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// Runs `inPage` (a function evaluated in the browser after Ext is ready, or
// an array of them run one after the other) in a page of each theme; returns
// { theme: its result or the array of results }.
export async function runInThemes(inPage, themes = THEMES) {
  const server = await startServer();
  const browser = await launchBrowser();
  try {
    const base = `http://127.0.0.1:${server.address().port}`;
    const result = {};
    for (const theme of themes) {
      const page = await browser.context.newPage();
      // Script errors and dialogs of the theme's page fail the measurement.
      watchStrict(page);
      await page.goto(`${base}/theme/${theme}.html`, { waitUntil: 'load' });
      // Every face the style sheets declare is loaded before anything is
      // measured: a face still loading would be measured as its fallback.
      await page.evaluate(async () => {
        await new Promise((resolve) => Ext.onReady(resolve));
        await Promise.all([...document.fonts].map((face) => face.load().catch(() => null)));
        await document.fonts.ready;
      });
      if (Array.isArray(inPage)) {
        result[theme] = [];
        for (const fn of inPage) result[theme].push(await page.evaluate(fn));
      } else {
        result[theme] = await page.evaluate(inPage);
      }
      await settle(page);
      const faults = await takeFaults();
      if (faults.length) throw new Error(`${theme}: ${faultError(faults).message}`);
      await page.close();
    }
    return result;
  } finally {
    await browser.close();
    await new Promise((resolve) => server.close(resolve));
  }
}

// Measures each theme in its own page; returns { theme: metrics }.
export function measureThemes(themes = THEMES) {
  return runInThemes(measureInPage, themes);
}

const formatValue = (value) => (typeof value === 'boolean' ? String(value) : `${value}px`);

// The text of our theme style sheet for measured metrics.
export function themeFileText(theme, metrics) {
  const lines = PROPERTIES.map(([property, key]) => `  ${property}: ${formatValue(metrics[key])};`);
  const title = theme === 'default' ? `the default theme (${DEFAULT_THEME})` : `the theme "${theme}"`;
  return `/* Sizes of ${title} of Ext JS 6.2 classic, as measured in the browser
   by tests/browser/theme_metrics.mjs. The server reads them to lay out forms
   and controls; no element carries this class. */
.zebgui_theme {
${lines.join('\n')}
}
`;
}

// The declarations of the ".zebgui_theme" rule of a committed file, as
// { property: text } (values with "px" and booleans as written).
export function readThemeFile(text) {
  const body = text.replace(/\/\*[\s\S]*?\*\//g, '').match(/\.zebgui_theme\s*\{([^}]*)\}/);
  if (!body) return {};
  const values = {};
  for (const declaration of body[1].split(';')) {
    const colon = declaration.indexOf(':');
    if (colon > 0) values[declaration.slice(0, colon).trim()] = declaration.slice(colon + 1).trim();
  }
  return values;
}

export function expectedValues(metrics) {
  return Object.fromEntries(PROPERTIES.map(([property, key]) => [property, formatValue(metrics[key])]));
}

async function main() {
  const args = process.argv.slice(2);
  const measured = await measureThemes();
  if (args.includes('--json')) {
    console.log(JSON.stringify(measured, null, 2));
    return;
  }
  const files = [['default', measured[DEFAULT_THEME]], ...THEMES.map((theme) => [theme, measured[theme]])];
  for (const [theme, metrics] of files) {
    const text = themeFileText(theme, metrics);
    if (args.includes('--write')) {
      fs.mkdirSync(cssDir, { recursive: true });
      fs.writeFileSync(path.join(cssDir, themeFileName(theme)), text);
      console.log(`wrote ${themeFileName(theme)}`);
    } else {
      console.log(`--- ${themeFileName(theme)}\n${text}`);
    }
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main().catch((e) => {
    console.error(e);
    process.exit(1);
  });
}
