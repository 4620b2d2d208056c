// The page's passage mode in headless Chromium: the counts a passage gives,
// what it drops, its arc diagram and the structure in words as it is typed;
// its calculation the same as that of its counts; the diagram downloaded;
// its faults beside the boxes; a long passage in Hebrew and Greek; the
// keyboard and the accessibility check, with screenshots to look at. Run by
// CTest with CHIASM_WEB_SITE set.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import {
  axeViolations, browserSession, checked, fillForm, fillPassage, screenshotPage,
} from './harness.mjs';

const site = process.env.CHIASM_WEB_SITE;
const screenshots = path.join(site, '..', 'screenshots');

const { openPage } = browserSession();

const centred = 'A B C X C′ B′ A′';

// The diagram's arcs in the order they are drawn, each with the two
// positions it joins, where its ends stand and how high it peaks above the
// line; and the centre of each position's mark.
async function diagram(page, svg) {
  return page.evaluate((selector) => {
    const root = document.querySelector(selector);
    const marks = [...root.querySelectorAll('g.position')].map((g) => ({
      position: Number(g.dataset.position),
      kind: g.getAttribute('class').split(' ')[1],
      x: Number(g.querySelector('circle').getAttribute('cx')),
      label: g.querySelector('text.label').textContent,
      fill: g.querySelector('text.label').getAttribute('fill'),
    }));
    const arcs = [...root.querySelectorAll('path.arc')].map((arc) => {
      // M x1 y0 C x1 c x2 c x2 y0: a cubic that peaks 3/4 of the way to c.
      const [x1, y0, , c, x2, , , y1] = arc.getAttribute('d').replace(/[MC]/g, ' ').trim().split(/\s+/).map(Number);
      const box = arc.getBBox();
      return {
        level: Number(arc.dataset.level), left: Number(arc.dataset.left), right: Number(arc.dataset.right),
        x1, x2, y0, y1, height: 0.75 * (y0 - c), top: box.y,
      };
    });
    const view = root.getAttribute('viewBox').split(' ').map(Number);
    return { marks, arcs, view, links: root.querySelectorAll('path.link').length };
  }, svg);
}

function assertNestedArcs(shape, expected) {
  assert.deepEqual(shape.arcs.map((a) => [a.level, a.left, a.right]), expected);
  const xOf = new Map(shape.marks.map((m) => [m.position, m.x]));
  for (const arc of shape.arcs) {
    assert.equal(arc.x1, xOf.get(arc.left), `arc ${arc.level} starts at its left position`);
    assert.equal(arc.x2, xOf.get(arc.right), `arc ${arc.level} ends at its right position`);
    assert.equal(arc.y0, arc.y1);
    assert.ok(arc.top >= 0, `arc ${arc.level} inside the drawing`);
  }
  // Outer arcs higher: each level below the one around it.
  for (let i = 1; i < shape.arcs.length; ++i) {
    assert.ok(shape.arcs[i].height < shape.arcs[i - 1].height, JSON.stringify(shape.arcs));
  }
}

