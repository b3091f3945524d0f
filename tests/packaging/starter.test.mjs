// An application outside this repository, as a user makes one: the SDK
// installed into a temporary prefix (cmake --install), a starter project
// written by the installed zeb-new-app into a temporary folder, configured
// and built against that prefix only, started on a free port and opened in
// headless Chromium, where its button changes its label.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launchBrowser, watchPage, freePort, SOURCE_DIR, EXT_VERSION, ZEB_FOLDER } from '../browser/zeb_browser_support.mjs';
import { BUILD_DIR, run, startProgram, stopProgram } from './packaging_support.mjs';

const RUNTIME = path.join(BUILD_DIR, 'runtime');
const ready = fs.existsSync(path.join(RUNTIME, `ext-${EXT_VERSION}`, '.complete')) &&
  fs.existsSync(path.join(BUILD_DIR, 'controls', 'libzeb_controls.a'));
const skip = !ready && `the build in ${BUILD_DIR} is not complete (scripts/setup.sh)`;

let work, browser, app;

function seconds(since) {
  return ((Date.now() - since) / 1000).toFixed(1);
}

function sizeOf(folder) {
  return Number(run('du', ['-sb', folder]).split('\t')[0]);
}

function mib(bytes) {
  return `${(bytes / 1048576).toFixed(1)} MiB`;
}

// Every file below folder whose text names needle.
function filesNaming(folder, needle) {
  const found = [];
  for (const entry of fs.readdirSync(folder, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    if (fs.readFileSync(file).includes(needle)) found.push(file);
  }
  return found;
}

before(async () => {
  if (skip) return;
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zebstarter-'));
});

after(async () => {
  await browser?.close();
  await stopProgram(app);
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('a starter application builds against the installed SDK and runs', { skip, timeout: 600000 }, async (t) => {
  const sdk = path.join(work, 'sdk');
  const apps = path.join(work, 'apps');
  fs.mkdirSync(apps);

  // The SDK and the browser files, as the libzeb-dev package has them (stripped).
  let since = Date.now();
  for (const component of ['dev', 'runtime'])
    run('cmake', ['--install', BUILD_DIR, '--prefix', sdk, '--component', component, '--strip']);
  t.diagnostic(`install: ${seconds(since)} s, ${mib(sizeOf(sdk))} ` +
    `(libraries ${mib(sizeOf(path.join(sdk, 'lib')))}, headers ${mib(sizeOf(path.join(sdk, 'include')))}, ` +
    `browser files ${mib(sizeOf(path.join(sdk, 'share', 'zebserver')))})`);
  for (const file of ['lib/cmake/Zeb/ZebConfig.cmake', 'lib/cmake/Zeb/ZebTargets.cmake', 'include/zeb/forms/zeb_form.h',
    'include/zeb/zeb_sdk.h', 'bin/zeb-new-app', `share/zebserver/ext-${EXT_VERSION}/build/ext-all.js`,
    `share/zebserver/${ZEB_FOLDER}/fonts/LiberationSans-Regular.ttf`])
    assert.ok(fs.existsSync(path.join(sdk, file)), `installed: ${file}`);
  assert.deepEqual(filesNaming(path.join(sdk, 'lib', 'cmake'), SOURCE_DIR), [], 'the CMake package names no source path');

  // The starter: exactly its six files.
  const out = run(path.join(sdk, 'bin', 'zeb-new-app'), ['hello', apps]);
  assert.match(out, /wrote .*hello/);
  const project = path.join(apps, 'hello');
  assert.deepEqual(fs.readdirSync(project).sort(),
    ['CMakeLists.txt', 'MainForm.cpp', 'MainForm.h', 'MainForm.zfm', 'README.md', 'main.cpp']);
  const readme = fs.readFileSync(path.join(project, 'README.md'), 'utf8');
  assert.ok(readme.includes(`cmake -S . -B build -DCMAKE_PREFIX_PATH=${sdk} && cmake --build build`), readme);
  assert.ok(readme.includes('build/hello'), readme);
  // A second starter under the same name is refused, the first one kept.
  assert.throws(() => run(path.join(sdk, 'bin', 'zeb-new-app'), ['hello', apps]), /already exists/);
  assert.throws(() => run(path.join(sdk, 'bin', 'zeb-new-app'), ['1bad', apps]), /NAME must be/);

  // Configure and build against the prefix only. The compiler cache is
  // shared with the other builds: paths below the work folder count as
  // relative ones, so that every run of this test hits the cache.
  const build = path.join(project, 'build');
  const configure = ['-S', project, '-B', build, '-G', 'Ninja', `-DCMAKE_PREFIX_PATH=${sdk}`,
    '-DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF'];
  if (fs.existsSync('/usr/bin/ccache')) configure.push(`-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_BASEDIR=${work};ccache`);
  if (fs.existsSync('/usr/bin/ld.lld')) configure.push('-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld');
  since = Date.now();
  run('cmake', configure);
  run('cmake', ['--build', build, '--', '-j2']);
  const exe = path.join(build, 'hello');
  t.diagnostic(`starter configure and build: ${seconds(since)} s; executable ${mib(fs.statSync(exe).size)}`);
  const cache = fs.readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  assert.match(cache, new RegExp(`^Zeb_DIR:PATH=${sdk}/lib/cmake/Zeb$`, 'm'));
  for (const file of ['CMakeCache.txt', 'build.ninja'])
    assert.ok(!fs.readFileSync(path.join(build, file), 'utf8').includes(SOURCE_DIR), `${file} names no source path`);

  // Run it from its build folder: it serves the SDK's browser files.
  const port = await freePort();
  app = await startProgram(exe, [`/port=${port}`], build, port);

  browser = await launchBrowser();
  const page = await (await browser.newContext({ viewport: { width: 800, height: 600 } })).newPage();
  const problems = watchPage(page);
  await page.goto(`http://127.0.0.1:${port}/`);
  await page.waitForFunction(() => window.zebVars && zebVars._forms && zebVars._forms.MainForm &&
    zebVars._forms.MainForm.HelloButton && zebVars._forms.MainForm.HelloButton.rendered, null, { timeout: 20000 });
  await page.waitForFunction(() => !document.getElementById('loading-mask') && !document.getElementById('loading'));
  const label = () => page.evaluate(() => zebVars._forms.MainForm.HelloLabel.el.dom.textContent);
  assert.equal(await label(), 'Click the button.');
  assert.equal(await page.evaluate(() => document.title), 'hello');

  for (const expected of ['Hello from hello! Clicked 1 time.', 'Hello from hello! Clicked 2 times.']) {
    const box = await page.evaluate(() => {
      const r = zebVars._forms.MainForm.HelloButton.el.dom.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    await page.mouse.click(box.x, box.y);
    await page.waitForFunction((text) => zebVars._forms.MainForm.HelloLabel.el.dom.textContent === text, expected);
  }
  assert.deepEqual(problems, []);
  // Its log is beside the program.
  assert.ok(fs.existsSync(path.join(build, 'log', 'hello')), 'log folder beside the program');
});
