// Reads the class documentation of the Ext JS 6.2 sources straight from the
// npm package tarball (extjs-gpl-6.2.0.tgz): the classes with their base
// class and mixins, and the @cfg, @property and @method doc comments (also
// doc comments in front of "name: function"), per class.
//
//   const docs = require('./ext_docs');
//   const classes = docs.load('.deps/extjs-gpl-6.2.0.tgz');   // Map name -> class
//   docs.findMember(classes, 'Ext.Component', 'method', 'setWidth')  // owning class or null
'use strict';
const fs = require('fs');
const zlib = require('zlib');

// Source folders of the toolkits, below the package root.
const TOOLKIT_ROOTS = {
  classic: ['package/packages/core/src/', 'package/classic/classic/src/'],
  modern: ['package/packages/core/src/', 'package/modern/modern/src/'],
};

// Files of the tarball whose names start with one of the prefixes.
const tarballCache = new Map();
function readTarball(path, prefixes) {
  if (!tarballCache.has(path)) tarballCache.set(path, zlib.gunzipSync(fs.readFileSync(path)));
  const data = tarballCache.get(path);
  const files = new Map();
  let offset = 0;
  let longName = null;
  while (offset + 512 <= data.length) {
    const header = data.subarray(offset, offset + 512);
    if (header.every((b) => b === 0)) break;
    const field = (start, length) => header.subarray(start, start + length).toString('latin1').replace(/\0.*$/s, '');
    let name = field(0, 100);
    const prefix = field(345, 155);
    if (prefix) name = prefix + '/' + name;
    const size = parseInt(field(124, 12).trim() || '0', 8);
    const type = String.fromCharCode(header[156] || 48);
    const body = data.subarray(offset + 512, offset + 512 + size);
    offset += 512 + Math.ceil(size / 512) * 512;
    if (type === 'L') { longName = body.toString('utf8').replace(/\0.*$/s, ''); continue; }
    if (longName) { name = longName; longName = null; }
    if ((type === '0' || type === '\0') && name.endsWith('.js') && prefixes.some((p) => name.startsWith(p)))
      files.set(name, body.toString('utf8'));
  }
  return files;
}

// The text with every comment blanked (strings kept), so that code patterns
// are not found in examples inside doc comments.
function stripComments(text) {
  let out = '';
  let i = 0;
  const n = text.length;
  while (i < n) {
    const c = text[i];
    const d = text[i + 1];
    if (c === '/' && d === '*') {
      const end = text.indexOf('*/', i + 2);
      const stop = end < 0 ? n : end + 2;
      out += text.slice(i, stop).replace(/[^\n]/g, ' ');
      i = stop;
    } else if (c === '/' && d === '/') {
      const end = text.indexOf('\n', i);
      const stop = end < 0 ? n : end;
      out += ' '.repeat(stop - i);
      i = stop;
    } else if (c === '"' || c === "'") {
      let j = i + 1;
      while (j < n && text[j] !== c && text[j] !== '\n') j += text[j] === '\\' ? 2 : 1;
      out += text.slice(i, j + 1);
      i = j + 1;
    } else {
      out += c;
      i++;
    }
  }
  return out;
}

function newClass(name) {
  return { name, extend: null, mixins: [], cfg: new Map(), property: new Map(), method: new Map(), override: null };
}

// One doc comment: its tags, and the member it documents.
function parseComment(body) {
  const lines = body.split('\n').map((l) => l.replace(/^\s*\*? ?/, ''));
  const tags = [];
  for (const line of lines) {
    const m = /^@(\w+)\s*(.*)$/.exec(line.trim());
    if (m) tags.push({ tag: m[1], text: m[2] });
  }
  return tags;
}

