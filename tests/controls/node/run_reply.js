// Runs a finished reply against a stand-in for Ext JS and the framework's
// client calls that accepts any class, method and global the reply names,
// and prints what the reply did, one line each, with every value as the
// browser sees it (JSON):
//   O5 new Ext.form.Label              a twin was created
//   O5.text="Name & address"           ... with this config option
//   O5.setText("x",false)              a method call on a twin
//   O5.sizeLocked=true                 an assignment to a twin
//   _ssz_(O5,80,20)                    a global call
// A reply that does not parse or throws prints "ERROR <message>".
// Usage: node run_reply.js reply.js
'use strict';
const fs = require('fs');
const vm = require('vm');

const code = fs.readFileSync(process.argv[2], 'utf8');
const out = [];
const NAME = Symbol('name');
const PATH = Symbol('path');

// Values as text: twins by name, other stand-ins by the expression that made
// them, functions and regular expressions by kind.
function show(v) {
  if (v && (typeof v === 'object' || typeof v === 'function') && (v[NAME] || v[PATH])) return v[NAME] || v[PATH];
  if (typeof v === 'function') return 'function';
  if (v instanceof RegExp) return '/' + v.source + '/';
  if (v === undefined) return 'undefined';
  if (Array.isArray(v)) return '[' + v.map(show).join(',') + ']';
  if (v && typeof v === 'object')
    return '{' + Object.keys(v).map((k) => JSON.stringify(k) + ':' + show(v[k])).join(',') + '}';
  return JSON.stringify(v);
}

// Anything: callable, constructible, with any member; made by the expression path.
function anything(path, raw) {
  const fn = raw || function () {};
  fn[PATH] = path;
  return new Proxy(fn, {
    get(target, prop) {
      if (prop === NAME || prop === PATH) return target[prop];
      if (typeof prop === 'symbol') return undefined;
      if (Object.prototype.hasOwnProperty.call(target, prop) && prop !== 'name' && prop !== 'length')
        return target[prop];
      const child = anything((target[NAME] || path) + '.' + prop);
      target[prop] = child;
      return child;
    },
    set(target, prop, value) {
      target[prop] = value;
      if (prop === 'nm') {
        target[NAME] = value;
        if (target.__id) out.push('RENAME ' + target.__id + ' ' + value);
      } else {
        out.push((target[NAME] || path) + '.' + String(prop) + '=' + show(value));
      }
      return true;
    },
    apply(target, self, args) {
      const owner = self && (self[NAME] || self[PATH]);
      const method = path.slice(path.lastIndexOf('.') + 1);
      const call = (owner ? owner + '.' + method : path) + '(' + args.map(show).join(',') + ')';
      out.push(call);
      return anything(call);
    },
    construct(target, args) {
      const cfg = args[0] || {};
      const id = 'N' + out.length;
      out.push(id + ' new ' + path);
      for (const k of Object.keys(cfg)) out.push(id + '.' + k + '=' + show(cfg[k]));
      const raw = function () {};
      raw.cfg = cfg;
      raw.__id = id;
      return anything(id, raw);
    },
  });
}

const sandbox = new Proxy({}, {
  has: () => true,
  get(target, prop) {
    if (prop in target) return target[prop];
    if (typeof prop === 'symbol') return undefined;
    if (prop === 'undefined') return undefined;
    target[prop] = anything(prop);
    return target[prop];
  },
  set(target, prop, value) {
    target[prop] = value;
    return true;
  },
});
const context = vm.createContext(sandbox);
try {
  vm.runInContext(code, context, { filename: 'reply.js' });
} catch (e) {
  console.log('ERROR ' + e.message);
}
// Creation lines name the twin by its JS name, once the reply gave it one.
const names = {};
for (const line of out) {
  const m = /^RENAME (N\d+) (.*)$/.exec(line);
  if (m) names[m[1]] = m[2];
}
for (const line of out) {
  if (line.startsWith('RENAME ')) continue;
  console.log(line.replace(/^N\d+/, (id) => names[id] || id));
}
