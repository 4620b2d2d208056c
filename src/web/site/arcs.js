// A passage's structure as an SVG arc diagram: its labels in passage order
// on a line, each level of the structure an arc joining its two positions
// (the outermost highest), the other repeated labels linked below the line
// in a quieter colour, the labels that occur once grey. Everything is drawn
// with presentation attributes, so that the downloaded file looks the same
// on its own. A long passage gets a wider drawing, never a squeezed one:
// the page scrolls it sideways.
import { svgElement as element, svgNS } from './svg.js';

const font = 'system-ui, "Noto Sans", "DejaVu Sans", sans-serif';
const ink = '#1b1b1b';
const muted = '#595959';
const quiet = '#6b6b6b';   // other repeated labels and their links
const dropped = '#767676'; // the lightest grey that keeps 4.5:1 on white
const baseline = '#8a8a8a';
// The levels in turn, so that neighbouring arcs are told apart.
const levelColours = ['#1f4e8c', '#2d6a4f', '#7b2cbf', '#8a4b08'];

const labelSize = 15;
const positionSize = 11;
const shownLength = 16;   // code points of a label shown; all of it in its title
const leastSlot = 34;     // room for a position number of three digits
const innermost = 16;     // the height of the innermost arc
const levelsHeight = 200; // what the levels above the innermost share, at most
const greatestStep = 28;
const leastStep = 5;

const round = (value) => Math.round(value * 10) / 10;

// A label as the line shows it: at most shownLength code points.
export function shownLabel(label) {
  const points = [...label];
  return points.length > shownLength ? `${points.slice(0, shownLength - 1).join('')}…` : label;
}

let measure = null;
function textWidth(text, size) {
  if (measure === null) {
    measure = document.createElement('canvas').getContext('2d') ?? false;
  }
  if (!measure) {
    return [...text].length * size * 0.62;
  }
  measure.font = `${size}px ${font}`;
  return measure.measureText(text).width;
}

// "A: positions 1 and 7", a level of the structure in words.
export function levelText(level) {
  return `${level.label}: positions ${level.left} and ${level.right}`;
}

// What each position is: the level it stands at (1 the outermost), or
// whether it is a chiastic element's other occurrence, another repeated
// label or a dropped one.
function roles(passage) {
  const role = passage.labels.map(() => ({ kind: 'dropped', level: 0 }));
  for (const element of passage.chiastic) {
    element.positions.forEach((p) => { role[p - 1] = { kind: 'chiastic', level: 0 }; });
  }
  for (const element of passage.nonchiastic) {
    element.positions.forEach((p) => { role[p - 1] = { kind: 'other', level: 0 }; });
  }
  passage.structure.forEach((level, index) => {
    role[level.left - 1] = { kind: 'level', level: index + 1 };
    role[level.right - 1] = { kind: 'level', level: index + 1 };
  });
  return role;
}

// The height of each level's arc: the innermost lowest, each level out one
// step higher, the steps shrinking with many levels down to a least one.
export function arcHeights(levels) {
  const step = levels <= 1 ? 0 : Math.max(leastStep, Math.min(greatestStep, Math.floor(levelsHeight / (levels - 1))));
  return Array.from({ length: levels }, (_, index) => innermost + (levels - 1 - index) * step);
}

// The class by which the page gives a level its scheme's colour.
const tone = (level) => `tone-${((level - 1) % levelColours.length) + 1}`;

function colourOf(role) {
  switch (role.kind) {
    case 'level': return levelColours[(role.level - 1) % levelColours.length];
    case 'chiastic': return ink;
    case 'other': return quiet;
    default: return dropped;
  }
}

function description(passage) {
  const levels = passage.structure.map((level) => `${level.label} at ${level.left} and ${level.right}`);
  const others = passage.nonchiastic.map((element) => `${element.label} at ${element.positions.join(', ')}`);
  return `${passage.labels.length} labels in order. ${passage.structure.length} levels, outermost first: ${levels.join('; ')}. `
    + `Other repeated labels: ${others.length > 0 ? others.join('; ') : 'none'}. `
    + `Dropped, occurring once: ${passage.dropped.length > 0 ? passage.dropped.join(', ') : 'none'}.`;
}

