// Debian's Chromium, headless, driven by puppeteer-core, and the static
// server on the loopback interface that serves the repository to it.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import puppeteer from 'puppeteer-core';

import { REPOSITORY } from '../../js/test/support.mjs';
import { serve } from './static_server.mjs';

const CHROMIUM = process.env.CHROMIUM ?? '/usr/bin/chromium';

// Starts the server and the browser; `close()` ends both.
export async function startChromium() {
  const server = await serve(REPOSITORY);
  const profile = mkdtempSync(join(tmpdir(), 'zarn-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    protocolTimeout: 600000,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      `--user-data-dir=${profile}`,
    ],
  });
  return {
    server,
    browser,
    async close() {
      await browser.close();
      await server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A new page that records its errors in `problems`, among them every
// content security policy violation of the page itself (a worker's reach
// the server: server.violations).
export async function newPage(browser, problems, viewport = { width: 1280, height: 1000 }) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) =>
      console.error(`content security policy: ${event.effectiveDirective} refused ${event.blockedURI} in ${event.sourceFile}`));
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  return page;
}
