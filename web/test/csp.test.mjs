// The package and the viewer under a strict content security policy
// (static_server.mjs serves every page under it: no 'unsafe-eval'): a page
// that parses, derives and checks the sample on its main thread, and the
// viewer, which parses in its workers, work without a single violation,
// from a page (the securitypolicyviolation events newPage records) or from
// a worker (the reports the server received).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { load, problems as nodeProblems } from '../../js/src/index.mjs';
import { SAMPLE } from '../../js/test/support.mjs';
import { newPage, startChromium } from './chromium.mjs';
import { CONTENT_SECURITY_POLICY } from './static_server.mjs';

let chromium;
const problems = [];

before(async () => {
  chromium = await startChromium();
});

after(async () => {
  await chromium?.close();
});

// Opens `path` and checks that it was served under the policy.
async function open(path) {
  const page = await newPage(chromium.browser, problems);
  const response = await page.goto(`${chromium.server.url}${path}`, { waitUntil: 'load' });
  assert.equal(response.headers()['content-security-policy'], CONTENT_SECURITY_POLICY);
  return page;
}

test('the package parses, derives and checks a map on a page that forbids eval', async () => {
  const page = await open('web/test/package_page.html');
  await page.waitForFunction(() => document.body.dataset.result || document.body.dataset.error, { timeout: 30000 });
  assert.equal(await page.evaluate(() => document.body.dataset.error), undefined);
  const result = JSON.parse(await page.evaluate(() => document.body.dataset.result));

  const bytes = readFileSync(SAMPLE);
  const map = (await load()).parse(bytes);
  assert.deepEqual(result, {
    title: map.title,
    circleSize: map.circleSize,
    hitObjects: map.hitObjects.length,
    firstKind: map.hitObjects.get(0).kind,
    lastTime: map.hitObjects.column('time').at(-1),
    timingPoints: map.timingPoints.length,
    playedObjects: map.derived().objects.kind.length,
    findings: (await nodeProblems(bytes)).findings.length,
  });
  await page.close();
});

test('the viewer opens the sample in its worker on a page that forbids eval', async () => {
  const page = await open('web/');
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
  await page.click('#sample-button');
  await page.waitForFunction(() => document.body.dataset.firstDrawMs || !document.getElementById('error').hidden, { timeout: 30000 });
  assert.equal(await page.evaluate(() => document.getElementById('error').hidden), true);
  await page.waitForFunction(() => document.body.dataset.pathsDrawnMs, { timeout: 30000 });
  await page.close();
});

test('no content security policy violation, from a page or a worker', async () => {
  // The browser posts its reports as they happen; a moment lets the last arrive.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  assert.deepEqual({ reported: chromium.server.violations, onPages: problems }, { reported: [], onPages: [] });
});
