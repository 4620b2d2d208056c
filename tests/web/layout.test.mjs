// The page's look and layout as a reader meets it: Compute in reach,
// choices that are not offered looking so, a depth chart legible at 50
// levels, tables that reflow instead of hiding columns, the dark scheme,
// the result read out, the keyboard's stops, and screenshots of each state
// in both schemes at a phone's and a desktop's width. Run by CTest with
// CHIASM_WEB_SITE set.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { test } from 'node:test';
import {
  axeViolations, browserSession, checked, compute, fillForm, fillPassage, screenshotPage, screenshotStates,
} from './harness.mjs';

const require = createRequire(import.meta.url);
const site = process.env.CHIASM_WEB_SITE;
const screenshots = path.join(site, '..', 'screenshots');

const { openPage } = browserSession();

// The road case with P and its chart; 50 levels, of 49 chiastic elements
// twice each and one other element, whose rearrangements reach 6 to 14
// levels, far from the target of 49.
const states = Object.fromEntries(screenshotStates);
const { result: road, fifty } = states;

const phone = { width: 375, height: 667 };
const desktop = { width: 1280, height: 900 };
// 1280 px at 200% zoom: half the CSS pixels, each drawn twice.
const zoomed = { viewport: { width: 640, height: 450 }, deviceScaleFactor: 2 };

// The box of `selector` and whether its middle is itself, not something
// drawn over it.
async function place(page, selector) {
  return page.locator(selector).evaluate((e) => {
    const r = e.getBoundingClientRect();
    const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
    return { top: r.top, bottom: r.bottom, uncovered: hit !== null && e.contains(hit) };
  });
}

test('Compute is in the first window with the default form, at 1280×900 and 375×667', async () => {
  for (const viewport of [desktop, phone]) {
    const { page, context } = await openPage({ viewport });
    const button = await place(page, '#compute');
    assert.ok(button.top >= 0 && button.bottom <= viewport.height, `${viewport.width}: ${JSON.stringify(button)}`);
    assert.ok(button.uncovered, `${viewport.width}: Compute is covered`);
    if (viewport === desktop) {
      // The whole form fits: the explanations follow it.
      const form = await page.locator('#form').boundingBox();
      assert.ok(form.y + form.height <= viewport.height, `the form ends at ${form.y + form.height}`);
    } else {
      // It stays in reach while the rest of the form is scrolled through.
      await page.locator('#M').scrollIntoViewIfNeeded();
      await page.mouse.wheel(0, 200);
      const later = await place(page, '#compute');
      assert.ok(later.top >= 0 && later.bottom <= viewport.height && later.uncovered, JSON.stringify(later));
    }
    await context.close();
  }
});

// The colour and opacity a choice's control and label are drawn with.
async function looks(page, id) {
  return page.evaluate((radio) => {
    const control = document.getElementById(radio);
    const label = document.querySelector(`label[for="${radio}"]`);
    const why = (control.getAttribute('aria-describedby') ?? '').split(' ')
      .map((name) => document.getElementById(name)?.textContent ?? '').join(' ').trim();
    return {
      disabled: control.disabled, opacity: getComputedStyle(control).opacity, colour: getComputedStyle(label).color, why,
    };
  }, id);
}

test('a choice not offered looks it, and its note says why', async () => {
  const { page, context } = await openPage({ viewport: desktop });
  await fillForm(page, { chiastic: '2 2 2 2', r: '10' });
  const offered = await looks(page, 'method-closed');
  assert.equal(offered.disabled, false);
  await fillForm(page, { chiastic: '2 2 3', nonchiastic: '2', r: '10' });
  const closed = await looks(page, 'method-closed');
  assert.equal(closed.disabled, true);
  assert.notEqual(closed.opacity, offered.opacity);
  assert.notEqual(closed.colour, offered.colour);
  assert.match(closed.why, /^Only for a simple chiasm: no nonchiastic elements,\s+every count 2\.$/);
  // Exact, refused for its number of arrangements, says so.
  await fillForm(page, { chiastic: Array(20).fill('4').join(' '), r: '10' });
  const exact = await looks(page, 'method-exact');
  assert.equal(exact.disabled, true);
  assert.deepEqual([exact.opacity, exact.colour], [closed.opacity, closed.colour]);
  assert.match(exact.why, /^Not offered: .* arrangements, too many to count here\.$/);
  await context.close();
});

