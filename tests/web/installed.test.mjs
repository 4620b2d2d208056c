// The page as the packages ship it: the .deb and the tarball that
// package.build made, unpacked, their share/chiasm/www served (the .deb's
// by the command of docs/web.md, Python's http.server; the tarball's as
// any static host serves files), and the road case computed there as the
// dialogue computes it. Every file the page asked for was found, and each
// is one that the package check follows from index.html
// (tests/install/page_files.py), so that check misses none. Run by CTest
// with CHIASM, CHIASM_PACKAGES and CHROMIUM set, after package.build.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { compute, launchBrowser, runProgram, serveSite } from './harness.mjs';

const chiasm = process.env.CHIASM;
const packages = process.env.CHIASM_PACKAGES;
const pageFiles = fileURLToPath(new URL('../install/page_files.py', import.meta.url));

let browser;
let work;
before(async () => {
  browser = await launchBrowser();
  work = mkdtempSync(path.join(tmpdir(), 'chiasm-installed-'));
});
after(async () => {
  await browser?.close();
  if (work) {
    rmSync(work, { recursive: true, force: true });
  }
});

function onePackage(pattern) {
  const found = readdirSync(packages).filter((name) => pattern.test(name));
  assert.equal(found.length, 1, `one package like ${pattern} in ${packages} (made by package.build): ${found}`);
  return path.join(packages, found[0]);
}

// `python3 -m http.server --bind 127.0.0.1 --directory WWW PORT` on a free
// port, which it names on its first line.
async function servePython(www) {
  const server = spawn('python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', www, '0'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  const port = await new Promise((resolve, reject) => {
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const found = text.match(/ port (\d+) /);
      if (found) {
        resolve(found[1]);
      }
    });
    server.on('exit', (status) => reject(new Error(`http.server ended with ${status}: ${text}`)));
  });
  return { url: `http://127.0.0.1:${port}/`, close: () => server.kill() };
}

// Each package unpacked, where its page lies in it, and how it is served.
const packed = {
  deb: {
    unpack(root) {
      execFileSync('dpkg-deb', ['-x', onePackage(/^chiasm_.*\.deb$/), root]);
      return path.join(root, 'usr', 'share', 'chiasm', 'www');
    },
    serve: servePython,
  },
  tgz: {
    unpack(root) {
      execFileSync('tar', ['-xzf', onePackage(/^chiasm-.*-Linux\.tar\.gz$/), '-C', root]);
      const [top, ...others] = readdirSync(root);
      assert.deepEqual(others, [], 'the tarball has one top folder');
      return path.join(root, top, 'share', 'chiasm', 'www');
    },
    serve: serveSite,
  },
};

// The road case of the example session.
const road = { label: 'road', chiastic: '2 2 3', nonchiastic: '2', r: '10000', N: '20', M: '3' };
const roadAnswers = 'road\n3\n2 2 3\n1\n2\n10000\n0\nyes\n20\n3\nno\n\n';

function resultLines(output) {
  return output.match(/(Reordering likelihood L {2}=|Chiastic likelihood P {4}=|Margin of error \(\+ or -\) =).{18}/g);
}

for (const [kind, { unpack, serve }] of Object.entries(packed)) {
  test(`the page from the ${kind}: the road case as the dialogue gives it`, async () => {
    const root = path.join(work, kind);
    mkdirSync(root);
    const www = unpack(root);
    const server = await serve(www);
    try {
      const context = await browser.newContext();
      const asked = [];
      const failures = [];
      // The context's, so that the workers' requests are among them.
      context.on('response', (response) => {
        asked.push(response.url());
        if (response.status() !== 200) {
          failures.push(`${response.status()}: ${response.url()}`);
        }
      });
      context.on('requestfailed', (request) => failures.push(`request failed: ${request.url()}`));
      const page = await context.newPage();
      page.on('pageerror', (error) => failures.push(String(error)));
      await page.goto(server.url);
      await page.waitForFunction(() => document.querySelector('#status').textContent === 'Ready.');
      const lines = await compute(page, road);

      const native = runProgram(chiasm, [], roadAnswers);
      assert.equal(native.status, 0);
      const expected = resultLines(native.stdout);
      assert.equal(expected.length, 4);
      assert.deepEqual(lines.slice(0, 4), expected);
      assert.equal(lines[0], 'Reordering likelihood L  =0.3410000000000000');
      assert.deepEqual(failures, []);

      const followed = new Set(execFileSync('python3', [pageFiles, www], { encoding: 'utf8' }).trim().split('\n'));
      const files = new Set(asked.map((url) => {
        const name = decodeURIComponent(new URL(url).pathname).slice(1);
        return name === '' ? 'index.html' : name;
      }));
      assert.ok(files.has('index.html') && [...files].some((name) => name.endsWith('.wasm')), [...files].join(' '));
      assert.deepEqual([...files].filter((name) => !followed.has(name)), [],
        'files the page loaded that page_files.py does not follow');
      await context.close();
    } finally {
      server.close();
    }
  });
}
