// The page on every core: the same bytes (console lines, CSV rows, depth
// distribution) on one worker and shared among several; a short estimate
// on one worker and a long one shared; progress summed over the workers;
// Cancel ends every worker, and its message, like the one after an engine
// failure, stays when the fresh engine has loaded. ?workers=N forces the
// number of workers (1: every calculation whole on the main worker).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { browserSession, compute, fillForm } from './harness.mjs';

const session = browserSession();

// The page with ?workers=N (or none), once its engine has loaded.
async function openWith(workers, prepare) {
  const opened = await session.openPage();
  if (prepare) {
    await prepare(opened.page);
  }
  await opened.page.goto(`${session.server.url}${workers ? `?workers=${workers}` : ''}`);
  await opened.page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
  return opened;
}

const hard24 = '5 5 5 6 7 7 8 8 8 8 8 8 8 8 8 8 8 9 9 10 10 11 11 12';

// Each long enough to be split into many runs; with and without the depth
// distribution, P, and duplicate levels.
const cases = [
  { label: 'road', chiastic: '2 2 3', nonchiastic: '2', r: '2000000', N: '20', M: '3', distribution: true },
  { label: 'road, L alone', chiastic: '2 2 3', nonchiastic: '2', r: '2000000', distribution: false },
  { label: 'with d', chiastic: '4 4 2', nonchiastic: '3', r: '400000', d: '1', N: '50', M: '4', distribution: true },
  { label: 'hard24', chiastic: hard24, nonchiastic: '5', r: '300', d: '0', distribution: false },
];

// What the page shows of each case: the console lines, the chart's
// caption (the depth distribution), the workers that took part; then the
// CSV of all of them.
async function results(workers) {
  const { page, context, failures } = await openWith(workers);
  const shown = [];
  for (const c of cases) {
    const lines = await compute(page, c);
    // The chart's caption and its table of counts by depth.
    const caption = (await page.isVisible('#chart-area'))
      ? `${await page.textContent('#chart-caption')}\n${await page.textContent('#chart-table')}` : '';
    shown.push({ lines, caption, workers: Number(await page.getAttribute('#result', 'data-workers')) });
  }
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const csv = readFileSync(await download.path(), 'utf8');
  assert.deepEqual(failures, []);
  await context.close();
  return { shown, csv };
}

test('the same bytes on one worker and shared among four', async () => {
  const one = await results(1);
  const four = await results(4);
  assert.equal(four.csv, one.csv);
  assert.equal(one.csv.split('\r\n').length, cases.length + 2);  // header, rows, the last line end
  cases.forEach((c, i) => {
    assert.deepEqual(four.shown[i].lines, one.shown[i].lines, c.label);
    assert.equal(four.shown[i].caption, one.shown[i].caption, c.label);
    assert.equal(one.shown[i].workers, 1, c.label);
    assert.ok(four.shown[i].workers > 1, `${c.label}: ${four.shown[i].workers} workers`);
  });
  assert.match(one.shown[0].caption, /reach it/);  // the distribution is there
  assert.equal(one.shown[1].caption, '');
  assert.match(one.shown[0].lines[2], /^Chiastic likelihood P {4}=/);
});

test('a short estimate stays on one worker, a long one is shared', async (t) => {
  const { page, context, failures } = await openWith(null);
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  if (cores < 2) {
    t.skip('one logical CPU');
    await context.close();
    return;
  }
  const short = await compute(page, { label: 'short', chiastic: '2 2 3', nonchiastic: '2', r: '10000', distribution: true });
  assert.equal(short[0], 'Reordering likelihood L  =0.3410000000000000');
  assert.equal(await page.getAttribute('#result', 'data-workers'), '1');
  const exact = await compute(page, { label: 'exact', chiastic: '2 2 3', nonchiastic: '2', method: 'exact' });
  assert.equal(exact[0], 'Reordering likelihood L  =0.3452380952380953');  // 29/84
  assert.equal(await page.getAttribute('#result', 'data-workers'), '1');
  await compute(page, { label: 'long', chiastic: hard24, nonchiastic: '5', r: '1000', d: '0', distribution: false });
  assert.ok(Number(await page.getAttribute('#result', 'data-workers')) > 1);
  assert.deepEqual(failures, []);
  await context.close();
});

