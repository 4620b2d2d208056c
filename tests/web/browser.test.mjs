// The page in headless Chromium: the same numbers as the native programs,
// P as the tail itself, the field checks, the depth distribution's advice,
// Cancel, the CSV download, the chart, the keyboard and the accessibility
// check. Run by CTest with CHIASM, CHIASM_BATCH and
// CHIASM_WEB_SITE set.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import {
  axeViolations, browserSession, checked, compute, fillForm, runProgram,
} from './harness.mjs';

const chiasm = process.env.CHIASM;
const chiasmBatch = process.env.CHIASM_BATCH;
const site = process.env.CHIASM_WEB_SITE;

const { openPage } = browserSession();

// The result lines of the dialogue's output, wherever a prompt leaves them.
function resultLines(output) {
  return output.match(/(Reordering likelihood L {2}=|Chiastic likelihood P {4}=|Margin of error \(\+ or -\) =).{18}/g);
}

const road = { label: 'road', chiastic: '2 2 3', nonchiastic: '2', r: '1000000', N: '20', M: '3' };

test('road case: the L, P and margin lines of the console program', async () => {
  const { page, context, failures } = await openPage();
  const lines = await compute(page, road);
  const native = runProgram(chiasm, [], 'road\n3\n2 2 3\n1\n2\n1000000\n0\nyes\n20\n3\nno\n\n');
  assert.equal(native.status, 0);
  const expected = resultLines(native.stdout);
  assert.equal(expected.length, 4);
  assert.deepEqual(lines.slice(0, 4), expected);
  assert.deepEqual(failures, []);
  await context.close();
});

test('simple chiasm: L in closed form as the console program gives it', async () => {
  const { page, context } = await openPage();
  const lines = await compute(page, { label: 'simple five', chiastic: '2 2 2 2 2', method: 'closed' });
  const native = runProgram(chiasm, [], 'simple five\n5\n2 2 2 2 2\n0\nyes\nno\nno\n\n');
  assert.equal(native.status, 0);
  assert.deepEqual(lines.slice(0, 2), resultLines(native.stdout));
  assert.equal(lines[0], 'Reordering likelihood L  =0.0010582010582011');  // 1 / 945
  assert.match(await page.textContent('#result-summary'), /closed form/);
  assert.equal(await page.isHidden('#chart-area'), true);
  await context.close();
});

test('P is the tail itself, where the console program\'s sum loses it', async () => {
  const { page, context } = await openPage();
  // L = 1/3, and all of 100 opportunities chiastic: P = 3^-100.
  const lines = await compute(page, { label: 'tail', chiastic: '2 2', method: 'closed', N: '100', M: '100' });
  const native = runProgram(chiasm, [], 'tail\n2\n2 2\n0\nyes\nyes\n100\n100\nno\n\n');
  assert.equal(native.status, 0);
  const expected = resultLines(native.stdout);
  assert.deepEqual(lines.slice(0, 2), expected.slice(0, 2));  // L and its margin: the same bytes
  assert.equal(expected[2], 'Chiastic likelihood P    =-.0000000000000053');
  assert.equal(lines[2], 'Chiastic likelihood P    =0.0000000000000000');
  // The table shows six digits of it, and the whole value in its title.
  const cell = page.locator('#result-table tbody tr').nth(1).locator('td').first();
  assert.equal(await cell.textContent(), '1.94033e-48');
  const P = Number(await cell.getAttribute('title'));
  assert.ok(Math.abs(P - 3 ** -100) < 1e-12 * 3 ** -100, String(P));
  await context.close();
});

// chiasm-batch's CSV for a table given on standard input, with the depth
// distribution as the page fills it by default.
function batchCsv(table) {
  const result = runProgram(chiasmBatch, ['--depth-distribution'], table);
  assert.equal(result.status, 0, result.stderr);
  return result.stdout;
}

function csvCells(line) {
  return line.replace(/\r$/, '').split(',');
}

