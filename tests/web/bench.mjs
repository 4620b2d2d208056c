// The page's speed against the native programs on one thread, the best of
// three runs each, from the click to the result in the page: with the
// depth distribution against chiasm-batch --threads 1 --depth-distribution
// (the row's own seconds), without it against the dialogue held to one CPU by its
// affinity mask (the whole run). Prints a table and checks that each pair
// gives the same L.
// node bench.mjs --site DIR --batch PROGRAM --dialogue PROGRAM [--chromium PATH]
import path from 'node:path';
import { parseArgs } from 'node:util';
import { fillForm, launchBrowser, runProgram, serveSite } from './harness.mjs';

const { values } = parseArgs({ options: { site: { type: 'string' }, batch: { type: 'string' }, dialogue: { type: 'string' }, chromium: { type: 'string' } } });
const runs = 3;
const cases = [
  { name: 'road', chiastic: '2 2 3', nonchiastic: '2', r: '1000000' },
  { name: 'deep20', chiastic: Array(20).fill('4').join(' '), nonchiastic: '', r: '100000' },
];

function nativeSeconds(c) {
  let best = Infinity;
  let L = '';
  for (let i = 0; i < runs; i++) {
    const args = ['--threads', '1', '--timing', '--depth-distribution', '--chiastic', c.chiastic, '-r', c.r];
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

// The dialogue's answers for the case: d is asked, since both allow more
// pairs than n; no P, no second calculation.
function dialogueSeconds(c) {
  const counts = (text) => text.split(' ').filter(Boolean);
  const m = counts(c.nonchiastic).length;
  const answers = [c.name, counts(c.chiastic).length, c.chiastic, m, ...(m > 0 ? [c.nonchiastic] : []),
    c.r, 0, 'no', 'no', ''].join('\n') + '\n';
  let best = Infinity;
  let L = '';
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    const out = runProgram('taskset', ['-c', '0', values.dialogue], answers);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
    if (out.status !== 0) {
      throw new Error(out.stderr);
    }
    L = out.stdout.match(/Reordering likelihood L {2}=.{18}/)[0];
  }
  return { best, L };
}

async function pageSeconds(page, c, distribution) {
  await fillForm(page, { ...c, label: c.name, distribution });
  let best = Infinity;
  let lines = [];
  for (let i = 0; i < runs; i++) {
    const before = await page.locator('#history-table tbody tr').count();
    const start = Date.now();
    await page.click('#compute');
    await page.waitForFunction((count) => document.querySelectorAll('#history-table tbody tr').length > count,
      before, { timeout: 600_000, polling: 10 });
    best = Math.min(best, (Date.now() - start) / 1000);
    lines = (await page.textContent('#console-lines')).split('\n');
  }
  const L = (await page.locator('#result-table tbody td').first().textContent()).trim();
  return { best, L, lines };
}

const server = await serveSite(path.resolve(values.site));
const browser = await launchBrowser(values.chromium);
let failed = false;
try {
  const page = await browser.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
  console.log('| case | r | depth distribution | page, s | native 1 thread, s | page ÷ native | same L |');
  console.log('|---|---:|---|---:|---:|---:|---|');
  const report = (c, with_, pageRun, nativeRun, same) => {
    failed ||= !same;
    console.log(`| ${c.name} | ${c.r} | ${with_} | ${pageRun.best.toFixed(3)} | ${nativeRun.best.toFixed(3)} | ${(pageRun.best / nativeRun.best).toFixed(2)} | ${same ? 'yes' : 'NO'} |`);
  };
  for (const c of cases) {
    const full = await pageSeconds(page, c, true);
    const batch = nativeSeconds(c);
    report(c, 'yes, against chiasm-batch', full, batch, full.L === batch.L);
    const fast = await pageSeconds(page, c, false);
    const dialogue = dialogueSeconds(c);
    report(c, 'no, against chiasm', fast, dialogue, fast.lines[0] === dialogue.L);
  }
} finally {
  await browser.close();
  server.close();
}
process.exitCode = failed ? 1 : 0;
