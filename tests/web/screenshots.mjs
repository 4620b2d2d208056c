// Screenshots of the page for a person to look at, at a phone's and a
// desktop's width in the light and the dark scheme: fresh (also its first
// window), with a result and with a chart of 50 levels, as
// layout-STATE-WIDTH-SCHEME.png: node screenshots.mjs SITE OUTDIR. It also
// lists whatever runs wider than the window.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import {
  compute, launchBrowser, screenshotPage, screenshotStates, serveSite,
} from './harness.mjs';

const [site, outdir] = process.argv.slice(2);
mkdirSync(outdir, { recursive: true });
const server = await serveSite(path.resolve(site));
const browser = await launchBrowser();
try {
  for (const colorScheme of ['light', 'dark']) {
    for (const width of [375, 1280]) {
      const page = await browser.newPage({ viewport: { width, height: 900 }, colorScheme });
      await page.goto(server.url);
      await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
      for (const [state, fields] of screenshotStates) {
        if (fields) {
          await compute(page, fields);
        }
        const name = path.join(outdir, `layout-${state}-${width}-${colorScheme}`);
        if (!fields) {
          await page.screenshot({ path: `${name}-window.png` });
        }
        await screenshotPage(page, `${name}.png`);
        const wide = await page.evaluate(() => [...document.querySelectorAll('body *')]
          .filter((e) => e.getBoundingClientRect().right > window.innerWidth + 1)
          .map((e) => `${e.tagName}#${e.id}.${e.className} ${Math.round(e.getBoundingClientRect().right)}`));
        console.log(`${name}.png`, wide.slice(0, 8).join('; '));
      }
      await page.close();
    }
  }
} finally {
  await browser.close();
  server.close();
}
