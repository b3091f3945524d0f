// The Debian packages cpack makes: their files, dependencies and maintainer
// scripts (dpkg-deb -c / -I), then, where the machine allows, the packages
// unpacked into a scratch root (dpkg --root) with the server started from
// there in the package's layout, and the unit checked by systemd-analyze.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { freePort, EXT_VERSION, ZEB_FOLDER, ZEB_VERSION } from '../browser/zeb_browser_support.mjs';
import { BUILD_DIR, run, startProgram, stopProgram } from './packaging_support.mjs';

const have = (program) => spawnSync('sh', ['-c', `command -v ${program}`]).status === 0;
const ready = fs.existsSync(path.join(BUILD_DIR, 'runtime', `ext-${EXT_VERSION}`, '.complete')) &&
  fs.existsSync(path.join(BUILD_DIR, 'runtime', 'zebserver')) && fs.existsSync(path.join(BUILD_DIR, 'CPackConfig.cmake'));
const skip = (!ready && `the build in ${BUILD_DIR} is not complete (scripts/setup.sh)`) ||
  (!have('dpkg-deb') && 'no dpkg-deb on this machine') || (!have('cpack') && 'no cpack on this machine');
const isRoot = process.getuid?.() === 0;

let work, server;
const debs = {};

// "field: value" lines of dpkg-deb -I (continuation lines joined).
function controlFields(deb) {
  const fields = {};
  let last = null;
  for (const line of run('dpkg-deb', ['-f', deb]).split('\n')) {
    const m = /^([A-Za-z-]+): ?(.*)$/.exec(line);
    if (m) { last = m[1]; fields[last] = m[2]; } else if (last && line.startsWith(' ')) fields[last] += '\n' + line;
  }
  return fields;
}

// path -> { mode, link } of dpkg-deb -c.
function contents(deb) {
  const entries = new Map();
  for (const line of run('dpkg-deb', ['-c', deb]).trim().split('\n')) {
    const m = /^(\S+)\s+\S+\s+\d+\s+\S+\s+\S+\s+\.(\/\S*?)\/?(?: -> (\S+))?$/.exec(line);
    if (m) entries.set(m[2], { mode: m[1], link: m[3] });
  }
  return entries;
}

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, body: Buffer.concat(chunks).toString('utf8') }));
    }).on('error', reject);
  });
}

before(() => {
  if (skip) return;
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'zebdeb-'));
  const since = Date.now();
  run('cpack', ['-G', 'DEB', '-B', path.join(work, 'packages'), '--config', path.join(BUILD_DIR, 'CPackConfig.cmake')]);
  for (const name of fs.readdirSync(path.join(work, 'packages'))) {
    if (name.endsWith('.deb')) debs[name] = path.join(work, 'packages', name);
  }
  const sizes = Object.entries(debs).map(([n, f]) => `${n} ${(fs.statSync(f).size / 1048576).toFixed(1)} MiB`);
  console.log(`cpack: ${((Date.now() - since) / 1000).toFixed(1)} s; ${sizes.join(', ')}`);
});

