// What a scholar met on the page, mended: the page opened from a file, a
// result left below other fields, the tables' digits, P for M above N,
// pasted counts, a hidden d, a label that a spreadsheet would run, the
// columns explained, and the calculations kept across a reload.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
import {
  axeViolations, browserSession, checked, compute, fillForm, runProgram,
} from './harness.mjs';

const chiasmBatch = process.env.CHIASM_BATCH;
const session = browserSession();
const { openPage } = session;

const road = { label: 'road', chiastic: '2 2 3', nonchiastic: '2', r: '10000', N: '20', M: '3' };

// The result table's rows: each row's heading and its three cells, text
// and title.
async function resultCells(page) {
  return page.$$eval('#result-table tbody tr', (rows) => rows.map((row) => ({
    name: row.querySelector('th').textContent,
    cells: [...row.querySelectorAll('td')].map((td) => ({ text: td.textContent, title: td.title })),
  })));
}

async function historyCells(page) {
  return page.$$eval('#history-table tbody tr', (rows) => rows.map((row) => [...row.cells].map((td) => td.textContent)));
}

test('opened from a file, the page says how to serve it instead of loading for ever', async () => {
  const context = await session.browser.newContext();
  const page = await context.newPage();
  const url = pathToFileURL(path.join(session.site, 'index.html')).href;
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('#status').textContent.includes('opened from a file'));
  const status = await page.textContent('#status');
  assert.match(status, /python3 -m http\.server -d \S+ 8000/);
  assert.match(status, /make web-serve/);
  assert.ok(status.includes(path.resolve(session.site)), status);
  assert.equal(await page.isDisabled('#compute'), true);
  // Served, the same page loads its engine and says nothing of files.
  const served = await openPage();
  assert.equal(await served.page.textContent('#status'), 'Ready.');
  await served.context.close();
  await context.close();
});

test('a result below other fields, or a refused calculation, is marked as not theirs', async () => {
  const { page, context, failures } = await openPage();
  await compute(page, road);
  assert.equal(await page.isHidden('#result-stale'), true);
  await page.fill('#chiastic', '2 2 2');
  await checked(page);
  assert.equal(await page.getAttribute('#result', 'class'), 'stale');
  assert.equal(await page.textContent('#result-stale'), 'This result is for road (2 2 3 / 2), not the fields above.');
  // The same fields again: the result is theirs.
  await page.fill('#chiastic', '2 2 3');
  await checked(page);
  assert.equal(await page.isHidden('#result-stale'), true);
  assert.equal(await page.getAttribute('#result', 'class'), '');
  // A refused calculation leaves the result marked.
  await page.fill('#chiastic', '2 1');
  await checked(page);
  await page.click('#compute');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Nothing was computed'));
  assert.equal(await page.isVisible('#result-stale'), true);
  // A new result is shown unmarked.
  await compute(page, { ...road, label: '' });
  assert.equal(await page.isHidden('#result-stale'), true);
  await page.fill('#label', 'other');
  await checked(page);
  assert.equal(await page.textContent('#result-stale'), 'This result is for 2 2 3 / 2, not the fields above.');
  assert.deepEqual(failures, []);
  await context.close();
});

// A console line's value to six significant digits, as the tables show it.
function sixDigits(line) {
  const value = Number(line.slice(26));
  return value === 0 ? '0' : value.toPrecision(6);
}