test('a passage typed: its counts, what it drops, three nested arcs and the list', async () => {
  const { page, context, failures } = await openPage();
  await page.check('#mode-passage');
  assert.equal(await page.isHidden('#chiastic'), true);
  await page.locator('#passage').pressSequentially(centred);
  await page.waitForSelector('#form[data-passage="read"]', { state: 'attached' });
  await checked(page);
  assert.equal(await page.textContent('#passage-chiastic'), '2 2 2 (A, B, C)');
  assert.equal(await page.textContent('#passage-nonchiastic'), 'none');
  assert.equal(await page.textContent('#passage-dropped'), 'X');
  assert.equal(await page.textContent('#passage-chosen'), 'the passage\'s own deepest mirrored structure: 3 levels');
  assert.equal(await page.textContent('#passage-error'), '');
  assert.deepEqual(await page.locator('#passage-structure li').allTextContents(),
    ['A: positions 1 and 7', 'B: positions 2 and 6', 'C: positions 3 and 5']);

  const shape = await diagram(page, '#passage-diagram');
  assertNestedArcs(shape, [[1, 1, 7], [2, 2, 6], [3, 3, 5]]);
  // The labels as typed, in passage order, X greyed as dropped.
  assert.deepEqual(shape.marks.map((m) => m.label), ['A', 'B', 'C', 'X', 'C′', 'B′', 'A′']);
  assert.deepEqual(shape.marks.map((m) => m.kind), ['level', 'level', 'level', 'dropped', 'level', 'level', 'level']);
  assert.equal(shape.marks[3].fill, '#767676');
  assert.ok(shape.marks.every((m, i) => i === 0 || m.x > shape.marks[i - 1].x));
  assert.equal(shape.links, 0);
  // Named for assistive technology by its title and description.
  const named = await page.evaluate(() => document.querySelector('#passage-diagram').getAttribute('aria-labelledby')
    .split(' ').map((id) => document.getElementById(id)?.textContent ?? null));
  assert.match(named[0], /^Arc diagram of the passage's mirrored structure, 3 levels$/);
  assert.match(named[1], /A at 1 and 7; B at 2 and 6; C at 3 and 5\. Other repeated labels: none\. Dropped, occurring once: X\.$/);

  // The counts fields hold what the passage gave.
  await page.check('#mode-counts');
  assert.equal(await page.inputValue('#chiastic'), '2 2 2');
  assert.equal(await page.inputValue('#nonchiastic'), '');
  assert.deepEqual(failures, []);
  await context.close();
});

test('another repeated label below the line, and the labels named', async () => {
  const { page, context } = await openPage();
  // D inside the structure and after it, where it nests with nothing.
  await fillPassage(page, { text: 'A B D B A D D' });
  assert.equal(await page.textContent('#passage-chiastic'), '2 2 (A, B)');
  assert.equal(await page.textContent('#passage-nonchiastic'), '3 (D)');
  assert.equal(await page.textContent('#passage-dropped'), 'none');
  let shape = await diagram(page, '#passage-diagram');
  assertNestedArcs(shape, [[1, 1, 5], [2, 2, 4]]);
  assert.equal(shape.links, 2);  // D from 3 to 6, and 6 to 7
  assert.deepEqual(shape.marks.filter((m) => m.kind === 'other').map((m) => m.position), [3, 6, 7]);
  assert.equal(shape.marks[2].fill, '#6b6b6b');
  assert.equal(await page.inputValue('#nonchiastic'), '3');

  await fillPassage(page, { text: 'A B C X C′ B′ A′', labels: 'A C' });
  assert.equal(await page.textContent('#passage-chiastic'), '2 2 (A, C)');
  assert.equal(await page.textContent('#passage-nonchiastic'), '2 (B)');
  assert.equal(await page.textContent('#passage-chosen'), 'the chiastic labels named: 2 levels');
  shape = await diagram(page, '#passage-diagram');
  assertNestedArcs(shape, [[1, 1, 7], [2, 3, 5]]);
  await context.close();
});

// Computes what the form holds and waits for its row of the history.
async function computeNow(page) {
  const before = await page.locator('#history-table tbody tr').count();
  await page.click('#compute');
  await page.waitForFunction((count) => document.querySelectorAll('#history-table tbody tr').length > count,
    before, { timeout: 120_000 });
  return (await page.textContent('#console-lines')).split('\n');
}

test('a passage computes as its counts do, and its diagram downloads as SVG', async () => {
  const { page, context } = await openPage();
  await fillForm(page, { label: 'centred', chiastic: '9 9', r: '10000', distribution: true });
  await fillPassage(page, { text: centred, distribution: true });
  const fromPassage = await computeNow(page);
  assert.match(await page.textContent('#result-summary'), /^centred \(2 2 2, from a passage of 7 labels\)/);
  assert.deepEqual(await page.locator('#result-structure li').allTextContents(),
    ['A: positions 1 and 7', 'B: positions 2 and 6', 'C: positions 3 and 5']);
  assertNestedArcs(await diagram(page, '#result-diagram'), [[1, 1, 7], [2, 2, 6], [3, 3, 5]]);

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-svg')]);
  assert.equal(download.suggestedFilename(), 'chiasm-passage.svg');
  const svg = readFileSync(await download.path(), 'utf8');
  assert.match(svg, /^<\?xml version="1\.0" encoding="UTF-8"\?>\n<svg [^>]*xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
  // Read back on its own, as a viewer reads the file.
  const file = await page.evaluate((text) => {
    const doc = new DOMParser().parseFromString(text, 'image/svg+xml');
    return {
      error: doc.querySelector('parsererror')?.textContent ?? null,
      root: doc.documentElement.localName,
      arcs: [...doc.querySelectorAll('path.arc')].map((a) => [a.getAttribute('data-left'), a.getAttribute('data-right'), a.getAttribute('stroke')]),
      title: doc.querySelector('svg > title')?.textContent,
      labels: [...doc.querySelectorAll('text.label')].map((t) => t.textContent),
    };
  }, svg);
  assert.equal(file.error, null);
  assert.equal(file.root, 'svg');
  assert.deepEqual(file.arcs.map(([l, r]) => [l, r]), [['1', '7'], ['2', '6'], ['3', '5']]);
  assert.ok(file.arcs.every(([, , stroke]) => /^#[0-9a-f]{6}$/.test(stroke)), 'colours in the file itself');
  assert.match(file.title, /3 levels$/);
  assert.deepEqual(file.labels, ['A', 'B', 'C', 'X', 'C′', 'B′', 'A′']);

  // The counts it stands for, in the counts mode, with the same r.
  await page.check('#mode-counts');
  await fillForm(page, { label: 'centred', chiastic: '2 2 2', r: '10000', distribution: true });
  const fromCounts = await computeNow(page);
  assert.deepEqual(fromPassage, fromCounts);
  assert.match(fromPassage[0], /^Reordering likelihood L {2}=0\.0\d{15}$/);
  assert.equal(await page.isHidden('#result-passage'), true);
  const [csv] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
  const rows = readFileSync(await csv.path(), 'utf8').split('\r\n');
  assert.equal(rows[1], rows[2]);
  assert.match(rows[1], /^centred,2 2 2,,0,,,estimate,6,3,/);
  await context.close();
});

// 25 elements of 5 to 12 occurrences, 200 in all, in an order drawn from
// a fixed stream: the structure's search takes seconds on such a passage.
test('the passage is read in a worker of its own, started once and kept', async () => {
  const { page, context, failures } = await openPage();
  const started = [];
  page.on('worker', (worker) => started.push(worker.url()));
  // The passage's own worker, started once a passage is asked for.
  await fillPassage(page, { text: 'A A' });
  assert.equal(started.length, 1);
  assert.match(started[0], /worker\.js$/);
  // Passages typed one after the other: the latest is shown, no worker
  // started again.
  for (const text of ['A B', 'A B B', 'A B B A']) {
    await page.fill('#passage', text);
  }
  await fillPassage(page, { text: 'A B B A' });
  assert.equal(await page.textContent('#passage-chiastic'), '2 2 (A, B)');
  await fillPassage(page, { text: centred });
  assert.equal(await page.textContent('#passage-chiastic'), '2 2 2 (A, B, C)');
  assert.equal(started.length, 1);
  assert.deepEqual(failures, []);
  await context.close();
});

const faultCases = [
  { passage: { text: '' }, where: '#passage-error' },
  { passage: { text: 'A B C' }, where: '#passage-error' },
  { passage: { text: 'A ′′ A' }, where: '#passage-error' },
  { passage: { text: 'A B B A', labels: 'C' }, where: '#chiastic-labels-error', says: /\bC\b/ },
  { passage: { text: 'A B C B A', labels: 'C' }, where: '#chiastic-labels-error', says: /\bC\b/ },
  { passage: { text: 'A B B A', labels: 'A A' }, where: '#chiastic-labels-error', says: /\bA\b/ },
  { passage: { text: 'A B A B', labels: 'A B' }, where: '#chiastic-labels-error' },
  { passage: { text: 'A B A B', d: '1' }, where: '#passage-d-error' },
  { passage: { text: 'A B B A', d: 'x' }, where: '#passage-d-error', says: /^'x' is not an integer/ },
];

test('a fault shows beside its box, and nothing is computed', async () => {
  const { page, context } = await openPage();
  for (const { passage, where, says } of faultCases) {
    await fillPassage(page, passage);
    const message = await page.textContent(where);
    assert.ok(message.length > 1, `${JSON.stringify(passage)}: ${where} says nothing`);
    if (says) {
      assert.match(message, says, JSON.stringify(passage));
    }
    assert.equal(await page.getAttribute(where.replace('-error', ''), 'aria-invalid'), 'true');
    assert.equal(await page.isHidden('#passage-derived'), true, JSON.stringify(passage));
  }
  // The last fault is d's: Compute is refused there, and the box focused.
  await page.click('#compute');
  await page.waitForFunction(() => document.querySelector('#status').textContent.startsWith('Nothing was computed'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'passage-d');
  assert.equal(await page.locator('#history-table tbody tr').count(), 0);
  // Mended, the messages go.
  await fillPassage(page, { text: 'A B B A' });
  assert.equal(await page.textContent('#passage-d-error'), '');
  assert.equal(await page.getAttribute('#passage-d', 'aria-invalid'), 'false');
  assert.equal(await page.isVisible('#passage-derived'), true);
  await context.close();
});

test('the keyboard alone chooses the passage, types it and computes', async () => {
  const { page, context } = await openPage();
  const focused = () => page.evaluate(() => document.activeElement.id);
  await page.keyboard.press('Tab');  // the skip link
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'label');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'mode-counts');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focused(), 'mode-passage');
  assert.equal(await page.isChecked('#mode-passage'), true);
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'passage');
  await page.keyboard.type(centred);
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'chiastic-labels');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'passage-d');
  await page.waitForSelector('#passage-derived:not([hidden])');
  // The diagram's region takes the focus, so that its arrows scroll it.
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.className), 'diagram-scroll');
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#history-table tbody tr');
  assert.equal(await page.isVisible('#result-passage'), true);
  assert.deepEqual(await page.locator('#result-structure li').allTextContents(),
    ['A: positions 1 and 7', 'B: positions 2 and 6', 'C: positions 3 and 5']);
  await context.close();
});

