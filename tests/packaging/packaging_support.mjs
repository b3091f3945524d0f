// Shared pieces of the packaging tests: the build folder they install and
// package from, commands whose failure shows their output, and a program
// started on a port and stopped in order.
import path from 'node:path';
import { spawn, execFileSync } from 'node:child_process';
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
// connections on Port (30 s at most).
export async function startProgram(program, args, folder, port) {
  const child = spawn(program, args, { cwd: folder, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stdout.on('data', (d) => { log += d; });
  child.stderr.on('data', (d) => { log += d; });
  const until = Date.now() + 30000;
  while (!(await canConnect(port))) {
    if (Date.now() > until || child.exitCode !== null) {
      child.kill('SIGKILL');
      throw new Error(`${path.basename(program)} did not start:\n${log}`);
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  return child;
}

// SIGTERM (the server's orderly shutdown), SIGKILL after 10 s.
export async function stopProgram(child) {
  if (!child || child.exitCode !== null) return;
  const exited = new Promise((r) => child.once('exit', r));
  child.kill('SIGTERM');
  await Promise.race([exited, new Promise((r) => setTimeout(r, 10000))]);
  if (child.exitCode === null) child.kill('SIGKILL');
}