// What the chart shows: its level labels' boxes in the window, its bars,
// the titles of its runs of empty levels.
async function chartShape(page) {
  return page.evaluate(() => ({
    labels: [...document.querySelectorAll('#chart text.level')].map((t) => {
      const r = t.getBoundingClientRect();
      return { text: t.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
    }),
    bars: [...document.querySelectorAll('#chart rect title')].map((t) => t.textContent),
    runs: [...document.querySelectorAll('#chart .run title')].map((t) => t.textContent),
    caption: document.querySelector('#chart-caption').textContent,
    table: [...document.querySelectorAll('#chart-table tbody tr')].map((row) => [...row.cells].map((c) => c.textContent)),
    svgRight: document.querySelector('#chart').getBoundingClientRect().right,
  }));
}

function assertApart(labels, where) {
  assert.ok(labels.length >= 3, `${where}: ${labels.length} labels`);
  for (let i = 0; i < labels.length; ++i) {
    for (let j = i + 1; j < labels.length; ++j) {
      const [a, b] = [labels[i], labels[j]];
      const apart = a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
      assert.ok(apart, `${where}: labels ${a.text} and ${b.text} overlap`);
    }
  }
}

test('the depth chart at 50 levels: labels apart, the empty tail joined, the caption short, every count in the table', async () => {
  const { page, context } = await openPage({ viewport: desktop });
  await compute(page, fifty);
  const wide = await chartShape(page);
  assertApart(wide.labels, '1280 px');
  // A bar for each level up to the deepest reached, the rest joined in two
  // runs split at the target.
  assert.equal(wide.bars.length, 14 + 2, wide.bars.join('; '));
  assert.deepEqual(wide.bars.slice(-2), ['49 levels: 0', '50 levels: 0']);
  assert.deepEqual(wide.runs, ['15 to 48 levels: none']);
  assert.ok(wide.labels.some((l) => l.text === '15–48'));
  assert.ok(wide.caption.length <= 260, `${wide.caption.length} characters: ${wide.caption}`);
  assert.match(wide.caption, /of 1 to 50 levels: they hold 6–14 levels, most often \d+ \(\d+\)\. .*target of 49 levels; 0 reach it\./);
  // The table holds every rearrangement, each level once.
  const levels = wide.table.flatMap(([range]) => {
    const [first, last = first] = range.split('–').map(Number);
    return Array.from({ length: last - first + 1 }, (_, i) => first + i);
  });
  assert.deepEqual(levels, Array.from({ length: 50 }, (_, i) => i + 1));
  assert.equal(wide.table.reduce((sum, [, count]) => sum + Number(count), 0), 1000);
  // Drawn again at a phone's width, as a window turned or narrowed is.
  await page.setViewportSize(phone);
  await page.waitForFunction(() => document.querySelector('#chart').getAttribute('width') < 400);
  const narrow = await chartShape(page);
  assertApart(narrow.labels, '375 px');
  assert.ok(narrow.svgRight <= phone.width, `the chart ends at ${narrow.svgRight}`);
  const size = await page.locator('#chart text.level').first().evaluate((t) => t.getBoundingClientRect().height);
  assert.ok(size >= 12, `level labels ${size} px high`);
  await context.close();
});

test('the depth chart of four levels labels each one', async () => {
  const { page, context } = await openPage({ viewport: phone });
  await compute(page, road);
  const shape = await chartShape(page);
  assert.deepEqual(shape.labels.map((l) => l.text), ['1', '2', '3', '4']);
  assert.deepEqual(shape.runs, []);
  assert.deepEqual(shape.table, [['1', '362'], ['2', '6228'], ['3', '3196'], ['4', '214']]);
  await context.close();
});

// Every data cell of the result and the history, and how it lies in the
// window and in its table's box.
async function cellsOutside(page) {
  return page.evaluate(() => [...document.querySelectorAll('#result-table tbody th, #result-table tbody td, #history-table tbody td')]
    .filter((cell) => cell.getClientRects().length > 0)
    .map((cell) => {
      const r = cell.getBoundingClientRect();
      const wrap = cell.closest('.table-wrap');
      const box = wrap.getBoundingClientRect();
      return {
        text: cell.textContent, left: r.left, right: r.right, boxLeft: box.left, boxRight: box.left + wrap.clientWidth,
      };
    })
    .filter((c) => c.left < 0 || c.right > window.innerWidth || c.left < c.boxLeft - 0.5 || c.right > c.boxRight + 0.5));
}

test('no column hidden sideways: every cell in sight at 375 px, at 200% zoom and at 1280 px', async () => {
  for (const options of [{ viewport: phone }, zoomed, { viewport: desktop }]) {
    const { page, context } = await openPage(options);
    await compute(page, road);
    await compute(page, { ...fifty, N: '10', M: '1' });
    const width = options.viewport.width;
    assert.deepEqual(await cellsOutside(page), [], `${width} px`);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(overflow <= 0, `${overflow} px too wide at ${width} px`);
    // Where the rows are cards, each cell says its column.
    const labels = await page.locator('#history-table tbody tr').first().locator('td')
      .evaluateAll((cells) => cells.map((c) => c.dataset.label));
    assert.deepEqual(labels, ['#', 'Label', 'Counts', 'Method', 'L', '± L', 'P', '± P']);
    await context.close();
  }
});

// WCAG's contrast of two "rgb(r, g, b)" colours.
function contrast(a, b) {
  const luminance = (colour) => {
    const [r, g, b2] = colour.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b2;
  };
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

test('the dark scheme: a dark page, its text and drawings in contrast, the SVG file as it is on its own', async () => {
  const { page, context } = await openPage({ viewport: desktop, colorScheme: 'dark', bypassCSP: true });
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  assert.ok(contrast(background, 'rgb(0, 0, 0)') < 1.5, background);
  assert.deepEqual(await axeViolations(page), []);
  await compute(page, road);
  // Each kind of position: levels, A's third occurrence, E repeated, X once.
  await fillPassage(page, { text: 'A B C X C′ B′ A′ E A E' });
  assert.deepEqual(await axeViolations(page), []);
  // axe leaves an SVG's text to a person: the chart's and the diagram's
  // colours against the page's.
  const drawn = await page.evaluate(() => {
    const fill = (selector) => getComputedStyle(document.querySelector(selector)).fill;
    return {
      chart: [fill('#chart text.level'), fill('#chart .target-label')],
      diagram: [fill('#passage-diagram .position.level .label'), fill('#passage-diagram .position.chiastic .label'),
        fill('#passage-diagram .position.other .label'), fill('#passage-diagram .position.dropped .label'),
        fill('#passage-diagram .number')],
      paper: fill('#passage-diagram .paper'),
    };
  });
  assert.ok(contrast(drawn.paper, 'rgb(0, 0, 0)') < 1.5, `the diagram's paper ${drawn.paper}`);
  // No outline drawn around any text by a colour meant for the arcs.
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#passage-diagram text, #chart text')]
    .map((t) => getComputedStyle(t).stroke).filter((stroke) => stroke !== 'none')), []);
  for (const colour of [...drawn.chart, ...drawn.diagram]) {
    assert.ok(contrast(colour, background) >= 4.5, `${colour} on ${background}: ${contrast(colour, background)}`);
  }
  // The file keeps its own light colours, readable wherever it is opened.
  await page.click('#compute');
  await page.waitForSelector('#result-passage:not([hidden])');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download-svg')]);
  const file = readFileSync(await download.path(), 'utf8');
  const alone = await context.newPage();
  await alone.setContent(file.replace(/^<\?xml[^>]*>\n/, ''));
  const standalone = await alone.evaluate(() => ({
    paper: getComputedStyle(document.querySelector('.paper')).fill,
    labels: [...document.querySelectorAll('.label')].map((t) => getComputedStyle(t).fill),
  }));
  assert.equal(standalone.paper, 'rgb(255, 255, 255)');
  for (const colour of standalone.labels) {
    assert.ok(contrast(colour, standalone.paper) >= 4.5, `${colour} on white in the file`);
  }
  await context.close();
});