test('the tables show six significant digits, agreeing with the console lines', async () => {
  const { page, context } = await openPage();
  // Exact: P's shortest form ends in ...259 where the console line has ...258.
  const lines = await compute(page, { ...road, method: 'exact', r: undefined });
  const [L, P] = await resultCells(page);
  assert.deepEqual([L.cells[0].text, L.cells[1].text, L.cells[2].text], ['0.345238', '0', '0.345238 to 0.345238']);
  assert.deepEqual([P.cells[0].text, P.cells[1].text], ['0.986500', '0']);
  assert.equal(P.cells[0].text, sixDigits(lines[2]));
  assert.equal(P.cells[0].title, '0.9864997410560259');
  assert.equal(lines[2], 'Chiastic likelihood P    =0.9864997410560258');
  assert.deepEqual((await historyCells(page))[0].slice(4), ['0.345238', '0', '0.986500', '0']);

  // An estimate: every value and margin as its console line, rounded.
  const estimate = await compute(page, road);
  const [eL, eP] = await resultCells(page);
  assert.deepEqual([eL.cells[0].text, eL.cells[1].text, eP.cells[0].text, eP.cells[1].text],
    estimate.slice(0, 4).map(sixDigits));
  assert.deepEqual([eL.cells[0].text, eL.cells[1].text], ['0.341000', '0.00583952']);
  assert.equal(eL.cells[1].title, '0.005839520528262573');
  assert.equal(eL.cells[2].text, `${sixDigits(estimate[4])} to ${sixDigits(estimate[5])}`);
  assert.equal(eP.cells[2].text, `${sixDigits(estimate[6])} to ${sixDigits(estimate[7])}`);
  assert.deepEqual((await historyCells(page))[1].slice(4), estimate.slice(0, 4).map(sixDigits));

  // Where the console line has no digits left: six of the value itself.
  await compute(page, { label: 'tail', chiastic: '2 2', nonchiastic: '', method: 'closed', N: '100', M: '100' });
  const [, tail] = await resultCells(page);
  assert.equal(tail.cells[0].text, '1.94033e-48');
  assert.ok(Math.abs(Number(tail.cells[0].title) - 3 ** -100) < 1e-12 * 3 ** -100);
  await context.close();
});

test('M above N: P is 0 with an interval of 0 to 0, in the page as in chiasm-batch', async () => {
  const { page, context } = await openPage();
  const lines = await compute(page, { ...road, N: '2', M: '3' });
  const [, P] = await resultCells(page);
  assert.deepEqual(P.cells.map((c) => c.text), ['0', '0', '0 to 0']);
  assert.equal(lines[2], 'Chiastic likelihood P    =0.0000000000000000');
  assert.deepEqual((await historyCells(page))[0].slice(6), ['0', '0']);
  const batch = runProgram(chiasmBatch, [], 'label,chiastic,nonchiastic,r,N,M\nroad,2 2 3,2,10000,2,3\n');
  assert.equal(batch.status, 0, batch.stderr);
  const [header, row] = batch.stdout.split('\r\n').map((line) => line.split(','));
  assert.deepEqual(['P', 'P_margin', 'P_low', 'P_high'].map((name) => row[header.indexOf(name)]), ['0', '0', '0', '0']);
  await context.close();
});

test('counts pasted with no-break spaces or commas read as typed; a refusal shows odd spaces', async () => {
  const { page, context } = await openPage();
  const typed = await compute(page, road);
  for (const chiastic of ['2\u00A02\u00A03', '2\u202F2\u20073', '2,2,3', '2, 2, 3']) {
    assert.deepEqual(await compute(page, { ...road, chiastic, nonchiastic: '2\u00A0' }), typed, chiastic);
    assert.equal(await page.textContent('#chiastic-error'), '');
  }
  await fillForm(page, { ...road, chiastic: '2\u20092 3' });
  assert.equal(await page.textContent('#chiastic-error'),
    '\'2\\u{2009}2\' is not an integer (an optional sign and digits).');
  await fillForm(page, { ...road, chiastic: '2,,3' });
  assert.equal(await page.textContent('#chiastic-error'), '\'2,,3\' has a comma with no count before it.');
  await context.close();
});

test('a d no longer offered is reset to 0, and the road case is computed', async () => {
  const { page, context } = await openPage();
  await fillForm(page, { chiastic: '2 2 2 2', nonchiastic: '2 2', d: '2' });
  // 2 2 3 alone offers no duplicate level: d is hidden and 0 again.
  await fillForm(page, { chiastic: '2 2 3', nonchiastic: '' });
  assert.equal(await page.isHidden('#d-field'), true);
  assert.equal(await page.inputValue('#d'), '0');
  // The road case offers it again, with 0, and computes.
  await compute(page, road);
  assert.equal(await page.isVisible('#d-field'), true);
  assert.equal(await page.inputValue('#d'), '0');
  assert.equal(await page.textContent('#d-error'), '');
  assert.equal((await historyCells(page)).length, 1);
  await context.close();
});