// Draws `passage` (the engine's answer) into `svg`; `tokens`, where given,
// are the labels as typed (primes and all), one for each of its labels.
// `id` prefixes the ids of the title and description.
export function drawPassageDiagram(svg, passage, id) {
  svg.replaceChildren();
  const tokens = passage.tokens ?? passage.labels;
  const role = roles(passage);
  const shown = tokens.map(shownLabel);
  const slots = shown.map((text, i) => Math.max(leastSlot, textWidth(text, labelSize) + 14,
    textWidth(String(i + 1), positionSize) + 14));
  const pad = 12;
  const xs = [];
  let right = pad;
  for (const slot of slots) {
    xs.push(right + slot / 2);
    right += slot;
  }
  const width = Math.ceil(right + pad);

  const heights = arcHeights(passage.structure.length);
  const top = 10;
  const y0 = top + Math.max(0, ...heights) + 4;
  const labelY = y0 + 22;
  const positionY = y0 + 38;
  const linkY = y0 + 46;
  const links = [];
  for (const element of passage.nonchiastic) {
    for (let i = 1; i < element.positions.length; ++i) {
      const x1 = xs[element.positions[i - 1] - 1];
      const x2 = xs[element.positions[i] - 1];
      links.push({ label: element.label, x1, x2, sag: Math.min(28, 8 + (x2 - x1) / 30) });
    }
  }
  const height = Math.ceil(links.length > 0 ? linkY + Math.max(...links.map((l) => l.sag)) + 6 : positionY + 8);

  svg.setAttribute('xmlns', svgNS);
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.setAttribute('width', width);
  svg.setAttribute('height', height);
  svg.setAttribute('font-family', font);
  svg.setAttribute('aria-labelledby', `${id}-title ${id}-desc`);
  svg.append(element('title', { id: `${id}-title` }, `Arc diagram of the passage's mirrored structure, ${passage.structure.length} levels`));
  svg.append(element('desc', { id: `${id}-desc` }, description(passage)));
  svg.append(element('rect', { class: 'paper', x: 0, y: 0, width, height, fill: '#ffffff' }));
  svg.append(element('line', {
    class: 'baseline', x1: pad, x2: width - pad, y1: y0, y2: y0, stroke: baseline, 'stroke-width': 1,
  }));

  // The arcs, outermost first: each peaks at its height above the line (a
  // cubic whose control points stand 4/3 of the height up).
  const arcs = element('g', { class: 'arcs', fill: 'none', 'stroke-linecap': 'round' });
  passage.structure.forEach((level, index) => {
    const x1 = round(xs[level.left - 1]);
    const x2 = round(xs[level.right - 1]);
    const c = round(y0 - (heights[index] * 4) / 3);
    const arc = element('path', {
      class: `arc ${tone(index + 1)}`,
      d: `M ${x1} ${y0} C ${x1} ${c} ${x2} ${c} ${x2} ${y0}`,
      stroke: levelColours[index % levelColours.length],
      'stroke-width': 2.5,
      'data-level': index + 1,
      'data-left': level.left,
      'data-right': level.right,
    });
    arc.append(element('title', {}, levelText(level)));
    arcs.append(arc);
  });
  svg.append(arcs);

  const below = element('g', { class: 'links', fill: 'none', stroke: quiet, 'stroke-width': 1.2 });
  for (const link of links) {
    const middle = round((link.x1 + link.x2) / 2);
    const path = element('path', {
      class: 'link',
      d: `M ${round(link.x1)} ${linkY} Q ${middle} ${round(linkY + 2 * link.sag)} ${round(link.x2)} ${linkY}`,
    });
    path.append(element('title', {}, link.label));
    below.append(path);
  }
  svg.append(below);

  const marks = element('g', { class: 'positions' });
  tokens.forEach((token, i) => {
    const colour = colourOf(role[i]);
    const kind = role[i].kind;
    const toned = kind === 'level' ? ` ${tone(role[i].level)}` : '';
    const group = element('g', { class: `position ${kind}${toned}`, 'data-position': i + 1 });
    if (shown[i] !== token) {
      group.append(element('title', {}, token));
    }
    group.append(element('circle', {
      cx: round(xs[i]), cy: y0, r: 3.5,
      fill: kind === 'dropped' || kind === 'chiastic' ? '#ffffff' : colour,
      stroke: colour, 'stroke-width': 1.5,
    }));
    group.append(element('text', {
      class: 'label', x: round(xs[i]), y: labelY, 'text-anchor': 'middle', 'font-size': labelSize,
      'font-weight': kind === 'level' ? 700 : 400, 'font-style': kind === 'dropped' ? 'italic' : 'normal', fill: colour,
    }, shown[i]));
    group.append(element('text', {
      class: 'number', x: round(xs[i]), y: positionY, 'text-anchor': 'middle', 'font-size': positionSize, fill: muted,
    }, String(i + 1)));
    marks.append(group);
  });
  svg.append(marks);
}

// The diagram as a file of its own.
export function svgFileText(svg) {
  return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(svg)}\n`;
}
