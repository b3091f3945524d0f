// Runs a finished JavaScript reply against a tiny stand-in for the client
// library and the framework's client calls, then prints what happened, one
// JSON object per line. Usage: node client_stub.js reply.js
'use strict';
const fs = require('fs');
const vm = require('vm');

const code = fs.readFileSync(process.argv[2], 'utf8');
const hex = (s) => Buffer.from(String(s), 'utf8').toString('hex');
const out = [];
const report = (o) => out.push(JSON.stringify(o));

// Syntax first: a reply that does not parse is rejected by the browser as a whole.
try {
  new vm.Script(code, { filename: 'reply.js' });
} catch (e) {
  console.log(JSON.stringify({ syntaxError: String(e.message) }));
  process.exit(0);
}

const handlers = [];
function makeClass(name) {
  return function (cfg) {
    this.className = name;
    this.cfg = cfg || {};
    this.items = (this.cfg.items || []).slice();
    this.add = (child) => { this.items.push(child); return child; };
    this.insert = (index, child) => { this.items.splice(index, 0, child); return child; };
    this.on = (event, fn) => { handlers.push({ owner: this, event, fn }); };
    this.setTitle = (t) => { this.cfg.title = t; };
    this.getWidth = () => 640;
  };
}

const sandbox = {
  Ext: {
    panel: { Panel: makeClass('Ext.panel.Panel') },
    button: { Button: makeClass('Ext.button.Button') },
    getBody: () => ({ getWidth: () => 1024, id: 'body' }),
    Msg: { show: (o) => report({ msg: hex(o.msg), title: o.title }), ERROR: 'e', OK: 'ok' },
    xR: (params, obj, event, async) => report({ xR: params, obj: obj && obj.nm, event, async }),
    xReq: (url, params, obj, event, async) => report({ xReq: url, params, obj: obj && obj.nm, event, async }),
    Ajax: { request: (o) => report({ ajax: o.url }) },
  },
  zebDelete: (o) => report({ deleted: o && o.nm }),
  alert: (text) => report({ alert: hex(text) }),
  _pd_: (digits) => 'date:' + digits,
  _S_ID: 'SID',
  AjaxSuccess: () => {},
  AjaxFailure: () => {},
};
sandbox.window = sandbox;
vm.createContext(sandbox);
try {
  vm.runInContext(code, sandbox, { filename: 'reply.js' });
} catch (e) {
  console.log(JSON.stringify({ runtimeError: String(e.message) }));
  process.exit(0);
}

// Describe every named twin, then fire the listeners as the browser would.
const describe = (o) => {
  if (!o || typeof o !== 'object') return o;
  const d = { nm: o.nm, className: o.className };
  if (o.cfg) {
    d.title = o.cfg.title === undefined ? undefined : hex(o.cfg.title);
    d.width = o.cfg.width;
    d.renderTo = o.cfg.renderTo && o.cfg.renderTo.nm;
    if (Object.prototype.toString.call(o.cfg.mask) === '[object RegExp]') d.mask = o.cfg.mask.source;
    d.when = o.cfg.when;
  }
  d.items = (o.items || []).map((i) => (i && i.nm) || (i && i.cfg && i.cfg.xtype) || (i && i.xtype) || typeof i);
  return d;
};
for (const key of Object.keys(sandbox).filter((k) => /^O[0-9A-F]+$/.test(k)).sort()) {
  const v = sandbox[key];
  if (v && typeof v === 'object' && !Array.isArray(v)) report({ object: key, ...describe(v) });
  if (Array.isArray(v)) report({ array: key, items: v.map((i) => (i && i.nm) || typeof i) });
}
for (const h of handlers) {
  report({ listener: h.event, on: h.owner.nm });
  h.fn('arg0', 'arg1');
}
console.log(out.join('\n'));
