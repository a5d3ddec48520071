// The phone the browser tests play on: the system's chromium, headless, emulating a touch screen of
// 390x844 CSS pixels at a pixel ratio of 3, accepting the test server's throwaway certificate by its
// public key hash (and no other bad certificate).
import { chromium } from 'playwright-core';

export const baseUrl = required('LR_WEB_URL');

function required(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through tests/web/serve-and-run`);
  return value;
}

export const phone = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};

export async function launch(extraArgs = []) {
  return chromium.launch({
    executablePath: required('LR_CHROMIUM'),
    headless: true,
    // Root in a container has no user namespace for the sandbox.
    chromiumSandbox: false,
    args: [`--ignore-certificate-errors-spki-list=${required('LR_WEB_SPKI')}`, ...extraArgs],
  });
}

// A page that keeps what went wrong in it: console errors, uncaught exceptions and failed requests.
export async function phonePage(browser, contextOptions = {}) {
  const context = await browser.newContext({ ...phone, ...contextOptions });
  const page = await context.newPage();
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) => problems.push(`request failed: ${request.url()} ${request.failure()?.errorText}`));
  return { context, page, problems };
}