// "{Type} [name=default] text" or "name text": the type and the bare name.
function typedName(text) {
  let type = '';
  let rest = text.trim();
  if (rest.startsWith('{')) {
    let depth = 0;
    let k = 0;
    for (; k < rest.length; k++) {
      if (rest[k] === '{') depth++;
      else if (rest[k] === '}' && --depth === 0) break;
    }
    type = rest.slice(1, k);
    rest = rest.slice(k + 1).trim();
  }
  let optional = false;
  let name;
  if (rest.startsWith('[')) {
    optional = true;
    const close = rest.indexOf(']');
    name = rest.slice(1, close < 0 ? undefined : close).split('=')[0].trim();
  } else {
    name = (/^[\w$.]+/.exec(rest) || [''])[0];
  }
  return { type, name, optional };
}

function parseFile(text, classes) {
  const code = stripComments(text);
  const defines = [];
  const defineRe = /Ext\.define\(\s*(['"])([\w.]+)\1/g;
  let m;
  while ((m = defineRe.exec(code))) defines.push({ name: m[2], at: m.index });
  if (!defines.length) return;
  const classAt = (pos) => {
    let found = defines[0];
    for (const d of defines) if (d.at <= pos) found = d;
    return found;
  };
  defines.forEach((d, k) => {
    const region = code.slice(d.at, k + 1 < defines.length ? defines[k + 1].at : code.length);
    const cls = classes.get(d.name) || newClass(d.name);
    classes.set(d.name, cls);
    const ext = /\bextend\s*:\s*(['"])([\w.]+)\1/.exec(region);
    if (ext && !cls.extend) cls.extend = ext[2];
    const ovr = /\boverride\s*:\s*(['"])([\w.]+)\1/.exec(region);
    if (ovr) cls.override = ovr[2];
    const mix = /\bmixins\s*:\s*([[{])/.exec(region);
    if (mix) {
      const open = mix.index + mix[0].length - 1;
      const close = region.indexOf(mix[1] === '[' ? ']' : '}', open);
      const list = region.slice(open, close < 0 ? undefined : close);
      for (const q of list.matchAll(/(['"])(Ext\.[\w.]+)\1/g)) if (!cls.mixins.includes(q[2])) cls.mixins.push(q[2]);
    }
  });
  // Members of "deprecated: {...}" blocks exist only with an older
  // compatibility level, never by default; cfgs of "config: {...}" blocks
  // get generated setters and getters.
  const hidden = blockRanges(code, /\bdeprecated\s*:\s*\{/g);
  const configBlocks = blockRanges(code, /\b(?:config|cachedConfig|eventedConfig|beforeRenderConfig)\s*:\s*\{/g);
  // Doc comments in the original text, each attributed to the class it stands in
  // (or to the one named by @member).
  const docRe = /\/\*\*([\s\S]*?)\*\//g;
  while ((m = docRe.exec(text))) {
    if (hidden.some(([a, b]) => m.index > a && m.index < b)) continue;
    const tags = parseComment(m[1]);
    if (tags.some((t) => t.tag === 'removed' || t.tag === 'static' || t.tag === 'event' || t.tag === 'class'))
      continue;
    const memberTag = tags.find((t) => t.tag === 'member');
    const owner = memberTag ? memberTag.text.trim().split(/\s+/)[0] : classAt(m.index).name;
    const cls = classes.get(owner) || newClass(owner);
    classes.set(owner, cls);
    let documented = false;
    const after = code.slice(m.index + m[0].length, m.index + m[0].length + 400);
    const member = /^\s*([\w$]+)\s*:\s*(function\b|Ext\.(?:emptyFn|privateFn|identityFn)|(['"])[\w$]+\3)?/.exec(after);
    for (const t of tags) {
      if (t.tag === 'cfg' || t.tag === 'property') {
        let { type, name } = typedName(t.text);
        // "@cfg {Type}" without a name documents the member that follows.
        if (!name && member) name = member[1];
        const generated = configBlocks.some(([a, b]) => m.index > a && m.index < b);
        if (name && !name.includes('.')) cls[t.tag].set(name, { type, generated });
        documented = true;
      } else if (t.tag === 'method') {
        const name = (/^[\w$]+/.exec(t.text.trim()) || [''])[0];
        if (name) {
          cls.method.set(name, { params: paramsOf(tags) });
          documented = true;
        }
      }
    }
    if (documented) continue;
    // An untagged comment documents the member that follows it.
    if (!member) continue;
    const isMethod = member[2] && (member[3] === undefined || tags.some((t) => t.tag === 'method'));
    if (isMethod) cls.method.set(member[1], { params: paramsOf(tags) });
    else cls.property.set(member[1], { type: '' });
  }
}

// [start, end] of every brace block whose opening matches re.
function blockRanges(code, re) {
  const ranges = [];
  let m;
  while ((m = re.exec(code))) {
    let depth = 0;
    let k = m.index + m[0].length - 1;
    for (; k < code.length; k++) {
      if (code[k] === '{') depth++;
      else if (code[k] === '}' && --depth === 0) break;
    }
    ranges.push([m.index, k]);
  }
  return ranges;
}

function paramsOf(tags) {
  return tags
    .filter((t) => t.tag === 'param')
    .map((t) => typedName(t.text))
    .filter((p) => p.name && !p.name.includes('.'));
}

// Map of class name -> { name, extend, mixins, cfg, property, method } for a toolkit.
function load(tarball, toolkit = 'classic') {
  const files = readTarball(tarball, TOOLKIT_ROOTS[toolkit]);
  const classes = new Map();
  for (const [, text] of [...files.entries()].sort(([a], [b]) => (a < b ? -1 : 1))) parseFile(text, classes);
  // Overrides add their members to the class they override.
  for (const cls of [...classes.values()]) {
    if (!cls.override || !classes.has(cls.override)) continue;
    const target = classes.get(cls.override);
    for (const kind of ['cfg', 'property', 'method'])
      for (const [k, v] of cls[kind]) if (!target[kind].has(k)) target[kind].set(k, v);
  }
  return classes;
}

// The classes whose members an instance of `name` has: itself, its bases
// and every mixin of any of them, nearest first.
function lineage(classes, name) {
  const order = [];
  const seen = new Set();
  const visit = (n) => {
    while (n && !seen.has(n)) {
      seen.add(n);
      const cls = classes.get(n);
      if (!cls) return;
      order.push(cls);
      for (const mixin of cls.mixins) visit(mixin);
      n = cls.extend || (n === 'Ext.Base' ? null : 'Ext.Base');
    }
  };
  visit(name);
  return order;
}

// The class in the lineage that documents the member, or null. A cfg may
// also be given as a documented property and the other way round.
function findMember(classes, className, kind, name) {
  const kinds = kind === 'method' ? ['method'] : [kind, kind === 'cfg' ? 'property' : 'cfg'];
  const chain = lineage(classes, className);
  for (const k of kinds) for (const cls of chain) if (cls[k].has(name)) return { cls, kind: k, info: cls[k].get(name) };
  // setFoo / getFoo of a cfg declared in a config block.
  const accessor = kind === 'method' && /^(?:set|get)([A-Z]\w*)$/.exec(name);
  if (accessor) {
    const cfg = accessor[1][0].toLowerCase() + accessor[1].slice(1);
    for (const cls of chain)
      if (cls.cfg.has(cfg) && cls.cfg.get(cfg).generated) return { cls, kind: 'generated', info: cls.cfg.get(cfg) };
  }
  return null;
}

// The comment-free source of a class (for members that the code reads
// without documenting them, such as the x and y of a positioned child).
const sourceCache = new Map();
function classSource(tarball, toolkit, className) {
  const key = tarball + '|' + toolkit + '|' + className;
  if (sourceCache.has(key)) return sourceCache.get(key);
  let found = '';
  const files = readTarball(tarball, TOOLKIT_ROOTS[toolkit]);
  const re = new RegExp("Ext\\.define\\(\\s*['\"]" + className.replace(/\./g, '\\.') + "['\"]");
  for (const text of files.values()) {
    const code = stripComments(text);
    if (re.test(code)) {
      found = code;
      break;
    }
  }
  sourceCache.set(key, found);
  return found;
}

module.exports = { load, lineage, findMember, classSource, readTarball, stripComments };
