// The page's speed against the native chiasm-batch on one thread, on the
// same calculations (both fill the depth distribution): the best of three
// runs each, from the click to the result in the page, and the row's own
// seconds natively. Prints a table and checks that both give the same L.
// node bench.mjs --site DIR --batch PROGRAM [--chromium PATH]
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fillForm, launchBrowser, runProgram, serveSite } from './harness.mjs';

const { values } = parseArgs({ options: { site: { type: 'string' }, batch: { type: 'string' }, chromium: { type: 'string' } } });
const runs = 3;
const cases = [
  { name: 'road', chiastic: '2 2 3', nonchiastic: '2', r: '1000000' },
  { name: 'deep20', chiastic: Array(20).fill('4').join(' '), nonchiastic: '', r: '100000' },
];

function nativeSeconds(c) {
  let best = Infinity;
  let L = '';
  for (let i = 0; i < runs; i++) {
    const args = ['--threads', '1', '--timing', '--chiastic', c.chiastic, '-r', c.r];
    if (c.nonchiastic) {
      args.push('--nonchiastic', c.nonchiastic);
    }
    const out = runProgram(values.batch, args, '');
    if (out.status !== 0) {
      throw new Error(out.stderr);
    }
    const [header, row] = out.stdout.split('\r\n');
    const names = header.split(',');
    const cells = row.split(',');
    best = Math.min(best, Number(cells[names.indexOf('seconds')]));
    L = cells[names.indexOf('L')];
  }
  return { best, L };
}

const server = await serveSite(path.resolve(values.site));
const browser = await launchBrowser(values.chromium);
let failed = false;
try {
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
  console.log('| case | r | page, s | native 1 thread, s | page ÷ native | same L |');
  console.log('|---|---:|---:|---:|---:|---|');
  for (const c of cases) {
    await fillForm(page, { ...c, label: c.name });
    let best = Infinity;
    let L = '';
    for (let i = 0; i < runs; i++) {
      const before = await page.locator('#history-table tbody tr').count();
      const start = Date.now();
      await page.click('#compute');
      await page.waitForFunction((count) => document.querySelectorAll('#history-table tbody tr').length > count,
        before, { timeout: 600_000, polling: 10 });
      best = Math.min(best, (Date.now() - start) / 1000);
      L = (await page.locator('#result-table tbody td').first().textContent()).trim();
    }
    const native = nativeSeconds(c);
    const same = L === native.L;
    failed ||= !same;
    console.log(`| ${c.name} | ${c.r} | ${best.toFixed(3)} | ${native.best.toFixed(3)} | ${(best / native.best).toFixed(2)} | ${same ? 'yes' : `no: ${L} vs ${native.L}`} |`);
  }
} finally {
  await browser.close();
  server.close();
}
process.exitCode = failed ? 1 : 0;
