// Checks that every name the Ext wrappers can write exists in Ext JS 6.2: the
// input file has one line per name, "<wrapper> <Ext class> <kind> <name> <toolkit>";
// kind is Cfg, Property or Method. The class documentation is read from the
// sources in the npm package (argv[3], the tarball).
// Prints "MISSING <line>" for each name that is not there and "CHECKED <n>".
'use strict';
const fs = require('fs');
const path = require('path');
const docs = require(path.join(__dirname, '..', '..', '..', 'tools', 'extgen', 'ext_docs.js'));
const spec = require(path.join(__dirname, '..', '..', '..', 'tools', 'extgen', 'wrappers.js'));

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter(Boolean);
const tarball = process.argv[3];
const toolkits = { classic: docs.load(tarball, 'classic'), modern: docs.load(tarball, 'modern') };
let checked = 0;
for (const line of lines) {
  const [, extClass, kind, name, toolkit] = line.split(' ');
  const classes = toolkits[toolkit];
  // Mobile names are those of the modern toolkit's component.
  const owner = toolkit === 'modern' ? 'Ext.Component' : extClass;
  const k = kind === 'Method' ? 'method' : kind === 'Cfg' ? 'cfg' : 'property';
  let ok = !!docs.findMember(classes, owner, k, name);
  if (!ok) {
    // Members the code reads without documenting them, with the code that proves it.
    for (const cls of docs.lineage(classes, owner)) {
      const u = spec.undocumented.find((x) => x.ext === cls.name && x.kind === k && x.name === name);
      if (u && docs.classSource(tarball, toolkit, cls.name).includes(u.evidence)) ok = true;
    }
  }
  if (!classes.has(owner)) ok = false;
  if (!ok) console.log('MISSING ' + line);
  checked++;
}
console.log('CHECKED ' + checked);