test('the result is read out: L, and P where given, in a polite live region', async () => {
  const { page, context } = await openPage({ viewport: desktop });
  const region = page.locator('#result-announcement');
  assert.equal(await region.getAttribute('aria-live'), 'polite');
  assert.equal(await region.textContent(), '');
  await compute(page, road);
  assert.equal(await region.textContent(), 'Calculation 1: L, reordering likelihood 0.341000, margin 0.00583952. '
    + 'P, chiastic likelihood 0.985152, margin 0.00182726.');
  // Without P, L alone; a region in the page (not hidden), so that it is heard.
  await compute(page, { label: 'simple', chiastic: '2 2 2', method: 'closed' });
  assert.match(await region.textContent(), /^Calculation 2: L, reordering likelihood 0\.0666667, margin 0\.$/);
  assert.equal(await region.evaluate((e) => e.closest('[hidden]') === null && getComputedStyle(e).display !== 'none'), true);
  await context.close();
});

// Each element Tab stops on, from the top of the page until it leaves it:
// its name as the accessibility tree gives it, and whether it is in sight
// and not drawn over.
async function tabStops(page, context) {
  const cdp = await context.newCDPSession(page);
  await cdp.send('Accessibility.enable');
  // From the top: the body focused for a moment, so that Tab starts there.
  await page.evaluate(() => {
    window.scrollTo(0, 0);
    document.body.tabIndex = -1;
    document.body.focus();
    document.body.removeAttribute('tabindex');
  });
  const stops = [];
  for (let i = 0; i < 80; ++i) {
    await page.keyboard.press('Tab');
    const where = await page.evaluate(() => {
      const e = document.activeElement;
      if (!e || e === document.body) {
        return null;
      }
      const r = e.getBoundingClientRect();
      const left = Math.max(0, r.left);
      const right = Math.min(window.innerWidth, r.right);
      const top = Math.max(0, r.top);
      const bottom = Math.min(window.innerHeight, r.bottom);
      const hit = right > left && bottom > top ? document.elementFromPoint((left + right) / 2, (top + bottom) / 2) : null;
      return { what: `${e.tagName.toLowerCase()}#${e.id}.${e.className}`, seen: hit !== null && e.contains(hit) };
    });
    if (where === null || stops.some((s) => s.what === where.what)) {
      break;
    }
    const { result } = await cdp.send('Runtime.evaluate', { expression: 'document.activeElement' });
    const { nodes } = await cdp.send('Accessibility.getPartialAXTree', { objectId: result.objectId, fetchRelatives: false });
    stops.push({ ...where, name: nodes[0]?.name?.value ?? '' });
  }
  await cdp.detach();
  return stops;
}

