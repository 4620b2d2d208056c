// What the browser tests and the benchmark share: the site served on a
// loopback port, Chromium from PATH (or CHROMIUM) driven by Playwright, and
// the native programs run with their input.
import { spawnSync } from 'node:child_process';
import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

const require = createRequire(import.meta.url);

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
};

// A static server of `root` on 127.0.0.1, as any static host serves it.
export async function serveSite(root) {
  if (!existsSync(path.join(root, 'index.html'))) {
    throw new Error(`no site in ${root}: run make web first`);
  }
  const server = createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    const name = url.pathname === '/' ? '/index.html' : decodeURIComponent(url.pathname);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
    createReadStream(file).pipe(response);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export function findChromium() {
  if (process.env.CHROMIUM) {
    return process.env.CHROMIUM;
  }
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0) {
      return found.stdout.trim();
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

// This machine has no network: Chromium's own background connections are
// turned off, so that it asks no address at all.
export function launchBrowser(executablePath = findChromium()) {
  return chromium.launch({
    executablePath,
    headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// A fresh context's page on the site, once its engine has loaded, and the
// failures it meets: script errors, failed requests, any address but the
// site's own.
export async function openPage(browser, server, options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, ...options });
  const page = await context.newPage();
  const failures = [];
  page.on('pageerror', (error) => failures.push(String(error)));
  page.on('requestfailed', (request) => failures.push(`request failed: ${request.url()}`));
  page.on('request', (request) => {
    if (!request.url().startsWith(server.url) && !request.url().startsWith('blob:')) {
      failures.push(`outside request: ${request.url()}`);
    }
  });
  await page.goto(server.url);
  await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
  return { page, context, failures };
}

// A test file's browser and server, started before its first test and
// closed after its last: `openPage(options)` opens a fresh context's page
// on the site of CHIASM_WEB_SITE (see openPage below).
export function browserSession() {
  const session = {
    site: process.env.CHIASM_WEB_SITE,
    server: null,
    browser: null,
    openPage: (options = {}) => openPage(session.browser, session.server, options),
  };
  before(async () => {
    session.server = await serveSite(session.site);
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    session.server?.close();
  });
  return session;
}

// axe-core's violations on the page as it is shown; the page needs its
// policy bypassed (bypassCSP) to take the script.
export async function axeViolations(page) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const results = await page.evaluate(() => window.axe.run(document));
  return results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

export function runProgram(program, args, input) {
  const result = spawnSync(program, args, { input, encoding: 'utf8', maxBuffer: 64 << 20 });
  if (result.error) {
    throw result.error;
  }
  return result;
}

// Fills the form and waits until the engine has checked it, so that the
// offered fields (d, the methods) follow the counts.
export async function fillForm(page, fields) {
  await page.fill('#chiastic', fields.chiastic ?? '');
  await page.fill('#nonchiastic', fields.nonchiastic ?? '');
  await page.check(`#method-${fields.method ?? 'estimate'}`);
  await page.fill('#label', fields.label ?? '');
  if (fields.r !== undefined) {
    await page.fill('#r', fields.r);
  }
  await page.fill('#N', fields.N ?? '');
  await page.fill('#M', fields.M ?? '');
  if (fields.d !== undefined) {
    await page.waitForSelector('#d-field:not([hidden])');
    await page.fill('#d', fields.d);
  }
  await checked(page);
  // After the check, which sets the depth distribution as it advises for
  // the counts; the box is left as it is where the fields do not say.
  if (fields.distribution !== undefined && fields.method !== 'exact' && fields.method !== 'closed') {
    await page.setChecked('#distribution', fields.distribution);
    await checked(page);
  }
}

// The passage mode chosen and its boxes filled, then waits until the
// engine has read the passage and checked the counts it gave.
export async function fillPassage(page, { text, labels = '', d = '0', distribution }) {
  await page.check('#mode-passage');
  await page.fill('#passage', text);
  await page.fill('#chiastic-labels', labels);
  await page.fill('#passage-d', d);
  await page.waitForSelector('#form[data-passage="read"]', { state: 'attached' });
  await checked(page);
  // As in fillForm: the check's advice on the depth distribution is timed,
  // so a busy machine may turn it off; a test that compares it sets it.
  if (distribution !== undefined) {
    await page.setChecked('#distribution', distribution);
    await checked(page);
  }
}

// The check of the latest fields has come back and is shown.
export async function checked(page) {
  await page.waitForSelector('#form[data-checking="no"]', { state: 'attached' });
}

// Computes and waits for the result: the console lines.
export async function compute(page, fields, timeout = 120_000) {
  await fillForm(page, fields);
  const before = await page.locator('#history-table tbody tr').count();
  await page.click('#compute');
  await page.waitForFunction((count) => document.querySelectorAll('#history-table tbody tr').length > count,
    before, { timeout });
  return (await page.textContent('#console-lines')).split('\n');
}

// The states of the page its screenshots show: fresh, with a result (the
// road case with P and its chart), and with a chart of 50 levels (49
// chiastic elements twice each and one other element).
export const screenshotStates = [
  ['fresh', null],
  ['result', { label: 'Genesis 1', chiastic: '2 2 3', nonchiastic: '2', r: '10000', N: '20', M: '3', distribution: true }],
  ['fifty', {
    label: 'fifty levels', chiastic: Array(49).fill('2').join(' '), nonchiastic: '2', r: '1000', distribution: true,
  }],
];

// The whole page into `file`, in a window as tall as the page for the
// moment, so that the run bar stands where the form ends rather than over
// it; the window's own height again after.
export async function screenshotPage(page, file) {
  const { width, height } = page.viewportSize();
  const whole = await page.evaluate(() => document.documentElement.scrollHeight);
  await page.setViewportSize({ width, height: whole });
  await page.screenshot({ path: file });
  await page.setViewportSize({ width, height });
}
