// An application outside this repository, as a user makes one: the SDK
// installed into a temporary prefix (cmake --install), a starter project
// written by the installed zeb-new-app into a temporary folder, configured
// and built against that prefix only, started on a free port and opened in
// headless Chromium, where its button changes its label. Then, without a
// build, the names the starter refuses and the command it prints pasted into
// a shell from folders whose names hold blanks and quotes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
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

const STARTER = path.join(SOURCE_DIR, 'scripts', 'new-app.sh');

// A folder of its own for a test, removed after it.
function scratch(t, prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  t.after(() => fs.rmSync(folder, { recursive: true, force: true }));
  return folder;
}

test('the starter refuses names that cannot name its program, target and project, and writes nothing', (t) => {
  const parent = scratch(t, 'zebnames-');
  const refused = [
    // Targets CMake's generators keep, also once the project installs, tests or packages.
    [/CMake keeps it as the name of a target of its own/, ['all', 'help', 'clean', 'install', 'test', 'package',
      'package_source', 'edit_cache', 'rebuild_cache', 'list_install_components', 'ALL_BUILD', 'ZERO_CHECK',
      'RUN_TESTS', 'INSTALL', 'PACKAGE', 'preinstall', 'NightlyMemoryCheck']],
    [/CMake keeps it as the name of a target of CTest's dashboards/, ['Experimental', 'Nightly', 'ContinuousSubmit',
      'ExperimentalMemCheck']],
    // build/NAME would be a folder the build or the server makes.
    [/take the place of the folder/, ['CMakeFiles', 'Testing', 'log', 'records', 'cache', 'files', 'temp']],
    [/NAME must be a letter followed by/, ['1bad', '-x', '_hidden', 'a b', '', 'caf\u00e9', 'x'.repeat(65), 'a/b', "it's",
      '$(touch pwned)', 'a\nb']],
  ];
  for (const [reason, names] of refused) {
    for (const name of names) {
      const result = spawnSync(STARTER, [name, parent], { encoding: 'utf8' });
      assert.equal(result.status, 2, `${JSON.stringify(name)}: ${result.stdout}${result.stderr}`);
      assert.match(result.stderr, /^new-app: NAME must/, JSON.stringify(name));
      assert.match(result.stderr, reason, JSON.stringify(name));
      assert.equal(result.stdout, '', JSON.stringify(name));
    }
  }
  assert.deepEqual(fs.readdirSync(parent), [], 'nothing written for a refused name');

  // Near misses are names like any other.
  const accepted = ['hello', 'Hello_2', 'my-app', 'all2', 'installer', 'Help', 'logs', 'Nightlyish', 'int',
    'x'.repeat(64)];
  for (const name of accepted) {
    const result = spawnSync(STARTER, [name, parent], { encoding: 'utf8' });
    assert.equal(result.status, 0, `${name}: ${result.stderr}`);
  }
  assert.deepEqual(fs.readdirSync(parent).sort(), [...accepted].sort());
});

test('the command the starter prints runs as pasted, from folders with blanks and quotes', (t) => {
  const folder = scratch(t, 'zebpaste-');
  // The starter as the SDK installs it (bin/zeb-new-app, share/zeb/starter/)
  // under a prefix that a shell would split and unquote.
  const sdk = path.join(folder, `sdk it's "$HOME" \\ x`);
  fs.mkdirSync(path.join(sdk, 'bin'), { recursive: true });
  fs.copyFileSync(STARTER, path.join(sdk, 'bin', 'zeb-new-app'));
  fs.chmodSync(path.join(sdk, 'bin', 'zeb-new-app'), 0o755);
  fs.cpSync(path.join(SOURCE_DIR, 'scripts', 'starter'), path.join(sdk, 'share', 'zeb', 'starter'), { recursive: true });

  // A cmake that notes where it ran and with what; its build makes a program
  // that says where it runs.
  const tools = path.join(folder, 'tools');
  fs.mkdirSync(tools);
  const calls = path.join(folder, 'calls.json');
  fs.writeFileSync(path.join(tools, 'cmake'), `#!/usr/bin/env node
const fs = require('node:fs');
fs.appendFileSync(${JSON.stringify(calls)}, JSON.stringify({ cwd: process.cwd(), args: process.argv.slice(2) }) + '\\n');
if (process.argv[2] === '--build') {
  fs.mkdirSync(process.argv[3], { recursive: true });
  fs.writeFileSync(process.argv[3] + '/hello', '#!/bin/sh\\necho "hello runs in $PWD"\\n', { mode: 0o755 });
}
`, { mode: 0o755 });

  // The parent folder as given: relative, beginning with "-" (an option to
  // cd unless written otherwise), with a blank, quotes and a "$".
  const parent = `-apps it's "a" $PWD`;
  fs.mkdirSync(path.join(folder, parent));
  const result = spawnSync(path.join(sdk, 'bin', 'zeb-new-app'), ['hello', parent], { cwd: folder, encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  const project = path.join(folder, parent, 'hello');
  assert.ok(fs.existsSync(path.join(project, 'CMakeLists.txt')), result.stdout);
  const command = /^ {2}(cd .*)$/m.exec(result.stdout)?.[1];
  assert.ok(command, result.stdout);
  // The README's command runs from the project folder.
  const readme = fs.readFileSync(path.join(project, 'README.md'), 'utf8');
  const readmeCommand = /^(cmake -S \. -B build.*)$/m.exec(readme)?.[1];
  assert.ok(readmeCommand, readme);

  for (const shell of ['sh', 'bash']) {
    for (const [line, cwd] of [[command, folder], [`${readmeCommand} && build/hello`, project]]) {
      fs.rmSync(calls, { force: true });
      fs.rmSync(path.join(project, 'build'), { recursive: true, force: true });
      const pasted = spawnSync(shell, ['-c', line], {
        cwd, encoding: 'utf8', env: { ...process.env, PATH: `${tools}:${process.env.PATH}` },
      });
      assert.equal(pasted.status, 0, `${shell}: ${line}\n${pasted.stdout}${pasted.stderr}`);
      assert.equal(pasted.stdout.trim(), `hello runs in ${project}`, `${shell}: ${line}`);
      const ran = fs.readFileSync(calls, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
      assert.deepEqual(ran, [
        { cwd: project, args: ['-S', '.', '-B', 'build', `-DCMAKE_PREFIX_PATH=${sdk}`] },
        { cwd: project, args: ['--build', 'build'] },
      ], `${shell}: ${line}`);
    }
  }
});