test('exact count of a small case: the fraction and chiasm-batch\'s values', async () => {
  const { page, context } = await openPage();
  const lines = await compute(page, { label: 'exact', chiastic: '2 2 3', nonchiastic: '2', method: 'exact', N: '20', M: '3' });
  const [header, row] = batchCsv('label,chiastic,nonchiastic,N,M,method\nexact,2 2 3,2,20,3,exact\n').split('\r\n');
  const names = csvCells(header);
  const values = Object.fromEntries(csvCells(row).map((value, i) => [names[i], value]));
  assert.equal(values.L_exact, '29/84');
  assert.match(await page.textContent('#result-summary'), new RegExp(`${values.K} of ${values.r} .* L = 29/84`));
  // The whole values in the cells' titles, six digits of them in the cells.
  const titles = await page.locator('#result-table tbody td').evaluateAll((tds) => tds.map((td) => td.title));
  assert.deepEqual(titles, [values.L, values.L_margin, `${values.L_low} to ${values.L_high}`,
    values.P, values.P_margin, `${values.P_low} to ${values.P_high}`]);
  const six = (value) => (Number(value) === 0 ? '0' : Number(value).toPrecision(6));
  const cells = await page.locator('#result-table tbody td').allTextContents();
  assert.deepEqual(cells, [six(values.L), six(values.L_margin), `${six(values.L_low)} to ${six(values.L_high)}`,
    six(values.P), six(values.P_margin), `${six(values.P_low)} to ${six(values.P_high)}`]);
  assert.equal(lines[0], 'Reordering likelihood L  =0.3452380952380953');
  await context.close();
});

test('an exact count past 2^64: every digit of K, r and the fraction', async () => {
  const { page, context } = await openPage();
  // About 4.7e23 arrangements, settled in a few seconds: past 2^53, where a
  // JavaScript number would lose digits.
  await compute(page, { label: 'wide', chiastic: '2 2', nonchiastic: '30 31', method: 'exact' });
  assert.match(await page.textContent('#result-summary'),
    /counted exactly: 472670418431912950529156 of 472670418431912950529280 distinct arrangements reach 2 levels, L = 3811858213160588310719\/3811858213160588310720/);
  await context.close();
});

test('a bad count: its message beside the field, and nothing computed', async () => {
  const { page, context } = await openPage();
  await fillForm(page, { chiastic: '2 1 3', nonchiastic: '2', r: '1000' });
  // Said before anything is asked to compute.
  assert.equal(await page.textContent('#chiastic-error'),
    'the 2nd count is 1, below 2 (every element appears at least twice).');
  assert.equal(await page.getAttribute('#chiastic', 'aria-invalid'), 'true');
  await page.click('#compute');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Nothing was computed'));
  assert.equal(await page.locator('#history-table tbody tr').count(), 0);
  assert.equal(await page.isHidden('#result'), true);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'chiastic');
  // Each limit of the dialogue, in plain words beside its own field.
  const cases = [
    [{ chiastic: '', r: '10' }, '#chiastic-error', /^no counts/],
    [{ chiastic: '2 x', r: '10' }, '#chiastic-error', /^'x' is not an integer/],
    [{ chiastic: Array(30).fill('2').join(' '), nonchiastic: Array(21).fill('2').join(' '), r: '10' }, '#nonchiastic-error', /n \+ m = 30 \+ 21 counts, above 50/],
    [{ chiastic: '100 101', r: '10' }, '#chiastic-error', /all counts together are 201, above 200/],
    [{ chiastic: '2 2 3', r: '0' }, '#r-error', /0 is below 1/],
    [{ chiastic: '2 2 3', r: '' }, '#r-error', /needs r >= 1/],
    [{ chiastic: '2 2 3', nonchiastic: '2', r: '10', d: '2' }, '#d-error', /n \+ d = 5 exceeds the pair capacity 4/],
    [{ chiastic: '2 2 3', r: '10', N: '20' }, '#M-error', /N is given but M is empty/],
    [{ chiastic: '2 2 3', r: '10', N: '0', M: '1' }, '#N-error', /0 is below 1/],
  ];
  for (const [fields, where, message] of cases) {
    await fillForm(page, fields);
    assert.match(await page.textContent(where), message, JSON.stringify(fields));
  }
  await context.close();
});

test('only what the counts allow is offered: d, exact, closed', async () => {
  const { page, context } = await openPage();
  await fillForm(page, { chiastic: '2 2 2 2', r: '10' });
  assert.equal(await page.isHidden('#d-field'), true);
  assert.equal(await page.isEnabled('#method-closed'), true);
  await fillForm(page, { chiastic: '2 2 3', nonchiastic: '2', r: '10' });
  assert.equal(await page.isVisible('#d-field'), true);
  assert.equal(await page.isDisabled('#method-closed'), true);
  assert.match(await page.textContent('#method-exact-note'), /^1,260 distinct arrangements/);
  await fillForm(page, { chiastic: Array(20).fill('4').join(' '), r: '10' });
  assert.equal(await page.isDisabled('#method-exact'), true);
  assert.match(await page.textContent('#method-exact-note'), /too many to count here/);
  await context.close();
});

