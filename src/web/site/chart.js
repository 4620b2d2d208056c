// The depth distribution as an SVG bar chart: one bar per deepest level,
// labelled axes, the target level marked by a dashed line. It is drawn at
// the width it is shown, so that its text keeps the page's size on a phone
// as on a desktop, and drawn again when that width changes. A long run of
// empty levels after the deepest one reached (50 levels of which 14 are
// reached, say) takes one slot with its range, split at the target, and
// the level numbers are labelled every k-th, k as small as keeps them apart.
import { svgElement as element } from './svg.js';

const widest = 640;    // the chart's width beside the form on a desktop
const narrowest = 260;
const leastRun = 3;    // empty levels in a row that take one slot
const runSlots = 2;    // the width of such a slot, in levels
const labelGap = 6;    // between two level labels, at least

// A round step for about five ticks up to `top`.
function tickStep(top) {
  const rough = top / 5;
  const power = 10 ** Math.floor(Math.log10(rough));
  for (const factor of [1, 2, 5, 10]) {
    if (factor * power >= rough) {
      return factor * power;
    }
  }
  return 10 * power;
}

function compact(value) {
  if (value >= 1e6) {
    return `${value / 1e6} M`;
  }
  if (value >= 1e4) {
    return `${value / 1e3} k`;
  }
  return String(value);
}

const rangeText = (first, last) => (first === last ? String(first) : `${first}–${last}`);

// The chart's slots, in order: a level of its own ({ first, last } equal,
// with its count), or a run of at least leastRun empty levels after the
// deepest level reached, split where the target falls inside it.
export function depthSlots(histogram, target) {
  let deepest = 0;  // the deepest level any rearrangement reached
  histogram.forEach((count, index) => {
    if (count > 0) {
      deepest = index + 1;
    }
  });
  const slots = [];
  const levels = (first, last) => {
    for (let level = first; level <= last; ++level) {
      slots.push({ first: level, last: level, count: histogram[level - 1], run: false });
    }
  };
  const emptyRun = (first, last) => {
    if (last - first + 1 >= leastRun) {
      slots.push({ first, last, count: 0, run: true });
    } else {
      levels(first, last);
    }
  };
  levels(1, deepest);
  if (target > deepest + 1 && target <= histogram.length) {
    emptyRun(deepest + 1, target - 1);
    emptyRun(target, histogram.length);
  } else {
    emptyRun(deepest + 1, histogram.length);
  }
  return slots;
}

// The text size of the chart's labels, in its units (CSS pixels, as it is
// drawn at the width it is shown).
function labelSize(svg) {
  const probe = element('text', {}, '0');
  svg.append(probe);
  const size = parseFloat(getComputedStyle(probe).fontSize) || 12;
  probe.remove();
  return size;
}

// A text's width at `size`: measured where the browser can, else a digit's
// usual width, a little generously.
let measure = null;
function textWidth(text, size, family) {
  if (measure === null) {
    measure = document.createElement('canvas').getContext('2d') ?? false;
  }
  if (!measure) {
    return [...text].length * size * 0.65;
  }
  measure.font = `${size}px ${family}`;
  return measure.measureText(text).width;
}

function draw(svg, histogram, target, width) {
  svg.replaceChildren();
  const height = Math.round(Math.min(320, Math.max(240, width * 0.55)));
  const left = 64;
  const right = 16;
  const top = 28;
  const bottom = 56;
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.setAttribute('width', width);
  svg.setAttribute('height', height);
  const plotWidth = width - left - right;
  const plotHeight = height - top - bottom;
  const largest = Math.max(1, ...histogram);
  const step = tickStep(largest);
  const ceiling = Math.ceil(largest / step) * step;
  const y = (count) => top + plotHeight * (1 - count / ceiling);
  const slots = depthSlots(histogram, target);
  const units = slots.reduce((sum, slot) => sum + (slot.run ? runSlots : 1), 0);
  const unit = plotWidth / units;
  let x = left;
  for (const slot of slots) {
    slot.x = x;
    slot.width = (slot.run ? runSlots : 1) * unit;
    x += slot.width;
  }

  for (let tick = 0; tick <= ceiling; tick += step) {
    svg.append(element('line', { class: 'axis', x1: left - 5, x2: left, y1: y(tick), y2: y(tick) }));
    svg.append(element('text', { x: left - 8, y: y(tick) + 4, 'text-anchor': 'end' }, compact(tick)));
  }
  const axisY = top + plotHeight;
  for (const slot of slots) {
    if (slot.run) {
      // No bar: a break in the axis, and the run's levels in the title.
      const middle = slot.x + slot.width / 2;
      const mark = element('g', { class: 'run' });
      mark.append(element('title', {}, `${slot.first} to ${slot.last} levels: none`));
      for (const offset of [-3, 3]) {
        mark.append(element('line', {
          class: 'break', x1: middle + offset - 3, x2: middle + offset + 3, y1: axisY + 6, y2: axisY - 6,
        }));
      }
      svg.append(mark);
      continue;
    }
    const barHeight = plotHeight * (slot.count / ceiling);
    const bar = element('rect', {
      class: slot.first >= target ? 'bar reached' : 'bar',
      x: slot.x + slot.width * 0.15,
      y: axisY - barHeight,
      width: slot.width * 0.7,
      height: barHeight,
    });
    bar.append(element('title', {}, `${slot.first} levels: ${slot.count}`));
    svg.append(bar);
  }
  svg.append(element('line', { class: 'axis', x1: left, x2: left, y1: top, y2: axisY }));
  svg.append(element('line', { class: 'axis', x1: left, x2: width - right, y1: axisY, y2: axisY }));
  levelLabels(svg, slots, axisY + 22);
  // The target: between the last level that falls short and the first that reaches it.
  const at = slots.find((slot) => slot.first >= target);
  const targetX = at ? at.x : width - right;
  svg.append(element('line', { class: 'target', x1: targetX, x2: targetX, y1: top - 10, y2: axisY }));
  // The label reads to the right of the line where it fits there (bold
  // text is wider than measured, hence the tenth more), else to its left.
  const targetText = `target: ${target} levels or more`;
  const targetWidth = 1.1 * textWidth(targetText, labelSize(svg), getComputedStyle(svg).fontFamily || 'sans-serif');
  const toRight = targetX + 4 + targetWidth <= width;
  svg.append(element('text', {
    class: 'target-label', x: toRight ? targetX + 4 : targetX - 4, y: top - 12, 'text-anchor': toRight ? 'start' : 'end',
  }, targetText));
  svg.append(element('text', { x: left + plotWidth / 2, y: height - 10, 'text-anchor': 'middle' }, 'Deepest level of the mirrored structure'));
  svg.append(element('text', { x: 14, y: top + plotHeight / 2, 'text-anchor': 'middle', transform: `rotate(-90 14 ${top + plotHeight / 2})` }, 'Rearrangements'));
}