after(async () => {
  await stopProgram(server);
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

const serverDeb = () => debs[`zebserver_${ZEB_VERSION}_amd64.deb`];
const devDeb = () => debs[`libzeb-dev_${ZEB_VERSION}_amd64.deb`];

test('the two packages, named as Debian names them', { skip }, () => {
  assert.deepEqual(Object.keys(debs).sort(), [`libzeb-dev_${ZEB_VERSION}_amd64.deb`, `zebserver_${ZEB_VERSION}_amd64.deb`]);
});

test('zebserver: the server, its browser files, settings, unit and maintainer scripts', { skip }, () => {
  const fields = controlFields(serverDeb());
  assert.equal(fields.Package, 'zebserver');
  assert.equal(fields.Version, ZEB_VERSION);
  assert.equal(fields.Architecture, 'amd64');
  // The shared libraries the program links, found by dpkg-shlibdeps, and what the scripts call.
  for (const dependency of ['libc6', 'libstdc++6', 'libssl3', 'zlib1g', 'libsqlite3-0', 'adduser', 'init-system-helpers'])
    assert.match(fields.Depends, new RegExp(`(^|, )${dependency.replace('+', '\\+')}( |,|$)`), `Depends: ${fields.Depends}`);

  const files = contents(serverDeb());
  const expected = {
    '/usr/lib/zebserver/zebserver': /^-rwxr-xr-x$/,
    [`/usr/share/zebserver/ext-${EXT_VERSION}/build/ext-all.js`]: /^-rw-r--r--$/,
    [`/usr/share/zebserver/${ZEB_FOLDER}/fonts/LiberationSans-Regular.ttf`]: /^-rw-r--r--$/,
    '/etc/zebserver/zebserver.zfm': /^-rw-r--r--$/,
    '/usr/lib/systemd/system/zebserver.service': /^-rw-r--r--$/,
  };
  for (const [file, mode] of Object.entries(expected)) {
    assert.ok(files.has(file), `zebserver has ${file}`);
    assert.match(files.get(file).mode, mode, file);
  }
  assert.equal(files.get('/usr/lib/zebserver/log').link, '../../../var/log/zebserver');
  assert.equal(files.get('/usr/lib/zebserver/records').link, '../../../var/lib/zebserver/records');
  // The SDK is the other package's.
  assert.ok(![...files.keys()].some((f) => f.startsWith('/usr/include') || f.endsWith('.a')), 'no SDK files');
  assert.ok(![...files.keys()].some((f) => f.includes('/.complete')), 'no build markers');

  const control = path.join(work, 'control');
  run('dpkg-deb', ['-e', serverDeb(), control]);
  assert.equal(fs.readFileSync(path.join(control, 'conffiles'), 'utf8').trim(), '/etc/zebserver/zebserver.zfm');
  for (const script of ['postinst', 'prerm', 'postrm']) {
    assert.equal(fs.statSync(path.join(control, script)).mode & 0o777, 0o755, script);
    run('sh', ['-n', path.join(control, script)]);
  }
  const postinst = fs.readFileSync(path.join(control, 'postinst'), 'utf8');
  assert.match(postinst, /adduser --system --group[\s\S]*? zebserver\n/);
  assert.match(postinst, /deb-systemd-helper enable zebserver\.service/);
  assert.doesNotMatch(postinst, /deb-systemd-invoke (start|restart)/, 'installing does not start the service');
});

test('libzeb-dev: libraries, headers, the CMake package and the starter', { skip }, () => {
  const fields = controlFields(devDeb());
  assert.equal(fields.Package, 'libzeb-dev');
  assert.match(fields.Depends, new RegExp(`zebserver \\(= ${ZEB_VERSION.replaceAll('.', '\\.')}\\)`));
  for (const dependency of ['cmake', 'libssl-dev', 'libicu-dev']) assert.match(fields.Depends, new RegExp(dependency));
  const files = contents(devDeb());
  for (const file of ['/usr/lib/libzeb_server.a', '/usr/lib/libzeb_controls.a', '/usr/lib/cmake/Zeb/ZebConfig.cmake',
    '/usr/lib/cmake/Zeb/ZebTargets.cmake', '/usr/lib/cmake/Zeb/ZebDescriptions.cmake', '/usr/include/zeb/forms/zeb_form.h',
    '/usr/include/zeb/zeb_sdk.h', '/usr/bin/zeb-new-app', '/usr/share/zeb/starter/MainForm.zfm.in'])
    assert.ok(files.has(file), `libzeb-dev has ${file}`);
  assert.ok(![...files.keys()].some((f) => f.startsWith('/usr/share/zebserver') || f.startsWith('/etc')),
    'the browser files and settings are the server package\'s');
});

// dpkg needs root to unpack into another root (file owners).
test('unpacked into a scratch root, the server serves the template form in the package\'s layout',
  { skip: skip || (!isRoot && 'not root: dpkg --root needs it (skipped)') }, async (t) => {
    const root = path.join(work, 'root');
    for (const dir of ['var/lib/dpkg/updates', 'var/lib/dpkg/info']) fs.mkdirSync(path.join(root, dir), { recursive: true });
    fs.writeFileSync(path.join(root, 'var/lib/dpkg/status'), '');
    // Unpacking runs no maintainer script (the packages have no preinst);
    // the dependencies are those of the machine, not of the scratch root.
    run('dpkg', ['--root', root, '--force-depends', '--force-script-chrootless', '--force-unsafe-io', '--unpack',
      serverDeb(), devDeb()]);
    const status = run('dpkg-query', ['--admindir', path.join(root, 'var/lib/dpkg'), '-W', '-f', '${Package} ${Status}\n']);
    assert.match(status, /^zebserver install ok unpacked$/m);
    assert.match(status, /^libzeb-dev install ok unpacked$/m);
    const conffiles = run('dpkg-query', ['--admindir', path.join(root, 'var/lib/dpkg'), '-W', '-f', '${Conffiles}', 'zebserver']);
    // Registered as a conffile (its checksum is recorded when configured).
    assert.match(conffiles, /^ \/etc\/zebserver\/zebserver\.zfm (newconffile|[0-9a-f]{32})$/m);
    t.diagnostic(`installed size: ${run('du', ['-sh', path.join(root, 'usr')]).split('\t')[0]} below /usr`);

    // The server as the unit starts it, with every folder of its settings
    // file taken inside the scratch root; the folders systemd would make.
    const unit = fs.readFileSync(path.join(root, 'usr/lib/systemd/system/zebserver.service'), 'utf8');
    const execStart = /^ExecStart=(\S+) \/config=(\S+)$/m.exec(unit);
    assert.ok(execStart, unit);
    assert.equal(execStart[1], '/usr/lib/zebserver/zebserver');
    assert.equal(execStart[2], '/etc/zebserver/zebserver.zfm');
    for (const dir of ['var/log/zebserver', 'var/lib/zebserver/records', 'var/cache/zebserver'])
      fs.mkdirSync(path.join(root, dir), { recursive: true });
    // Unpacked but not configured, dpkg keeps a conffile under its ".dpkg-new" name.
    const settings = fs.readFileSync(path.join(root, execStart[2] + '.dpkg-new'), 'utf8');
    for (const folder of ['/var/lib/zebserver/', '/var/cache/zebserver/', `/usr/share/zebserver/ext-${EXT_VERSION}/`,
      `/usr/share/zebserver/${ZEB_FOLDER}/`])
      assert.ok(settings.includes(`'${folder}'`), `the settings name ${folder}:\n${settings}`);
    const scratchSettings = path.join(work, 'scratch.zfm');
    fs.writeFileSync(scratchSettings, settings.replace(/'\/(var|usr)\//g, `'${root}/$1/`));
    const port = await freePort();
    server = await startProgram(path.join(root, execStart[1]), [`/config=${scratchSettings}`, `/port=${port}`],
      path.join(root, 'var/lib/zebserver'), port);
    const home = await get(`http://127.0.0.1:${port}/`);
    assert.equal(home.status, 200);
    assert.match(home.body, /MainForm/);
    const ext = await get(`http://127.0.0.1:${port}/ext-${EXT_VERSION}/build/ext-all.js`);
    assert.equal(ext.status, 200, 'Ext JS from /usr/share/zebserver');
    const client = await get(`http://127.0.0.1:${port}/zeb-${ZEB_VERSION}/ext-zebgui-min.js`);
    assert.equal(client.status, 200, 'the framework\'s client script from /usr/share/zebserver');
    // The log went through the server folder's link into /var/log/zebserver.
    assert.ok(fs.readdirSync(path.join(root, 'var/log/zebserver/zebserver')).some((f) => f.endsWith('.log')));
    assert.ok(fs.existsSync(path.join(root, 'var/cache/zebserver/cache')), 'the cache in /var/cache/zebserver');
    // Nothing else is written below /usr (the unit makes it read-only: ProtectSystem=strict).
    assert.deepEqual(fs.readdirSync(path.join(root, 'usr/lib/zebserver')).sort(), ['log', 'records', 'zebserver']);
  });

test('the unit passes systemd-analyze verify', {
  skip: skip || (!have('systemd-analyze') && 'no systemd-analyze on this machine (skipped)') ||
    (!isRoot && 'not root: needs the scratch root (skipped)'),
}, () => {
  // The unit as installed, its program taken from the scratch root (verify
  // checks that the program exists); any complaint fails it.
  const root = path.join(work, 'root');
  const unit = fs.readFileSync(path.join(root, 'usr/lib/systemd/system/zebserver.service'), 'utf8');
  fs.writeFileSync(path.join(work, 'zebserver.service'), unit.replace(/^ExecStart=\//m, `ExecStart=${root}/`));
  const result = spawnSync('systemd-analyze', ['verify', path.join(work, 'zebserver.service')], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stdout + result.stderr);
  assert.equal((result.stdout + result.stderr).trim(), '');
});
