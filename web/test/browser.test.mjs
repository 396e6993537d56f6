// The viewer page in Debian's headless Chromium: the bundled sample, a 5 MB
// and a 50 MB generated map and a broken file, opened as a person would
// (the keyboard, the file chooser, a drop). Checks what is drawn, playing
// and scrubbing, the slider ball drawn against the package's positionAt, the
// details of a hovered object (with its derived values), the problems with
// their reasons and the settings, that the page answers within 100 ms while a large file is
// parsed (long tasks and a heartbeat), that it never gets wider than the
// window, and that the keyboard reaches every control. Screenshots stay in
// build/web/ (or $ZARN_SCREENSHOTS).
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { load } from '../../js/src/index.mjs';
import { REPOSITORY, SAMPLE, temporaryFolder } from '../../js/test/support.mjs';
import { newPage, startChromium } from './chromium.mjs';
import { generateMap, HIT_OBJECTS_LINE } from './map_generator.mjs';

const SHOTS = process.env.ZARN_SCREENSHOTS ?? join(REPOSITORY, 'build', 'web');
const WIDTH = 1280;
const CJK_TITLE = '灯籠の譜面 長い試験曲';

let chromium, page, folder, cleanup;
const problems = [];
const files = {};
const requested = [];  // every URL the page and its worker fetched
const DIAGNOSTIC_MODULE = '/js/wasm/zarn-diagnostic.wasm';

before(async () => {
  [folder, cleanup] = temporaryFolder();
  for (const [name, megabytes] of [['five', 5], ['fifty', 50]]) {
    const [text, count] = generateMap(megabytes * 1e6, `${CJK_TITLE} ${megabytes} MB`);
    const path = join(folder, `${name}.beatmap`);
    writeFileSync(path, text);
    files[name] = { path, count, bytes: Buffer.byteLength(text) };
  }
  files.broken = { path: join(folder, 'broken.beatmap') };
  writeFileSync(files.broken.path, Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0xff, 0xfe]));
  mkdirSync(SHOTS, { recursive: true });
  chromium = await startChromium();
  page = await newPage(chromium.browser, problems, { width: WIDTH, height: 1000 });
  page.on('request', (request) => requested.push(request.url()));
  await page.goto(`${chromium.server.url}web/`, { waitUntil: 'load' });
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
});

after(async () => {
  await chromium?.close();
  cleanup?.();
});

const textOf = (selector) => page.$eval(selector, (node) => node.textContent);
const shot = (name) => page.screenshot({ path: join(SHOTS, `${name}.png`), fullPage: true });

// Share of the canvas's pixels that differ from its background.
function inkOn(id) {
  return page.evaluate((canvasId) => {
    const canvas = document.getElementById(canvasId);
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    let inked = 0;
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] !== data[0] || data[i + 1] !== data[1] || data[i + 2] !== data[2]) ++inked;
    }
    return inked / (data.length / 4);
  }, id);
}

async function assertFitsWindow() {
  const { scroll, inner } = await page.evaluate(() => ({ scroll: document.documentElement.scrollWidth, inner: window.innerWidth }));
  assert.equal(scroll, inner, 'the page is wider than the window');
}

// Waits until a file has been drawn (or refused); returns ms to first drawing.
async function opened() {
  await page.waitForFunction(() => document.body.dataset.firstDrawMs || !document.getElementById('error').hidden,
    { timeout: 300000, polling: 100 });
  return Number(await page.evaluate(() => document.body.dataset.firstDrawMs));
}

// Waits until the slider paths, which follow the first drawing, are drawn;
// returns ms from the opening.
async function pathsDrawn() {
  await page.waitForFunction(() => document.body.dataset.pathsDrawnMs, { timeout: 300000, polling: 100 });
  return Number(await page.evaluate(() => document.body.dataset.pathsDrawnMs));
}

// Opens a file through the page's own button, by the keyboard, and the
// file chooser it brings up.
async function openByKeyboard(path) {
  await page.evaluate(() => delete document.body.dataset.firstDrawMs);
  await page.focus('#open-button');
  // The chooser is intercepted once puppeteer has told the browser to; the
  // key goes after that.
  const waiting = page.waitForFileChooser({ timeout: 10000 });
  await new Promise((resolve) => setTimeout(resolve, 200));
  await page.keyboard.press('Enter');
  const chooser = await waiting;
  await chooser.accept([path]);
}

