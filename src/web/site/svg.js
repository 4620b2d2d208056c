// What the chart and the arc diagram share: SVG elements built from their
// attributes, and text in them.
export const svgNS = 'http://www.w3.org/2000/svg';

// An SVG element `name` with `attributes` (any value, as text) and, where
// given, `text` as its content.
export function svgElement(name, attributes = {}, text = undefined) {
  const node = document.createElementNS(svgNS, name);
  for (const [key, value] of Object.entries(attributes)) {
    node.setAttribute(key, String(value));
  }
  if (text !== undefined) {
    node.textContent = text;
  }
  return node;
}