test('every stop of the keyboard is in sight and named, none on a hidden or empty box', async () => {
  for (const viewport of [phone, desktop]) {
    const { page, context } = await openPage({ viewport });
    await checked(page);
    const fresh = await tabStops(page, context);
    assert.deepEqual(fresh.map((s) => s.what.split('.')[0]), ['a#', 'a#', 'input#label', 'input#mode-counts', 'input#chiastic',
      'input#nonchiastic', 'input#method-estimate', 'input#r', 'input#distribution', 'input#d', 'input#N', 'input#M',
      'button#compute', 'summary#'], `${viewport.width}: ${JSON.stringify(fresh)}`);
    await compute(page, road);
    const shown = await tabStops(page, context);
    assert.ok(shown.length > fresh.length, JSON.stringify(shown));
    for (const stop of [...fresh, ...shown]) {
      assert.ok(stop.seen, `${viewport.width}: ${stop.what} is out of sight or covered`);
      assert.notEqual(stop.name.trim(), '', `${viewport.width}: ${stop.what} has no name`);
    }
    await context.close();
  }
});

// axe's violations, and where its check could not decide whether an
// attribute is allowed: a name on an element that takes none.
async function axeFindings(page) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const results = await page.evaluate(() => window.axe.run(document));
  return [...results.violations, ...results.incomplete.filter((r) => r.id.startsWith('aria-'))]
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('the console lines are a figure with its caption, no name on a bare block', async () => {
  const { page, context } = await openPage({ viewport: phone, bypassCSP: true });
  await compute(page, road);
  assert.deepEqual(await axeFindings(page), []);
  const block = await page.locator('#console-lines').evaluate((pre) => ({
    label: pre.getAttribute('aria-label'),
    figure: pre.closest('figure')?.querySelector('figcaption h3')?.textContent,
    scrolls: pre.scrollWidth > pre.clientWidth,
  }));
  assert.deepEqual(block, { label: null, figure: 'In the console\'s 18-character layout', scrolls: false });
  await context.close();
});

test('screenshots at 375 and 1280 px, light and dark: fresh, with a result, with 50 levels; axe finds nothing in each', async () => {
  mkdirSync(screenshots, { recursive: true });
  for (const colorScheme of ['light', 'dark']) {
    for (const width of [375, 1280]) {
      const { page, context } = await openPage({ viewport: { width, height: 900 }, colorScheme, bypassCSP: true });
      for (const [state, fields] of screenshotStates) {
        if (fields) {
          await compute(page, fields);
        }
        assert.deepEqual(await axeFindings(page), [], `${state} at ${width} px, ${colorScheme}`);
        const name = `layout-${state}-${width}-${colorScheme}`;
        if (state === 'fresh') {
          await page.screenshot({ path: path.join(screenshots, `${name}-window.png`) });
        }
        await screenshotPage(page, path.join(screenshots, `${name}.png`));
      }
      await context.close();
    }
  }
});