// Watches the page's main thread while `work` runs: the longest task
// (PerformanceObserver) and the longest gap between 10 ms heartbeats.
// The long task is the measure of the page's own work. The heartbeat only
// catches a stall the observer would miss: a machine shared with other
// builds delays a timer by a few hundred ms with the page idle (gaps of
// 150-310 ms were seen with no long task at all), while a page that parsed
// on its main thread missed heartbeats for whole seconds.
const LONGEST_TASK_MS = 100;
const LONGEST_HEARTBEAT_GAP_MS = 1000;
async function responsiveness(work) {
  await page.evaluate(() => {
    window.watch = { longest: 0, gap: 0, last: performance.now() };
    window.watch.observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.watch.longest = Math.max(window.watch.longest, entry.duration);
    });
    window.watch.observer.observe({ type: 'longtask' });
    window.watch.timer = setInterval(() => {
      const now = performance.now();
      window.watch.gap = Math.max(window.watch.gap, now - window.watch.last);
      window.watch.last = now;
    }, 10);
  });
  const result = await work();
  const watch = await page.evaluate(() => {
    clearInterval(window.watch.timer);
    window.watch.observer.disconnect();
    return { longest: window.watch.longest, gap: window.watch.gap };
  });
  return { result, ...watch };
}

describe('the viewer', () => {
  test('the keyboard reaches the open control and the bundled sample is played', async () => {
    const expected = (await load()).parse(readFileSync(SAMPLE));
    await page.focus('#open-button');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'sample-button');
    await page.keyboard.press('Enter');
    await opened();

    assert.match(await textOf('#object-count'), new RegExp(`^${expected.hitObjects.length} hit objects \\(`));
    assert.doesNotMatch(await textOf('#counts'), /\b1 (spinners|sliders|circles|breaks|timing points)\b/);
    assert.match(await textOf('#map-title'), /ソルトマーシュの灯籠/);
    const rows = await page.$$eval('#settings tbody tr', (list) => list.map((row) => [...row.cells].map((cell) => cell.textContent)));
    assert.deepEqual(rows.find(([name]) => name === 'circleSize'), ['circleSize', '4.2', 'the text']);
    assert.equal(rows.find(([name]) => name === 'countdownOffset')[2], 'default');
    assert.ok(await inkOn('playfield') > 0.01, 'the playfield looks blank');
    assert.ok(await inkOn('timeline') > 0.02, 'the timeline looks blank');
    assert.match(await page.$eval('#playfield', (node) => node.getAttribute('aria-label')), /^The playfield at \d+:\d\d\.\d: \d+ objects? shown$/);
    await assertFitsWindow();
    await shot('viewer');

    // The slider ball is drawn where the package's positionAt puts it, from
    // the slider's time to its end, and not before or after.
    const played = expected.derived();
    const slider = [...played.objects.kind].findIndex((kind, index) => kind === 2 && played.objects.timingDerived[index]);
    assert.ok(slider >= 0, 'the sample has no slider with a derived path');
    const start = expected.hitObjects.get(slider).time;
    const { duration } = played.objects;
    for (const share of [-0.1, 0, 0.3, 0.5, 0.75, 1, 1.2]) {
      const when = start + share * duration[slider];
      const ball = await page.evaluate((index, at) => window.zarnViewer.ballAt(index, at), slider, when);
      if (share < 0 || share > 1) {
        assert.equal(ball, null, `at ${when} ms, outside the slider's time, a ball is drawn`);
        continue;
      }
      const want = played.positionAt(slider, when);
      assert.ok(ball && Math.abs(ball[0] - want.x) < 1e-3 && Math.abs(ball[1] - want.y) < 1e-3,
        `at ${when} ms the ball is drawn at ${ball}, positionAt gives ${want.x},${want.y}`);
    }
    await page.evaluate((index, at) => window.zarnViewer.ballAt(index, at), slider, start + 0.5 * duration[slider]);
    await page.$eval('#playfield', (node) => node.scrollIntoView({ block: 'center' }));
    await shot('viewer-ball');

    // Every control, in order, by Tab alone.
    await page.focus('#open-button');
    const reached = [];
    for (let step = 0; step < 12; ++step) {
      reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
      await page.keyboard.press('Tab');
    }
    for (const id of ['open-button', 'sample-button', 'play-button', 'timeline', 'problems-heading']) {
      assert.ok(reached.includes(id), `${id} is not reached by Tab: ${reached.join(' ')}`);
    }
    assert.deepEqual(problems, []);
  });

  test('plays, and scrubs by the timeline and by keys', async () => {
    const time = () => page.evaluate(() => window.zarnViewer.time);
    await page.focus('#play-button');
    await page.keyboard.press('Enter');
    const start = await time();
    await new Promise((resolve) => setTimeout(resolve, 600));
    assert.ok((await time()) - start > 300, 'playing does not move the cursor');
    await page.keyboard.press('Enter');
    assert.equal(await textOf('#play-button'), 'Play');

    await page.$eval('#timeline', (node) => node.scrollIntoView({ block: 'center' }));
    const box = await (await page.$('#timeline')).boundingBox();
    await page.mouse.click(box.x + box.width * 0.5, box.y + box.height / 2);
    const middle = await time();
    await page.mouse.move(box.x + box.width * 0.5, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.7, box.y + box.height / 2, { steps: 4 });
    await page.mouse.up();
    const dragged = await time();
    assert.ok(dragged > middle, `dragging right moves the cursor on (${middle} -> ${dragged})`);
    await page.focus('#timeline');
    await page.keyboard.press('ArrowRight');
    assert.equal(Math.round((await time()) - dragged), 1000);
    await page.keyboard.press('Home');
    assert.equal(await time(), 0);
    await page.keyboard.press('End');
    assert.ok((await time()) > dragged);
    assert.deepEqual(problems, []);
  });

  test('a 5 MB map is drawn without freezing the page; hovering an object shows its line and fields', async () => {
    const { result: [firstDraw, paths], longest, gap } = await responsiveness(async () => {
      await openByKeyboard(files.five.path);
      return [await opened(), await pathsDrawn()];
    });
    console.log(`5 MB map (${files.five.bytes} bytes, ${files.five.count} objects): first drawn after ${firstDraw} ms, ` +
      `with the slider paths after ${paths} ms; longest task ${longest.toFixed(0)} ms, longest heartbeat gap ${gap.toFixed(0)} ms`);
    assert.equal(await textOf('#error'), '');
    assert.equal(await textOf('#object-count').then((text) => text.split(' ')[0]), files.five.count.toLocaleString('en'));
    assert.match(await textOf('#map-title'), new RegExp(CJK_TITLE));
    assert.ok(longest < LONGEST_TASK_MS && gap < LONGEST_HEARTBEAT_GAP_MS, `the page stalled: longest task ${longest} ms, heartbeat gap ${gap} ms`);

    // Scrub to a time with objects and hover the first one drawn.
    await page.focus('#timeline');
    for (let i = 0; i < 3; ++i) await page.keyboard.press('ArrowRight');
    await page.$eval('#playfield', (node) => node.scrollIntoView({ block: 'center' }));
    const [object] = await page.evaluate(() => window.zarnViewer.visibleObjects());
    assert.ok(object, 'nothing is drawn at the cursor');
    await page.mouse.move(object.clientX, object.clientY);
    await page.waitForFunction(() => document.getElementById('details-fields').children.length > 0);
    const details = await page.$$eval('#details-fields dt', (terms) => Object.fromEntries(terms.map((term) => [term.textContent, term.nextElementSibling.textContent])));
    assert.equal(details.line, String(HIT_OBJECTS_LINE + object.index));
    assert.equal(Number(details.time), object.time);
    // The map as played, as the package derives it.
    const played = (await load()).parse(readFileSync(files.five.path)).derived().objects;
    assert.equal(details['end time'], String(played.endTime[object.index]));
    assert.equal(details['combo number'], String(played.comboNumber[object.index]));
    assert.equal(details.kind, ['none', 'circle', 'slider', 'spinner', 'hold'][played.kind[object.index]]);
    assert.ok('hitSample' in details && 'x' in details, JSON.stringify(details));
    await assertFitsWindow();
    await shot('viewer-5mb-hover');
    assert.deepEqual(problems, []);
  });

  test('a 50 MB map can be cancelled, the map shown keeps its slider balls, and the 50 MB map is then drawn without freezing the page', async () => {
    await openByKeyboard(files.fifty.path);
    await page.waitForSelector('#loading:not([hidden])');
    await page.click('#cancel-button');
    assert.equal(await textOf('#status'), 'Cancelled.');
    // The 5 MB map shown before kept its worker: its balls are still drawn
    // where the package's positionAt puts them.
    const map = (await load()).parse(readFileSync(files.five.path));
    const played = map.derived();
    const slider = [...played.objects.kind].findIndex((kind, index) => kind === 2 && played.objects.timingDerived[index] &&
      played.objects.duration[index] > 0);
    assert.ok(slider >= 0, 'the 5 MB map has no slider with a derived path');
    const when = map.hitObjects.get(slider).time + 0.5 * played.objects.duration[slider];
    const ball = await page.evaluate((index, at) => Promise.race([window.zarnViewer.ballAt(index, at),
      new Promise((resolve) => setTimeout(() => resolve('no answer in 10 s'), 10000))]), slider, when);
    const want = played.positionAt(slider, when);
    assert.ok(Array.isArray(ball) && Math.abs(ball[0] - want.x) < 1e-3 && Math.abs(ball[1] - want.y) < 1e-3,
      `after Cancel the ball at ${when} ms is drawn at ${ball}, positionAt gives ${want.x},${want.y}`);

    const { result: [firstDraw, paths], longest, gap } = await responsiveness(async () => {
      await openByKeyboard(files.fifty.path);
      return [await opened(), await pathsDrawn()];
    });
    console.log(`50 MB map (${files.fifty.bytes} bytes, ${files.fifty.count} objects): first drawn after ${firstDraw} ms, ` +
      `with the slider paths after ${paths} ms; longest task ${longest.toFixed(0)} ms, longest heartbeat gap ${gap.toFixed(0)} ms`);
    writeFileSync(join(SHOTS, 'first-drawing.txt'), `50 MB: ${firstDraw} ms, paths ${paths} ms\n`, { flag: 'a' });
    assert.equal(await textOf('#object-count').then((text) => text.split(' ')[0]), files.fifty.count.toLocaleString('en'));
    assert.ok(longest < LONGEST_TASK_MS && gap < LONGEST_HEARTBEAT_GAP_MS, `the page stalled: longest task ${longest} ms, heartbeat gap ${gap} ms`);
    await page.focus('#timeline');
    await page.keyboard.press('PageUp');
    assert.ok((await page.evaluate(() => window.zarnViewer.visibleObjects())).length > 0);
    await assertFitsWindow();
    await shot('viewer-50mb');
    assert.deepEqual(problems, []);
  });

  test('a broken file shows its error, with the status line cleared', async () => {
    await openByKeyboard(files.broken.path);
    await page.waitForSelector('#error:not([hidden])', { timeout: 10000 });
    assert.match(await textOf('#error'), /^broken\.beatmap: not a beatmap: not text \(binary data\)$/);
    assert.equal(await textOf('#status'), '');
    assert.equal(await page.$eval('#map', (node) => node.hidden), true);
    await assertFitsWindow();
    await shot('viewer-broken');
    assert.deepEqual(problems, []);
  });

  test('a dropped file is opened, its problems are listed with their reasons and lead to their time', async () => {
    const text = 'osu file format v14\n[Difficulty]\nCircleSize:huge\n[HitObjects]\n100,100,500,1,0,0:0:0:0:\nnot an object\n' +
      '200,200,900,5,0,0:0:0:0:\n300,300,700,1,0,0:0:0:0:\n';
    await page.evaluate((content) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([content], 'dropped.beatmap'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, text);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('dropped.beatmap'));
    assert.match(await textOf('#object-count'), /^3 hit objects \(3 circles, 0 sliders, 0 spinners\)/);
    assert.match(await textOf('#problems-heading'), /^Problems: 2 rejected lines and values/);
    const circleSize = await page.$$eval('#settings tbody tr', (list) => list.map((row) => [...row.cells].map((cell) => cell.textContent)).find(([name]) => name === 'circleSize'));
    assert.deepEqual(circleSize, ['circleSize', '0 (absent or rejected)', 'default']);

    // The reasons come when the panel is first opened, from the diagnostic
    // module: not fetched before, for this map or the ones before it.
    assert.ok(!requested.some((url) => url.endsWith(DIAGNOSTIC_MODULE)), requested.join(' '));
    assert.equal(await page.$$eval('#rejected-list li', (items) => items.length), 0);
    await page.$eval('#problems-heading', (node) => node.scrollIntoView({ block: 'center' }));
    await page.focus('#problems-heading');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#suspicious-list li', { timeout: 20000 });
    assert.ok(requested.some((url) => url.endsWith(DIAGNOSTIC_MODULE)), requested.join(' '));
    assert.match(await textOf('#problems-heading'), /^Problems: 2 rejected lines and values, 3 suspicious findings$/);
    const items = (id) => page.$$eval(`#${id}-list li`, (list) => list.map((item) => ({ text: item.textContent, linked: item.querySelector('button') !== null })));
    const rejected = await items('rejected');
    assert.equal(rejected.length, 2);
    assert.match(rejected[1].text, /^line 6 → 0:00\.9 \(hit_objects, x\): x 'not an object' is not a number from -131072 to 131072 followed by ','not an object$/);
    const suspicious = await items('suspicious');
    assert.deepEqual(suspicious.map((item) => [item.text, item.linked]).slice(0, 2),
      [['the map: no [General] section', false], ['the map: no [TimingPoints] section', false]]);
    assert.match(suspicious[2].text, /out of time order/);

    // Tab leads from the panel's heading to its first link; each moves the cursor.
    const time = () => page.evaluate(() => window.zarnViewer.time);
    await page.keyboard.press('Tab');
    assert.match(await page.evaluate(() => document.activeElement.textContent), /^line 3 → 0:00\.5$/);
    await page.keyboard.press('Enter');
    assert.equal(await time(), 500);
    await page.click('#rejected-list li:nth-child(2) button');
    assert.equal(await time(), 900);
    await assertFitsWindow();
    await shot('viewer-problems');
    assert.deepEqual(problems, []);
  });
});