test('the CSV download makes a formula label inert and keeps the rest', async () => {
  const { page, context } = await openPage();
  await compute(page, { ...road, label: '=1+1', distribution: false });
  await compute(page, { ...road, label: '@A1', distribution: false });
  await compute(page, { ...road, label: 'plain', distribution: false });
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const rows = readFileSync(await download.path(), 'utf8').split('\r\n');
  const batch = runProgram(chiasmBatch, [], 'label,chiastic,nonchiastic,r,N,M\nplain,2 2 3,2,10000,20,3\n');
  assert.equal(batch.status, 0, batch.stderr);
  const [header, plain] = batch.stdout.split('\r\n');
  assert.equal(rows[0], header);
  assert.equal(rows[1], `"'=1+1"${plain.slice('plain'.length)}`);
  assert.equal(rows[2], `"'@A1"${plain.slice('plain'.length)}`);
  assert.equal(rows[3], plain);
  await context.close();
});

test('the columns are explained, every column of the CSV', async () => {
  const { page, context } = await openPage();
  await compute(page, road);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const header = readFileSync(await download.path(), 'utf8').split('\r\n')[0].split(',');
  await page.click('#columns summary');
  const terms = await page.$$eval('#column-list dt', (dts) => dts.map((dt) => dt.textContent));
  assert.deepEqual(terms, header);
  const notes = await page.$$eval('#column-list dd', (dds) => dds.map((dd) => dd.textContent));
  assert.ok(notes.every((note) => note.length > 10), notes.join(' | '));
  assert.equal(await page.isVisible('#column-list'), true);
  await context.close();
});

test('the marked result, the kept rows and the columns\' notes pass the accessibility check', async () => {
  const { page, context } = await openPage({ bypassCSP: true });
  await compute(page, road);
  await page.fill('#chiastic', '2 2 2');
  await checked(page);
  await page.click('#columns summary');
  assert.equal(await page.isVisible('#result-stale'), true);
  assert.deepEqual(await axeViolations(page), []);
  await context.close();
});

test('the calculations survive a reload until cleared; an old format is dropped', async () => {
  const { page, context } = await openPage();
  await compute(page, road);
  await compute(page, { ...road, label: 'second', N: '', M: '' });
  const before = await historyCells(page);
  await page.reload();
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
  assert.deepEqual(await historyCells(page), before);
  assert.equal(await page.isEnabled('#download'), true);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(readFileSync(await download.path(), 'utf8').split('\r\n').length, 4);  // header, 2 rows, ''
  // Numbered on from the kept ones.
  await compute(page, { ...road, label: 'third' });
  assert.equal((await historyCells(page))[2][0], '3');
  await page.click('#clear-history');
  assert.equal((await historyCells(page)).length, 0);
  assert.equal(await page.isVisible('#history-empty'), true);
  assert.equal(await page.isDisabled('#download'), true);
  await page.reload();
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
  assert.equal((await historyCells(page)).length, 0);

  // Another format's rows are dropped, not misread.
  await page.evaluate(() => localStorage.setItem('chiasm-history', JSON.stringify({ version: 0, rows: [1, 2] })));
  await page.reload();
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
  assert.equal((await historyCells(page)).length, 0);
  assert.match(await page.textContent('#history-note'), /older version/);
  assert.equal(await page.evaluate(() => localStorage.getItem('chiasm-history')), null);
  await context.close();
});

test('a storage that refuses is said, and nothing shown is lost', async () => {
  const { page, context, failures } = await openPage();
  await page.evaluate(() => {
    Storage.prototype.setItem = () => {
      throw new DOMException('full', 'QuotaExceededError');
    };
  });
  await compute(page, road);
  await compute(page, { ...road, label: 'second' });
  assert.equal((await historyCells(page)).length, 2);
  assert.match(await page.textContent('#history-note'), /did not keep the calculations \(its storage is full\)/);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  assert.equal(readFileSync(await download.path(), 'utf8').split('\r\n').length, 4);
  assert.deepEqual(failures, []);
  await context.close();
});
