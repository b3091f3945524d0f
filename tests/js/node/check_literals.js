// Checks a batch of encoded literals. The input file holds two lines per case:
//   "<kind> <base64 of the raw server text>" and the encoded text.
// kind S: the text must be one JS string whose value is the server text less what
//         the encoder deletes by its rules (character 4; character 1 unless it
//         starts a harmless escape); invalid UTF-8 reads as U+FFFD.
// kind F: a function written from a special form (regular expression or
//         placeholder); it must compile and return a string or a RegExp.
// Prints "FAIL <index> <reason>" per bad case and "CHECKED <count>" at the end.
'use strict';
const fs = require('fs');

const lines = fs.readFileSync(process.argv[2], 'utf8').split('\n');
const decoder = new TextDecoder('utf-8', { ignoreBOM: true });

function expected(raw) {
  const s = decoder.decode(raw).replace(/\x04/g, '');
  let out = '';
  for (let i = 0; i < s.length; i++) {
    const c = s[i];
    if (c !== '\x01') { out += c; continue; }
    const n = s[i + 1];
    if (n === '\x01') { out += '\\'; i++; continue; }
    if (n === undefined) continue;
    const code = n.charCodeAt(0);
    if (code < 0x20 || code >= 0x7f) continue;
    if ('\\"<>%'.includes(n) || (n >= '0' && n <= '9')) continue;
    if (n === '/' && s[i + 2] === '*') continue;
    if (n === '*' && s[i + 2] === '/' && s[i + 3] !== '*') continue;
    if (n === 'x') {
      if (/^[0-9a-fA-F]{2}$/.test(s.substr(i + 2, 2))) { out += String.fromCharCode(parseInt(s.substr(i + 2, 2), 16)); i += 3; }
      continue;
    }
    if (n === 'u') {
      if (/^[0-9a-fA-F]{4}$/.test(s.substr(i + 2, 4))) { out += String.fromCharCode(parseInt(s.substr(i + 2, 4), 16)); i += 5; }
      continue;
    }
    const map = { b: '\b', f: '\f', n: '\n', r: '\r', t: '\t', v: '\v' };
    out += n in map ? map[n] : n;
    i++;
  }
  return out.replace(/\r\n|\r/g, '\n');
}

let checked = 0;
for (let i = 0; i + 1 < lines.length; i += 2) {
  const [kind, b64] = lines[i].split(' ');
  const text = lines[i + 1];
  const index = i / 2;
  let value;
  try {
    value = new Function('return (' + text + ');')();
  } catch (e) {
    console.log(`FAIL ${index} ${e.message} in ${JSON.stringify(text)}`);
    continue;
  }
  if (kind === 'S') {
    const want = expected(Buffer.from(b64 || '', 'base64'));
    if (typeof value !== 'string' || value !== want)
      console.log(`FAIL ${index} decoded ${JSON.stringify(value)} wanted ${JSON.stringify(want)}`);
  } else {
    let result;
    try {
      result = value('a0', 'a1', 'a2', 'a3', 'a4', 'a5', 'a6', 'a7', 'a8', 'a9');
    } catch (e) {
      console.log(`FAIL ${index} call ${e.message} in ${JSON.stringify(text)}`);
      continue;
    }
    if (typeof result !== 'string' && !(result instanceof RegExp))
      console.log(`FAIL ${index} result ${typeof result} in ${JSON.stringify(text)}`);
  }
  checked++;
}
console.log(`CHECKED ${checked}`);
