// The viewer page in a real browser: Debian's Chromium, headless, driven by
// puppeteer-core, opening the page from a static server on the loopback
// interface. It loads the bundled sample and checks what is drawn, keeps a
// screenshot (build/web/viewer.png, or $ZARN_SCREENSHOT), then opens a
// broken file and checks that its error is shown.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';

import puppeteer from 'puppeteer-core';

import { load } from '../../js/src/index.mjs';
import { REPOSITORY, SAMPLE } from '../../js/test/support.mjs';
import { serve } from './static_server.mjs';

const SCREENSHOT = process.env.ZARN_SCREENSHOT ?? join(REPOSITORY, 'build', 'web', 'viewer.png');
const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

let server, browser, page, profile;
const problems = [];

before(async () => {
  server = await serve(REPOSITORY);
  profile = mkdtempSync(join(tmpdir(), 'zarn-chromium-'));
  browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`,
    ],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1100, height: 1000 });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await page.goto(`${server.url}web/`, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
});

after(async () => {
  await browser?.close();
  await server?.close();
  if (profile) rmSync(profile, { recursive: true, force: true });
});

// Share of the canvas's pixels that differ from its background, and the
// number of distinct colours among them.
function inkOn(id) {
  return page.evaluate((canvasId) => {
    const canvas = document.getElementById(canvasId);
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const background = [data[0], data[1], data[2]];
    let inked = 0;
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] !== background[0] || data[i + 1] !== background[1] || data[i + 2] !== background[2]) {
        ++inked;
        colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      }
    }
    return { share: inked / (data.length / 4), colours: colours.size };
  }, id);
}

const textOf = (selector) => page.$eval(selector, (node) => node.textContent);

test('the bundled sample is parsed in the page and drawn', async () => {
  const expected = (await load()).parse(readFileSync(SAMPLE));
  await page.click('#sample-button');
  await page.waitForSelector('#map:not([hidden])', { timeout: 10000 });

  assert.match(await textOf('#object-count'), new RegExp(`^${expected.hitObjects.length} hit objects \\(`));
  assert.match(await textOf('#rejected-count'), new RegExp(`^${expected.droppedRecords} rejected`));
  assert.match(await textOf('#map-title'), new RegExp(expected.title.replace(/[()]/g, '\\$&')));
  const settings = await page.$$eval('#settings td:first-child', (cells) => cells.map((cell) => cell.textContent));
  assert.ok(settings.includes('circleSize') && settings.includes('title'), settings.join(' '));

  const playfield = await inkOn('playfield');
  assert.ok(playfield.share > 0.05 && playfield.colours > 8, `playfield looks blank: ${JSON.stringify(playfield)}`);
  const timeline = await inkOn('timeline');
  assert.ok(timeline.share > 0.02, `timeline looks blank: ${JSON.stringify(timeline)}`);

  mkdirSync(dirname(SCREENSHOT), { recursive: true });
  await page.screenshot({ path: SCREENSHOT, fullPage: true });
  assert.deepEqual(problems, []);
});

test('a file dropped on the page is opened', async () => {
  const text = 'osu file format v14\n[Metadata]\nTitle:Dropped\n[HitObjects]\n100,100,500,1,0\n200,200,900,5,0\n';
  await page.evaluate((content) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([content], 'dropped.beatmap'));
    document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, text);
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('dropped.beatmap'));
  assert.match(await textOf('#object-count'), /^2 hit objects/);
  assert.match(await textOf('#map-title'), /Dropped/);
  assert.deepEqual(problems, []);
});

test('a broken file shows its error instead of a map', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'zarn-broken-'));
  try {
    const broken = join(folder, 'broken.beatmap');
    writeFileSync(broken, Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0xff, 0xfe]));
    const input = await page.$('#file-input');
    await input.uploadFile(broken);
    await page.waitForSelector('#error:not([hidden])', { timeout: 10000 });
    assert.match(await textOf('#error'), /^broken\.beatmap is not a beatmap: it is not text \(binary data\)/);
    assert.equal(await page.$eval('#map', (node) => node.hidden), true);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
  assert.deepEqual(problems, []);
});