// Every worker the page starts, by whether it has ended.
function trackWorkers(page) {
  const workers = new Set();
  page.on('worker', (worker) => {
    workers.add(worker);
    worker.on('close', () => workers.delete(worker));
  });
  return workers;
}

test('progress moves over all workers, Cancel ends every one, and its message stays', async () => {
  let live = null;
  const { page, context, failures } = await openWith(4, (opened) => { live = trackWorkers(opened); });
  await fillForm(page, { label: 'long', chiastic: hard24, nonchiastic: '5', r: '100000', d: '0', distribution: false });
  await page.click('#compute');
  const progress = async () => Number(await page.getAttribute('#progress', 'value'));
  await page.waitForFunction(() => Number(document.querySelector('#progress').getAttribute('value')) > 0,
    null, { timeout: 60_000, polling: 20 });
  // Once the probe has timed it, the helpers start and take part.
  for (const started = Date.now(); live.size < 4 && Date.now() - started < 30_000;) {
    await page.waitForTimeout(20);
  }
  const before = [...live];
  assert.equal(before.length, 4, 'the main worker and three helpers');
  const first = await progress();
  await page.waitForFunction((was) => Number(document.querySelector('#progress').getAttribute('value')) > was + 0.002,
    first, { timeout: 60_000, polling: 20 });
  assert.match(await page.textContent('#status'), /^\d+% done, [\d.]+ (thousand )?rearrangements a second, about .+ left$/);
  await page.click('#cancel');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Cancelled'));
  const cancelled = await page.textContent('#status');
  assert.match(cancelled, /^Cancelled after [\d.]+ s; nothing was computed\.$/);
  // A second later every worker of the run has ended, the fresh one has
  // loaded, and the message is still there.
  await page.waitForTimeout(1000);
  assert.equal(before.filter((worker) => live.has(worker)).length, 0, 'workers of the run still there');
  assert.equal(live.size, 1);
  assert.equal(await page.textContent('#status'), cancelled);
  // No engine is still busy: a fresh calculation comes back at once, right.
  const started = Date.now();
  const lines = await compute(page, { label: 'after', chiastic: '2 2 3', nonchiastic: '2', r: '10000', distribution: true }, 20_000);
  assert.ok(Date.now() - started < 10_000, `took ${Date.now() - started} ms`);
  assert.equal(lines[0], 'Reordering likelihood L  =0.3410000000000000');
  assert.deepEqual(failures, []);
  await context.close();
});

test('after an engine failure in a shared run, its message stays when the fresh engine has loaded', async () => {
  // Every worker fails on a run of a shared calculation.
  const fail = async (page) => {
    await page.route('**/worker.js', async (route) => {
      const response = await route.fetch();
      const script = `${await response.text()}
answerTo = ((answer) => (request) => {
  if (request.kind === 'run') {
    throw new Error('a run that fails on purpose');
  }
  return answer(request);
})(answerTo);
`;
      await route.fulfill({ response, body: script });
    });
  };
  let live = null;
  const { page, context, failures } = await openWith(3, async (opened) => {
    live = trackWorkers(opened);
    await fail(opened);
  });
  await fillForm(page, { label: 'fails', chiastic: '2 2 3', nonchiastic: '2', r: '100000', distribution: true });
  await page.click('#compute');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('The engine failed'));
  const message = await page.textContent('#status');
  assert.equal(message, 'The engine failed: Error: a run that fails on purpose. It has been started again.');
  await page.waitForTimeout(1000);
  assert.equal(await page.textContent('#status'), message);
  assert.equal(live.size, 1, 'only the fresh main worker');
  assert.equal(await page.isEnabled('#compute'), true);
  assert.equal(await page.locator('#history-table tbody tr').count(), 0);
  assert.deepEqual(failures, []);
  await context.close();
});