test('the depth distribution starts off where it costs more than twice L alone', async () => {
  const { page, context } = await openPage();
  const box = '#distribution';
  const note = async () => page.textContent('#distribution-note');
  // The road case: about 1.5 times L alone, which a busy machine may push
  // past 2; the box and the note follow the factor the trial found,
  // whichever side it fell on (the rule at its limit is the engine's unit
  // test).
  await fillForm(page, { chiastic: '2 2 3', nonchiastic: '2', r: '10000' });
  const road = await note();
  const factor = Number(road.match(/^For these counts it takes about ([\d.]+) times as long as L alone/)[1]);
  if (/, more than 2 times, so it starts off\.$/.test(road)) {
    assert.ok(factor >= 2, road);
    assert.equal(await page.isChecked(box), false, road);
  } else {
    assert.match(road, /^For these counts it takes about [\d.]+ times as long as L alone\.$/);
    assert.ok(factor <= 2, road);
    assert.equal(await page.isChecked(box), true, road);
  }
  // Twenty elements of 4: about 18 times, or "many times" where the run
  // without it was too quick for the browser's clock (0.1 ms steps).
  await fillForm(page, { chiastic: Array(20).fill('4').join(' '), r: '1000' });
  assert.equal(await page.isChecked(box), false);
  assert.match(await note(), /(about \d+|many) times as long as L alone, more than 2 times, so it starts off\.$/);
  // Turned on, it stays on while other fields change, and computes the chart.
  await page.check(box);
  await page.fill('#label', 'deep, with its distribution');
  await page.fill('#r', '200');
  await checked(page);
  assert.equal(await page.isChecked(box), true);
  await page.click('#compute');
  await page.waitForSelector('#history-table tbody tr');
  assert.equal(await page.isVisible('#chart-area'), true);
  // Other counts take the advice again.
  await fillForm(page, { chiastic: Array(19).fill('4').join(' '), r: '1000' });
  assert.equal(await page.isChecked(box), false);
  await context.close();
});

test('Cancel stops a long run within a second, and the next calculation runs', async () => {
  const { page, context } = await openPage();
  await fillForm(page, { label: 'long', chiastic: Array(20).fill('4').join(' '), r: '100000000' });
  await page.click('#compute');
  await page.waitForSelector('#cancel:not([disabled])');
  await page.waitForTimeout(1500);  // well into the calculation
  const started = Date.now();
  await page.click('#cancel');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Cancelled'));
  assert.ok(Date.now() - started < 1000, `took ${Date.now() - started} ms`);
  assert.equal(await page.isEnabled('#compute'), true);
  assert.equal(await page.isDisabled('#cancel'), true);
  assert.equal(await page.locator('#history-table tbody tr').count(), 0);
  // A fresh engine: a small calculation comes back at once.
  const lines = await compute(page, { label: 'after', chiastic: '2 2 3', nonchiastic: '2', r: '10000' }, 20_000);
  assert.equal(lines[0], 'Reordering likelihood L  =0.3410000000000000');
  await context.close();
});

test('the CSV download: chiasm-batch\'s columns and values', async () => {
  const { page, context } = await openPage();
  await compute(page, { label: 'Genesis 1, "the days"', chiastic: '2 2 3', nonchiastic: '2', r: '10000', N: '20', M: '3', distribution: true });
  await compute(page, { label: 'Genesis 1 exact', chiastic: '2 2 3', nonchiastic: '2', method: 'exact', N: '20', M: '3' });
  await compute(page, { label: 'simple four', chiastic: '2 2 2 2', method: 'closed' });
  await compute(page, { label: 'with d', chiastic: '4 4 2', nonchiastic: '3', r: '5000', d: '1', distribution: true });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(download.suggestedFilename(), 'chiasm-calculations.csv');
  const got = readFileSync(await download.path(), 'utf8');
  const expected = batchCsv('label,chiastic,nonchiastic,r,d,N,M,method\n' +
    '"Genesis 1, ""the days""",2 2 3,2,10000,0,20,3,\n' +
    'Genesis 1 exact,2 2 3,2,,,20,3,exact\n' +
    'simple four,2 2 2 2,,,,,,\n' +
    'with d,4 4 2,3,5000,1,,,\n');
  assert.equal(got, expected);
  assert.match(got, /^label,chiastic,nonchiastic,d,N,M,method,s,target,K,r,L,L_margin,L_exact,L_low,L_high,P,P_margin,P_low,P_high,H,p_value,status,seed,confidence,version\r\n/);
  await context.close();
});