// The level numbers under the axis: every run's range, then each k-th
// level (and the first, where the next is far enough off), each where it
// stays clear of the labels already placed, k the least of 1, 2, 5, 10, …
// whose labels fit their slots.
function levelLabels(svg, slots, baseline) {
  const size = labelSize(svg);
  const family = getComputedStyle(svg).fontFamily || 'sans-serif';
  const labels = slots.map((slot) => {
    const text = rangeText(slot.first, slot.last);
    const middle = slot.x + slot.width / 2;
    const half = textWidth(text, size, family) / 2;
    return { slot, text, middle, left: middle - half, right: middle + half };
  });
  const single = slots.find((slot) => !slot.run);
  const widestLabel = Math.max(0, ...labels.filter((l) => !l.slot.run).map((l) => l.right - l.left));
  const k = single ? [1, 2, 5, 10, 20, 25, 50, 100].find((step) => step * single.width >= widestLabel + labelGap) ?? 100 : 1;
  const placed = labels.filter((l) => l.slot.run);
  const clear = (label) => placed.every((p) => label.right + labelGap <= p.left || label.left >= p.right + labelGap);
  const levels = labels.filter((l) => !l.slot.run);
  for (const label of [...levels.filter((l) => l.slot.first % k === 0), ...levels.filter((l) => l.slot.first === 1 && k >= 5)]) {
    if (clear(label)) {
      placed.push(label);
    }
  }
  placed.sort((a, b) => a.middle - b.middle);
  for (const label of placed) {
    svg.append(element('text', {
      class: 'level', x: label.middle, y: baseline, 'text-anchor': 'middle',
    }, label.text));
  }
}

// Each chart's latest data and the width it was drawn at, so that a new
// width draws it again.
const drawn = new WeakMap();
const resized = new ResizeObserver((entries) => {
  for (const entry of entries) {
    const svg = entry.target.querySelector('svg');
    const chart = svg && drawn.get(svg);
    if (chart && chartWidth(svg) !== chart.width) {
      drawDepthChart(svg, chart.histogram, chart.target);
    }
  }
});

function chartWidth(svg) {
  const shown = svg.parentElement?.clientWidth ?? 0;
  return shown > 0 ? Math.max(narrowest, Math.min(widest, Math.floor(shown))) : widest;
}

// histogram[k - 1]: rearrangements whose deepest structure has k levels.
export function drawDepthChart(svg, histogram, target) {
  const width = chartWidth(svg);
  if (!drawn.has(svg)) {
    resized.observe(svg.parentElement);
  }
  drawn.set(svg, { histogram, target, width });
  draw(svg, histogram, target, width);
}

// The chart in words, its length bounded however many levels it has: the
// levels reached, the most frequent, and the target.
export function depthSummary(histogram, target, reached) {
  const held = histogram.map((count, index) => ({ level: index + 1, count })).filter((l) => l.count > 0);
  const most = held.reduce((a, b) => (b.count > a.count ? b : a), held[0] ?? { level: 0, count: 0 });
  const range = held.length === 0 ? 'none'
    : `${rangeText(held[0].level, held[held.length - 1].level)} levels`;
  return `Rearrangements by the deepest mirrored structure they hold, of 1 to ${histogram.length} levels: `
    + `they hold ${range}, most often ${most.level} (${most.count}). `
    + `The dashed line marks the target of ${target} levels; ${reached} reach it. Every count is in the table below.`;
}

// Every count of the chart as the rows of `body`: a level a row, each run
// of empty levels the chart joins one row.
export function fillDepthTable(body, histogram, target) {
  body.replaceChildren(...depthSlots(histogram, target).map((slot) => {
    const row = document.createElement('tr');
    const level = document.createElement('th');
    level.scope = 'row';
    level.textContent = rangeText(slot.first, slot.last);
    const count = document.createElement('td');
    count.className = 'number';
    count.textContent = String(slot.count);
    row.append(level, count);
    return row;
  }));
}
