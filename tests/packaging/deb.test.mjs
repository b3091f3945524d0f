// The Debian packages cpack makes: their files, dependencies and maintainer
// scripts (dpkg-deb -c / -I), the sandbox of the units (systemd-analyze
// security), then, where the machine allows, the packages unpacked into a
// scratch root (dpkg --root) with the server started from there in the
// package's layout, also under the units' sandbox as far as it can be had
// without systemd, and the units checked by systemd-analyze verify.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { freePort, EXT_VERSION, ZEB_FOLDER, ZEB_VERSION, SOURCE_DIR } from '../browser/zeb_browser_support.mjs';
import { BUILD_DIR, run, startProgram, stopProgram, startSandboxed, sandboxMissing, serviceSettings, writableFolders,
  waitForPort, waitForOutput, SANDBOX_UID } from './packaging_support.mjs';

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

// path -> { mode, owner, link } of dpkg-deb -c.
function contents(deb) {
  const entries = new Map();
  for (const line of run('dpkg-deb', ['-c', deb]).trim().split('\n')) {
    const m = /^(\S+)\s+(\S+)\s+\d+\s+\S+\s+\S+\s+\.(\/\S*?)\/?(?: -> (\S+))?$/.exec(line);
    if (m) entries.set(m[3], { mode: m[1], owner: m[2], link: m[4] });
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

const UNIT_FOLDER = '/usr/lib/systemd/system';
// The drop-in for a port below 1024, as an operator adds it.
const LOW_PORT = fs.readFileSync(path.join(SOURCE_DIR, 'deploy', 'systemd', 'low-port.conf'), 'utf8');

// The text of a unit of the server package (taken out of it once).
function unitText(name) {
  const units = path.join(work, 'units');
  if (!fs.existsSync(units)) {
    fs.mkdirSync(units);
    run('sh', ['-c', 'dpkg-deb --fsys-tarfile "$0" | tar -x -C "$1" ".$2"', serverDeb(), units, UNIT_FOLDER]);
  }
  return fs.readFileSync(path.join(units, UNIT_FOLDER, name), 'utf8');
}

// The package's settings file (in the scratch root, unpacked but not
// configured) with every folder it names taken inside the scratch root.
function scratchSettingsFile(root) {
  const file = path.join(work, 'scratch.zfm');
  if (!fs.existsSync(file)) {
    const settings = fs.readFileSync(path.join(root, 'etc/zebserver/zebserver.zfm.dpkg-new'), 'utf8');
    fs.writeFileSync(file, settings.replace(/'\/(var|usr)\//g, `'${root}/$1/`));
  }
  return file;
}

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
    '/usr/lib/systemd/system/zebserver@.service': /^-rw-r--r--$/,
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

// systemd-analyze's exposure score of a unit file (0 safest, 10 most
// exposed) and the settings it counts against it.
function exposure(file) {
  const result = spawnSync('systemd-analyze', ['security', '--offline=yes', file], { encoding: 'utf8' });
  const overall = /Overall exposure level for \S+: (\d+\.\d+)/.exec(result.stdout);
  assert.ok(overall, result.stdout + result.stderr);
  return { score: Number(overall[1]), exposed: result.stdout.split('\n').filter((l) => l.startsWith('\u2717')).join('\n') };
}

test('both units are sandboxed: systemd-analyze security rates them 3.0 or better, also with the low-port drop-in', {
  skip: skip || (!have('systemd-analyze') && 'no systemd-analyze on this machine (skipped)'),
}, (t) => {
  const cases = [
    ['zebserver.service', ''],
    ['zebserver@.service', ''],
    ['zebserver.service', LOW_PORT],
    ['zebserver@.service', LOW_PORT],
  ];
  for (const [name, dropIn] of cases) {
    const folder = path.join(work, dropIn ? 'low-port' : 'plain');
    fs.mkdirSync(folder, { recursive: true });
    const file = path.join(folder, name);
    const text = unitText(name) + dropIn;
    fs.writeFileSync(file, text);
    const { score, exposed } = exposure(file);
    t.diagnostic(`${name}${dropIn ? ' with low-port.conf' : ''}: ${score}`);
    assert.ok(score <= 3.0, `${name}${dropIn ? ' with low-port.conf' : ''} rates ${score}:\n${exposed}`);

    // No capability at all, unless the drop-in gives the one that binds a
    // port below 1024 (outside a user namespace of the service's own, where
    // it would not reach the host's ports).
    const settings = serviceSettings(text);
    const wanted = dropIn ? ['CAP_NET_BIND_SERVICE'] : [];
    assert.deepEqual(settings.get('CapabilityBoundingSet'), wanted, name);
    assert.deepEqual(settings.get('AmbientCapabilities'), wanted, name);
    assert.equal(settings.get('PrivateUsers').at(-1), dropIn ? 'false' : 'true', name);
  }
});

test('every unit runs the package\'s program, root\'s and outside every folder the service may write', { skip }, () => {
  const files = contents(serverDeb());
  for (const name of ['zebserver.service', 'zebserver@.service']) {
    assert.ok(files.has(`${UNIT_FOLDER}/${name}`), `the package has ${name}`);
    const settings = serviceSettings(unitText(name));
    const program = settings.get('ExecStart').at(-1).split(/\s+/)[0];
    assert.equal(files.get(program)?.owner, 'root/root', `${name} runs ${program}, a file of the package`);
    assert.match(files.get(program).mode, /^-rwxr-xr-x$/, program);
    for (let folder = path.dirname(program); folder !== '/'; folder = path.dirname(folder)) {
      if (!files.has(folder)) continue;  // a system folder the package does not own
      assert.equal(files.get(folder).owner, 'root/root', folder);
      assert.match(files.get(folder).mode, /^drwxr-xr-x$/, folder);
    }
    assert.equal(settings.get('ProtectSystem').at(-1), 'strict', name);
    const writable = writableFolders(settings);
    assert.ok(writable.length > 0, name);
    for (const folder of writable)
      assert.ok(!program.startsWith(folder + '/'), `${name}: the service may write ${folder}, which holds ${program}`);
    assert.ok(writable.includes(settings.get('WorkingDirectory').at(-1)), `${name}: its working folder is one of its own`);
  }
  // A cluster's process: the package's settings, its port and tag.
  const cluster = serviceSettings(unitText('zebserver@.service'));
  assert.match(cluster.get('ExecStart').at(-1),
    /^\/usr\/lib\/zebserver\/zebserver \/config=\/etc\/zebserver\/zebserver\.zfm \/port=\$\{PORT\} \/tag=%i /);
  assert.deepEqual(cluster.get('EnvironmentFile'), ['/etc/zebserver/%i.conf']);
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
    const scratchSettings = scratchSettingsFile(root);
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

// A port below 1024 that nothing listens on, or 0.
async function freeLowPort() {
  for (let port = 1023; port >= 900; port--) {
    const free = await new Promise((resolve) => {
      const probe = net.createServer();
      probe.once('error', () => resolve(false));
      probe.listen(port, '0.0.0.0', () => probe.close(() => resolve(true)));
    });
    if (free) return port;
  }
  return 0;
}

const sandboxSkip = () => skip || (!isRoot && 'not root: needs the scratch root (skipped)') ||
  (sandboxMissing() ? `${sandboxMissing()} (skipped)` : false);

// The scratch root's paths for the unit's absolute ones; the settings file is
// the copy that names the scratch root's folders.
function placeInScratchRoot(root) {
  return (file) => (file === '/etc/zebserver/zebserver.zfm' ? scratchSettingsFile(root) : path.join(root, file));
}

test('under the units\' sandbox (as far as it can be had without systemd) the server serves and writes only its folders',
  { skip: sandboxSkip() }, async (t) => {
    const root = path.join(work, 'root');
    // The server of the test before wrote the same log, as root.
    await stopProgram(server);
    fs.rmSync(path.join(root, 'var/log/zebserver/zebserver'), { recursive: true, force: true });
    // The unprivileged user reaches the scratch root.
    fs.chmodSync(work, 0o755);
    const place = placeInScratchRoot(root);
    const cases = [
      // The package's service, on a free port instead of 8077.
      { name: 'zebserver.service', log: 'zebserver', cache: 'zebserver',
        options: (port) => ({ extra: [`/port=${port}`] }) },
      // A cluster's process A: its port from /etc/zebserver/A.conf.
      { name: 'zebserver@.service', log: 'zebserver-A', cache: 'zebserver-A',
        options: (port) => ({ instance: 'A', environment: { PORT: String(port) } }) },
    ];
    const before = path.join(work, 'before-sandbox');
    fs.writeFileSync(before, '');
    for (const c of cases) {
      const port = await freePort();
      const child = await waitForPort(startSandboxed(unitText(c.name), { place, ...c.options(port) }), port);
      try {
        const home = await get(`http://127.0.0.1:${port}/`);
        assert.equal(home.status, 200, c.name);
        assert.match(home.body, /MainForm/, c.name);
        const ext = await get(`http://127.0.0.1:${port}/ext-${EXT_VERSION}/build/ext-all.js`);
        assert.equal(ext.status, 200, c.name);
      } finally {
        await stopProgram(child);
      }
      assert.equal(child.exitCode, 0, `${c.name} stopped in order:\n${child.output()}`);
      // Its log, owned by the service's user and closed in order; UMask=0027
      // keeps it from other users.
      const logs = path.join(root, 'var/log/zebserver', c.log);
      const log = fs.readdirSync(logs).filter((f) => f.endsWith('.log')).map((f) => path.join(logs, f)).at(-1);
      const stat = fs.statSync(log);
      assert.equal(stat.uid, SANDBOX_UID, log);
      assert.equal(stat.mode & 0o777, 0o640, `${log}: mode ${(stat.mode & 0o777).toString(8)}`);
      assert.match(fs.readFileSync(log, 'utf8'), /Exit Code: 0\s*$/, log);
      assert.ok(fs.existsSync(path.join(root, 'var/cache/zebserver/cache', c.cache)), `${c.name}: its cache folder`);
    }
    // Nothing below /usr or /etc changed meanwhile.
    assert.equal(run('find', [path.join(root, 'usr'), path.join(root, 'etc'), '-newer', before]), '');
    t.diagnostic('emulated: unprivileged user owning only the writable folders, NoNewPrivileges, capabilities, ' +
      'UMask, read-only file system; not emulated: system call filter, private /tmp, /dev and user namespace');
  });

test('a port below 1024 is bound only with the low-port drop-in\'s capability (sandbox emulated)',
  { skip: sandboxSkip() }, async () => {
    const root = path.join(work, 'root');
    const place = placeInScratchRoot(root);
    const low = await freeLowPort();
    assert.ok(low > 0, 'a free port below 1024');
    const unit = unitText('zebserver.service');

    const refused = startSandboxed(unit, { place, extra: [`/port=${low}`] });
    try {
      await waitForOutput(refused, new RegExp(`Cannot bind HTTP listener to [^\\n]*:${low}: Permission denied`));
    } finally {
      await stopProgram(refused);
    }

    const child = await waitForPort(startSandboxed(unit + LOW_PORT, { place, extra: [`/port=${low}`] }), low);
    try {
      const home = await get(`http://127.0.0.1:${low}/`);
      assert.equal(home.status, 200);
    } finally {
      await stopProgram(child);
    }
  });

test('the units pass systemd-analyze verify', {
  skip: skip || (!have('systemd-analyze') && 'no systemd-analyze on this machine (skipped)') ||
    (!isRoot && 'not root: needs the scratch root (skipped)'),
}, () => {
  // The units as installed, their program taken from the scratch root
  // (verify checks that the program exists); any complaint fails them.
  const root = path.join(work, 'root');
  for (const name of ['zebserver.service', 'zebserver@.service']) {
    const unit = fs.readFileSync(path.join(root, UNIT_FOLDER, name), 'utf8');
    fs.writeFileSync(path.join(work, name), unit.replace(/^ExecStart=\//m, `ExecStart=${root}/`));
    const result = spawnSync('systemd-analyze', ['verify', path.join(work, name)], { encoding: 'utf8' });
    assert.equal(result.status, 0, name + ': ' + result.stdout + result.stderr);
    assert.equal((result.stdout + result.stderr).trim(), '', name);
  }
});
