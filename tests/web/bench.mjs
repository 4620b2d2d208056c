// The page's speed against the native programs on one thread, the best of
// three runs each, from the click to the result in the page: with the
// depth distribution against chiasm-batch --threads 1 --depth-distribution
// (the row's own seconds), without it against the dialogue held to one CPU by its
// affinity mask (the whole run). Prints a table and checks that each pair
// gives the same L. Then the page on every core: a hard case on one worker
// (?workers=1) and on as many as the page takes (one per logical CPU),
// against chiasm-batch on one thread and on all cores (the process's
// time), every one with the same CSV row and, on the page, the same
// console lines.
// node bench.mjs --site DIR --batch PROGRAM --dialogue PROGRAM [--chromium PATH]
import path from 'node:path';
import { parseArgs } from 'node:util';
import { readFileSync } from 'node:fs';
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

// Compute clicked with the form as it is: the seconds until its row is
// in the history, polled every 10 ms.
async function computeSeconds(page) {
  const before = await page.locator('#history-table tbody tr').count();
  const start = Date.now();
  await page.click('#compute');
  await page.waitForFunction((count) => document.querySelectorAll('#history-table tbody tr').length > count,
    before, { timeout: 600_000, polling: 10 });
  return (Date.now() - start) / 1000;
}

async function pageSeconds(page, c, distribution) {
  await fillForm(page, { ...c, label: c.name, distribution });
  let best = Infinity;
  let lines = [];
  for (let i = 0; i < runs; i++) {
    best = Math.min(best, await computeSeconds(page));
    lines = (await page.textContent('#console-lines')).split('\n');
  }
  const L = (await page.locator('#result-table tbody td').first().textContent()).trim();
  return { best, L, lines };
}

// The cases of the page on every core: the hardest 24 elements found, with
// and without the depth distribution.
const hard24 = '5 5 5 6 7 7 8 8 8 8 8 8 8 8 8 8 8 9 9 10 10 11 11 12';
const coreCases = [
  { name: 'hard24', chiastic: hard24, nonchiastic: '5', r: '4000', d: '0', distribution: false },
  { name: 'hard24 with H', chiastic: hard24, nonchiastic: '5', r: '1500', d: '0', distribution: true },
];

// chiasm-batch's row for the case on `threads` threads (0: all), the best
// of three by the process's time.
function batchRow(c, threads) {
  const args = ['--threads', String(threads), '--progress', 'never', '--label', c.name, '--chiastic', c.chiastic,
    '--nonchiastic', c.nonchiastic, '-r', c.r, '-d', c.d];
  if (c.distribution) {
    args.push('--depth-distribution');
  }
  let best = Infinity;
  let row = '';
  for (let i = 0; i < runs; i++) {
    const start = process.hrtime.bigint();
    const out = runProgram(values.batch, args, '');
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
    if (out.status !== 0) {
      throw new Error(out.stderr);
    }
    row = out.stdout.split('\r\n')[1];
  }
  return { best, row };
}

// The page's time for the case on ?workers=N (null: as many as it takes),
// the best of three and the first, its console lines and its CSV row.
// In a fresh context of its own: the page keeps its calculations in the
// browser's storage, and the rows downloaded are to be this case's alone.
async function pageRow(c, workers) {
  const context = await browser.newContext({ acceptDownloads: true });
  try {
    return await pageRowIn(await context.newPage(), c, workers);
  } finally {
    await context.close();
  }
}

async function pageRowIn(page, c, workers) {
  await page.goto(`${server.url}${workers ? `?workers=${workers}` : ''}`);
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  await fillForm(page, { ...c, label: c.name });
  const times = [];
  let lines = [];
  let took = 0;
  for (let i = 0; i < runs; i++) {
    times.push(await computeSeconds(page));
    lines = (await page.textContent('#console-lines')).split('\n');
    took = Math.max(took, Number(await page.getAttribute('#result', 'data-workers')));
  }
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const rows = readFileSync(await download.path(), 'utf8').split('\r\n');
  const same = rows.slice(1, 1 + runs).every((row) => row === rows[1]);
  return { best: Math.min(...times), first: times[0], lines, row: same ? rows[1] : 'rows differ', workers: took, cores };
}

const server = await serveSite(path.resolve(values.site));
const browser = await launchBrowser(values.chromium);
let failed = false;
try {
  const page = await browser.newPage();
  // One worker, as the native programs on one thread.
  await page.goto(`${server.url}?workers=1`);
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
  console.log('');
  console.log('| case | r | depth distribution | page, 1 worker, s | page, all workers, s (first run) | workers | page speed-up | chiasm-batch 1 thread, s | chiasm-batch all cores, s | same bytes |');
  console.log('|---|---:|---|---:|---:|---:|---:|---:|---:|---|');
  for (const c of coreCases) {
    const one = await pageRow(c, 1);
    const all = await pageRow(c, null);
    const single = batchRow(c, 1);
    const cores = batchRow(c, 0);
    const same = one.row === all.row && one.row === single.row && one.row === cores.row
      && one.lines.join('\n') === all.lines.join('\n');
    failed ||= !same;
    console.log(`| ${c.name} | ${c.r} | ${c.distribution ? 'yes' : 'no'} | ${one.best.toFixed(3)} | ${all.best.toFixed(3)} (${all.first.toFixed(3)}) | ${all.workers} of ${all.cores} | ${(one.best / all.best).toFixed(2)} | ${single.best.toFixed(3)} | ${cores.best.toFixed(3)} | ${same ? 'yes' : 'NO'} |`);
  }
} finally {
  await browser.close();
  server.close();
}
process.exitCode = failed ? 1 : 0;
