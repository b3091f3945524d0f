// Runs pairs of function texts (the application's original and what the
// server made of it) and tells whether they compute the same. Input: cases
// separated by \x1D; each holds the original, the prepared text and a JSON
// array of arguments, separated by \x1E. Prints "SAME <n>" or "DIFF ..." lines.
'use strict';
const fs = require('fs');
const vm = require('vm');

const run = (text, args) => {
  try {
    const fn = vm.runInNewContext('(' + text + ')');
    return JSON.stringify(fn.apply(null, args));
  } catch (e) {
    return 'THROWS ' + e.message;
  }
};

let same = 0;
for (const item of fs.readFileSync(process.argv[2], 'utf8').split('\x1D')) {
  if (!item) continue;
  const [original, prepared, args] = item.split('\x1E');
  const a = run(original, JSON.parse(args));
  const b = run(prepared, JSON.parse(args));
  if (a === b && !a.startsWith('THROWS')) same++;
  else console.log('DIFF ' + JSON.stringify(prepared) + ': ' + a + ' vs ' + b);
}
console.log('SAME ' + same);
