import { launchBrowser } from '/work/wt/controls13b/tests/browser/zeb_browser_support.mjs';
const browser = await launchBrowser();
const page = await (await browser.newContext({ viewport: { width: 900, height: 500 } })).newPage();
await page.goto(process.argv[2] || 'http://127.0.0.1:18077/');
await page.waitForTimeout(4000);
await page.screenshot({ path: process.argv[3] || '/tmp/tpl.png' });
if (process.argv[4]) console.log(await page.evaluate(process.argv[4]));
await browser.close();
