// Screenshots of the page with a result, at a phone's and a desktop's
// width, for a person to look at: node screenshots.mjs SITE OUTDIR.
import path from 'node:path';
import { compute, launchBrowser, serveSite } from './harness.mjs';

const [site, outdir] = process.argv.slice(2);
const server = await serveSite(path.resolve(site));
const browser = await launchBrowser();
try {
  for (const width of [375, 1280]) {
    const page = await browser.newPage({ viewport: { width, height: 900 } });
    await page.goto(server.url);
    await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
    await compute(page, { label: 'Genesis 1', chiastic: '2 2 3', nonchiastic: '2', r: '10000', N: '20', M: '3' });
    const file = path.join(outdir, `page-${width}.png`);
    await page.screenshot({ path: file, fullPage: true });
    const wide = await page.evaluate(() => [...document.querySelectorAll('body *')]
      .filter((e) => e.getBoundingClientRect().right > window.innerWidth + 1)
      .map((e) => `${e.tagName}#${e.id}.${e.className} ${Math.round(e.getBoundingClientRect().right)}`));
    console.log(file, wide.slice(0, 8).join('; '));
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
}