// A long passage in Hebrew and Greek: 50 elements, 200 occurrences and 60
// labels that occur once. The first 25 elements mirror one another in
// Hebrew letters (their final forms among them), then 25 Greek ones (final
// sigma among them) each occur 6 times in turn, with singles between.
function longPassage() {
  const hebrew = Array.from({ length: 25 }, (_, i) => String.fromCodePoint(0x05d0 + i));
  const greek = Array.from({ length: 25 }, (_, i) => String.fromCodePoint(0x03b1 + i));
  const singles = Array.from({ length: 60 }, (_, i) => `x${i + 1}`);
  const labels = [...hebrew, ...[...hebrew].reverse().map((l) => `${l}′`)];
  for (let round = 0; round < 6; ++round) {
    greek.forEach((g, i) => {
      labels.push(g);
      if ((round * 25 + i) % 5 === 0 && singles.length > 0) {
        labels.push(singles.pop());
      }
    });
  }
  labels.splice(25, 0, ...singles);
  return labels.join(' ');
}

test('a long passage in Hebrew and Greek stays legible: it scrolls, labels apart', async () => {
  const { page, context } = await openPage({ viewport: { width: 1280, height: 900 } });
  await fillPassage(page, { text: longPassage() });
  assert.equal(await page.textContent('#passage-error'), '');
  const shape = await diagram(page, '#passage-diagram');
  assert.equal(shape.marks.length, 260);
  assert.equal(shape.arcs.length, 25);
  assert.equal(shape.marks[0].label, 'א');
  // The outermost joins the first label with its return, after the 30
  // singles put among the Hebrew ones.
  assert.deepEqual([shape.arcs[0].left, shape.arcs[0].right], [1, 80]);
  assert.equal(shape.marks[79].label, 'א′');
  assert.ok(shape.marks.some((m) => m.label === 'ω'));
  const layout = await page.evaluate(() => {
    const scroll = document.querySelector('#passage-panel .diagram-scroll');
    const labels = [...document.querySelectorAll('#passage-diagram text.label')].map((t) => t.getBBox());
    return {
      scrollWidth: scroll.scrollWidth,
      clientWidth: scroll.clientWidth,
      overflow: document.documentElement.scrollWidth - window.innerWidth,
      labels: labels.map((b) => ({ left: b.x, right: b.x + b.width, width: b.width })),
    };
  });
  assert.ok(layout.scrollWidth > 2 * layout.clientWidth, JSON.stringify(layout).slice(0, 200));
  assert.ok(layout.overflow <= 0, `${layout.overflow} px too wide`);
  // Every label drawn with some width (a font has it), none over the next.
  for (let i = 0; i < layout.labels.length; ++i) {
    assert.ok(layout.labels[i].width > 4, `label ${i + 1} has no width`);
    if (i > 0) {
      assert.ok(layout.labels[i - 1].right < layout.labels[i].left, `labels ${i} and ${i + 1} overlap`);
    }
  }
  assertNestedArcs(shape, shape.arcs.map((a) => [a.level, a.left, a.right]));
  await context.close();
});

test('accessibility: axe finds no violation at 375 and 1280 px in the passage mode; screenshots', async () => {
  mkdirSync(screenshots, { recursive: true });
  for (const width of [375, 1280]) {
    const { page, context } = await openPage({ viewport: { width, height: 900 }, bypassCSP: true });
    await fillForm(page, { label: 'Genesis 1', chiastic: '2', r: '10000', distribution: true });
    await fillPassage(page, { text: 'A B C D X D′ C′ E B′ A′ E' });
    assert.deepEqual(await axeViolations(page), []);
    await computeNow(page);
    assert.deepEqual(await axeViolations(page), []);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `${overflow} px too wide at ${width} px`);
    await screenshotPage(page, path.join(screenshots, `passage-${width}.png`));
    // A fault shown too.
    await fillPassage(page, { text: 'A B C' });
    assert.deepEqual(await axeViolations(page), []);
    await context.close();
  }
});
