// Prints the value of the JavaScript expression in the file given as the
// first argument, as JSON (the expression runs in a fresh context with the page's session id).
const fs = require('fs');
const vm = require('vm');
const text = fs.readFileSync(process.argv[2], 'utf8');
process.stdout.write(JSON.stringify(vm.runInNewContext('(' + text + ')', { _S_ID: '_S_ID=' })));
