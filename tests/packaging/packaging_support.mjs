// Shared pieces of the packaging tests: the build folder they install and
// package from, commands whose failure shows their output, a program
// started on a port and stopped in order, and a systemd unit's program run
// under its sandbox as far as that can be done without systemd.
import fs from 'node:fs';
import path from 'node:path';
import { spawn, spawnSync, execFileSync } from 'node:child_process';
import { canConnect, SOURCE_DIR } from '../browser/zeb_browser_support.mjs';

export const BUILD_DIR = process.env.ZEB_BUILD_DIR || path.join(SOURCE_DIR, 'build');

// Runs a command and returns its output; a failure throws with its output.
export function run(program, args, options = {}) {
  try {
    return execFileSync(program, args,
      { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 64 << 20, ...options });
  } catch (e) {
    throw new Error(`${program} ${args.join(' ')} failed:\n${e.stdout}\n${e.stderr}`);
  }
}

// Starts Program in Folder and resolves with the child once it accepts
// connections on Port (30 s at most). The child's output so far is
// child.output().
export async function startProgram(program, args, folder, port) {
  return waitForPort(spawnWithOutput(program, args, folder), port);
}

// Resolves with the child once it accepts connections on Port (30 s at
// most); kills it when it does not.
export async function waitForPort(child, port) {
  const until = Date.now() + 30000;
  while (!(await canConnect(port))) {
    if (Date.now() > until || child.exitCode !== null) {
      child.kill('SIGKILL');
      throw new Error(`${path.basename(child.spawnfile)} did not start:\n${child.output()}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return child;
}

function spawnWithOutput(program, args, folder) {
  const child = spawn(program, args, { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (d) => { log += d; });
  child.stderr.on('data', (d) => { log += d; });
  child.output = () => log;
  return child;
}

// Resolves once the child's output matches Pattern (30 s at most).
export async function waitForOutput(child, pattern) {
  const until = Date.now() + 30000;
  while (!pattern.test(child.output())) {
    if (Date.now() > until || child.exitCode !== null)
      throw new Error(`no ${pattern} in the output:\n${child.output()}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The [Service] settings of a unit file (drop-ins appended to it count as
// systemd counts them): name -> values in order, an empty assignment
// clearing the earlier ones.
export function serviceSettings(text) {
  const settings = new Map();
  let section = '';
  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#') || line.startsWith(';')) continue;
    const header = /^\[(.+)\]$/.exec(line);
    if (header) { section = header[1]; continue; }
    const m = /^([A-Za-z]+)=(.*)$/.exec(line);
    if (section !== 'Service' || !m) continue;
    if (m[2] === '') settings.set(m[1], []);
    else settings.set(m[1], [...(settings.get(m[1]) ?? []), m[2]]);
  }
  return settings;
}

// What the sandbox lets the service write: the folders systemd makes for it
// (owned by its user) and ReadWritePaths.
export function writableFolders(settings) {
  const words = (name) => (settings.get(name) ?? []).flatMap((v) => v.split(/\s+/));
  return [
    ...words('LogsDirectory').map((d) => `/var/log/${d}`),
    ...words('StateDirectory').map((d) => `/var/lib/${d}`),
    ...words('CacheDirectory').map((d) => `/var/cache/${d}`),
    ...words('RuntimeDirectory').map((d) => `/run/${d}`),
    ...words('ReadWritePaths').map((d) => d.replace(/^-/, '')),
  ];
}

// Mounts as the sandbox sees them (a mount namespace of the child's own):
// every file system read-only but the kernel's (/proc, /sys, /dev), then the
// writable folders read-write again; then the folder and umask of the unit.
// Arguments: FOLDER UMASK WRITABLE... -- PROGRAM ARGS...
const SANDBOX_MOUNTS = `set -e
folder=$1 mask=$2; shift 2
while read -r _ _ _ _ point _; do
  case $point in /proc|/proc/*|/sys|/sys/*|/dev|/dev/*) continue ;; esac
  mount -o remount,bind,ro "$point" 2>/dev/null || [ "$point" != / ] || { echo "sandbox: / stays writable" >&2; exit 111; }
done < /proc/self/mountinfo
while [ "$1" != -- ]; do mount --bind "$1" "$1"; mount -o remount,bind,rw "$1"; shift; done
shift
cd "$folder"
umask "$mask"
exec "$@"`;

// The user the sandboxed program runs as: the unit's user does not exist
// here, nobody stands in for it.
export const SANDBOX_UID = 65534;

// Why this machine cannot run startSandboxed, or '': it needs root, unshare
// and setpriv, and a mount namespace whose root can be made read-only.
export function sandboxMissing() {
  if (process.getuid?.() !== 0) return 'not root: the sandbox needs a mount namespace and a change of user';
  for (const tool of ['unshare', 'setpriv'])
    if (spawnSync('sh', ['-c', `command -v ${tool}`]).status !== 0) return `no ${tool} on this machine`;
  const probe = spawnSync('unshare', ['--mount', '--propagation', 'private', 'mount', '-o', 'remount,bind,ro', '/']);
  if (probe.status !== 0) return 'no mount namespace of its own here';
  return '';
}

// Starts the program of a unit's ExecStart under what can be had of its
// sandbox without systemd: its absolute paths taken through Place (a
// scratch root), as an unprivileged user (SANDBOX_UID) owning the writable
// folders, with the unit's NoNewPrivileges, capabilities (bounding, ambient),
// UMask and WorkingDirectory, and the file system read-only except those
// folders (ProtectSystem=strict). Not had here: the system call filter, the
// private /tmp, /dev and user namespace, and the kernel protections; the
// read-only /tmp is stricter than the private one. %i is Instance,
// ${NAME} comes from Environment; Extra is added to the arguments.
export function startSandboxed(unitText, { place, instance = '', environment = {}, extra = [] }) {
  const settings = serviceSettings(unitText);
  const one = (name) => settings.get(name)?.at(-1) ?? '';
  if (one('ProtectSystem') !== 'strict') throw new Error('the unit does not make the file system read-only');
  const expand = (text) => text.replaceAll('%i', instance)
    .replace(/\$\{([A-Za-z_]+)\}/g, (_, name) => environment[name] ?? '');
  const [program, ...args] = expand(one('ExecStart')).split(/\s+/);
  // A path argument is the value of a /name=value switch.
  const placedArgs = args.map((a) => a.replace(/^(\/[a-z]+=)(\/.*)$/, (_, key, p) => key + place(p)));

  const writable = writableFolders(settings).map((d) => place(expand(d)));
  for (const folder of writable) {
    fs.mkdirSync(folder, { recursive: true });
    run('chown', ['-R', `${SANDBOX_UID}:${SANDBOX_UID}`, folder]);
  }
  const capabilities = (name) => (settings.get(name) ?? []).join(' ').split(/\s+/).filter(Boolean)
    .map((c) => `+${c.replace(/^CAP_/, '').toLowerCase()}`);
  const setpriv = ['--reuid', String(SANDBOX_UID), '--regid', String(SANDBOX_UID), '--clear-groups',
    `--bounding-set=${['-all', ...capabilities('CapabilityBoundingSet')].join(',')}`,
    `--inh-caps=${['-all', ...capabilities('AmbientCapabilities')].join(',')}`,
    `--ambient-caps=${['-all', ...capabilities('AmbientCapabilities')].join(',')}`];
  if (one('NoNewPrivileges') === 'true') setpriv.push('--no-new-privs');
  return spawnWithOutput('unshare', ['--mount', '--propagation', 'private', 'sh', '-c', SANDBOX_MOUNTS, 'sandbox',
    place(expand(one('WorkingDirectory'))), one('UMask') || '0022', ...writable, '--',
    'setpriv', ...setpriv, '--', place(program), ...placedArgs, ...extra], '/');
}

// SIGTERM (the server's orderly shutdown), SIGKILL after 10 s.
export async function stopProgram(child) {
  if (!child || child.exitCode !== null) return;
  const exited = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  await Promise.race([exited, new Promise((r) => setTimeout(r, 10000))]);
  if (child.exitCode === null) child.kill('SIGKILL');
}