test('without the depth distribution: the same lines, no chart, H empty', async () => {
  const { page, context } = await openPage();
  const fields = { label: 'fast', chiastic: '2 2 3', nonchiastic: '2', r: '10000', N: '20', M: '3' };
  const full = await compute(page, { ...fields, distribution: true });
  const fast = await compute(page, { ...fields, distribution: false });
  assert.deepEqual(fast, full);
  assert.equal(await page.isHidden('#chart-area'), true);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const rows = readFileSync(await download.path(), 'utf8').split('\r\n');
  assert.match(rows[1], /,362 6228 3196 214,[^,]*,ok,/);
  assert.equal(rows[2], rows[1].replace(/,362 6228 3196 214,/, ',,'));
  await context.close();
});

test('progress: the bar, the rate and the time left while it runs', async () => {
  const { page, context } = await openPage();
  await fillForm(page, { label: 'progress', chiastic: '2 2 3', nonchiastic: '2', r: '20000000' });
  await page.click('#compute');
  await page.waitForFunction(() => /^\d+% done, [\d.]+ (million |thousand )?rearrangements a second, about [\d.]+ s left$/
    .test(document.querySelector('#status').textContent), null, { timeout: 60_000, polling: 20 });
  assert.ok(Number(await page.getAttribute('#progress', 'value')) > 0);
  assert.equal(await page.isVisible('#progress'), true);
  await page.click('#cancel');
  await context.close();
});

test('the depth chart: a bar per level, labelled axes, the target marked', async () => {
  const { page, context } = await openPage();
  await compute(page, { label: 'chart', chiastic: '2 2 3', nonchiastic: '2', r: '10000', distribution: true });
  assert.equal(await page.locator('#chart rect').count(), 4);
  const texts = await page.locator('#chart text').allTextContents();
  assert.ok(texts.includes('Deepest level of the mirrored structure'));
  assert.ok(texts.includes('Rearrangements'));
  assert.ok(texts.includes('target: 3 levels or more'));
  assert.deepEqual(await page.locator('#chart rect title').allTextContents(),
    ['1 levels: 362', '2 levels: 6228', '3 levels: 3196', '4 levels: 214']);
  assert.equal(await page.locator('#chart rect.reached').count(), 2);
  assert.match(await page.textContent('#chart-caption'), /they hold 1–4 levels, most often 2 \(6228\)\. .*3410 reach it/);
  assert.deepEqual(await page.locator('#chart-table tbody td').allTextContents(), ['362', '6228', '3196', '214']);
  await context.close();
});

test('the keyboard alone fills the form and computes', async () => {
  const { page, context } = await openPage();
  await page.keyboard.press('Tab');  // the skip link
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'label');
  await page.keyboard.type('typed');
  await page.keyboard.press('Tab');  // the way to describe it: counts, as it starts
  assert.equal(await page.evaluate(() => document.activeElement.id), 'mode-counts');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'chiastic');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('2 2 2');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Tab');  // the method: arrows choose within the group
  assert.equal(await page.evaluate(() => document.activeElement.id), 'method-estimate');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'r');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('1000');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#history-table tbody tr');
  assert.match(await page.textContent('#console-lines'), /^Reordering likelihood L {2}=/);
  assert.equal((await page.locator('#history-table td').allTextContents())[1], 'typed');
  await context.close();
});

test('accessibility: axe finds no violation at 375 and 1280 px, with results shown', async () => {
  for (const width of [375, 1280]) {
    // The check's script is added to the page, which the page's own policy
    // would refuse.
    const { page, context } = await openPage({ viewport: { width, height: 900 }, bypassCSP: true });
    assert.deepEqual(await axeViolations(page), []);
    await compute(page, { label: 'a11y', chiastic: '2 2 3', nonchiastic: '2', r: '10000', N: '20', M: '3' });
    await fillForm(page, { chiastic: '2 1', r: '10' });  // a message shown too
    assert.deepEqual(await axeViolations(page), []);
    // Nothing wider than the window at either width.
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `${overflow} px too wide at ${width} px`);
    await context.close();
  }
});
