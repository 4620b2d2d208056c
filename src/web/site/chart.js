// The depth distribution as an SVG bar chart: one bar per deepest level,
// labelled axes, the target level marked by a dashed line.
const svgNS = 'http://www.w3.org/2000/svg';

function element(name, attributes, text) {
  const node = document.createElementNS(svgNS, name);
  for (const [key, value] of Object.entries(attributes)) {
    node.setAttribute(key, String(value));
  }
  if (text !== undefined) {
    node.textContent = text;
  }
  return node;
}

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

// histogram[k - 1]: rearrangements whose deepest structure has k levels.
export function drawDepthChart(svg, histogram, target) {
  svg.replaceChildren();
  const width = 640;
  const height = 320;
  const left = 84;
  const right = 16;
  const top = 28;
  const bottom = 60;
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  const plotWidth = width - left - right;
  const plotHeight = height - top - bottom;
  const largest = Math.max(1, ...histogram);
  const step = tickStep(largest);
  const ceiling = Math.ceil(largest / step) * step;
  const y = (count) => top + plotHeight * (1 - count / ceiling);
  const slot = plotWidth / histogram.length;

  for (let tick = 0; tick <= ceiling; tick += step) {
    svg.append(element('line', { class: 'axis', x1: left - 5, x2: left, y1: y(tick), y2: y(tick) }));
    svg.append(element('text', { x: left - 8, y: y(tick) + 4, 'text-anchor': 'end' }, compact(tick)));
  }
  histogram.forEach((count, index) => {
    const level = index + 1;
    const barHeight = plotHeight * (count / ceiling);
    const bar = element('rect', {
      class: level >= target ? 'bar reached' : 'bar',
      x: left + index * slot + slot * 0.15,
      y: top + plotHeight - barHeight,
      width: slot * 0.7,
      height: barHeight,
    });
    bar.append(element('title', {}, `${level} levels: ${count}`));
    svg.append(bar);
    svg.append(element('text', { x: left + (index + 0.5) * slot, y: top + plotHeight + 22, 'text-anchor': 'middle' }, String(level)));
  });
  svg.append(element('line', { class: 'axis', x1: left, x2: left, y1: top, y2: top + plotHeight }));
  svg.append(element('line', { class: 'axis', x1: left, x2: width - right, y1: top + plotHeight, y2: top + plotHeight }));
  // The target: between the last level that falls short and the first that reaches it.
  const targetX = left + (target - 1) * slot;
  svg.append(element('line', { class: 'target', x1: targetX, x2: targetX, y1: top - 10, y2: top + plotHeight }));
  // The label reads away from the nearer edge, so that it stays inside.
  const rightHalf = targetX > left + plotWidth / 2;
  svg.append(element('text', {
    class: 'target-label', x: rightHalf ? targetX - 4 : targetX + 4, y: top - 12, 'text-anchor': rightHalf ? 'end' : 'start',
  }, `target: ${target} levels or more`));
  svg.append(element('text', { x: left + plotWidth / 2, y: height - 10, 'text-anchor': 'middle' }, 'Deepest level of the mirrored structure'));
  svg.append(element('text', { x: 14, y: top + plotHeight / 2, 'text-anchor': 'middle', transform: `rotate(-90 14 ${top + plotHeight / 2})` }, 'Rearrangements'));
}
