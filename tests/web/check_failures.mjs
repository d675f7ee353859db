// What a visitor is told when something the page needs is missing, in
// headless Chromium: no WebGL, no Web Audio, a file the server doesn't give,
// the page opened as a file, and an address whose #t= the show can't start
// at. Each says so on the page; where the show can still play (no sound, a
// bad #t=), it plays, from the start.
//   node tests/web/check_failures.mjs WEB_DIR [SCREENSHOT_DIR]
import fs from 'node:fs';
import path from 'node:path';

import {
  evaluate, launchChromium, navigateAndStart, openPage, screenshot, serve, sleep, waitForState,
} from './devtools.mjs';

const [webDir, shotDir] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: check_failures.mjs WEB_DIR [SCREENSHOT_DIR]');
  process.exit(2);
}

const WINDOW = { width: 1280, height: 720 };
const FRAMES_PER_SECOND = 60;
// Long enough for a show that plays to have moved on, short of the point a
// start at #t= would put it (the smallest asked for below is 90 s).
const PLAY_MS = 4000;
const NO_WEB_AUDIO = 'delete window.AudioContext; delete window.webkitAudioContext;';
// WebGL for any canvas but the show's: the page's own look finds it, and the
// show's start-up is refused a context.
const NO_CONTEXT_FOR_THE_SHOW = `(() => {
  const original = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    return this.id === 'canvas' && String(args[0]).startsWith('webgl') ? null : original.apply(this, args);
  };
})();`;
const notTime = (value) => new RegExp(`#t=${value.replace(/[.]/g, '\\.')}, which is not a time`);

// Each case: how the page is reached, and what it must say. `message` is the
// start screen's words for a show that can't play; `notice` the words over a
// show that plays on.
const CASES = [
  { name: 'no-webgl', flags: ['--disable-webgl'], message: /gives the page no WebGL.*Turn on WebGL/s },
  { name: 'no-gpu', flags: ['--disable-gpu', '--disable-software-rasterizer'], message: /no WebGL/ },
  { name: 'missing-data', withhold: ['vyx.data'], message: /file vyx\.data could not be loaded \(the server answered 404/ },
  { name: 'missing-code', withhold: ['vyx.wasm'], message: /file vyx\.wasm could not be loaded \(the server answered 404/ },
  { name: 'missing-script', withhold: ['vyx.js'], message: /file vyx\.js could not be loaded.*end in a slash/s },
  { name: 'opened-as-file', file: true, message: /must be served by a web server.*python3 -m http\.server/s },
  { name: 'show-refused', hook: NO_CONTEXT_FOR_THE_SHOW, start: true, message: /The show could not start: Unable to set \d+x\d+ video/ },
  { name: 'no-web-audio', hook: NO_WEB_AUDIO, notice: /no sound \(no Web Audio\): the show plays without it/ },
  { name: 'bad-time', hash: '#t=garbage', notice: notTime('garbage') },
  ...['-20', '90s', '', '1e2', '3:75'].map((value) => ({ name: `bad-time-${value}`, hash: `#t=${value}`, notice: notTime(value) })),
  { name: 'time-past-the-end', hash: '#t=99999', notice: /#t=99999, past the show's end \(4:\d\d\): the show plays from the start/ },
];

const failures = [];
function check(condition, message) {
  console.log(`web failures: ${condition ? 'ok  ' : 'FAIL'} ${message}`);
  if (!condition) failures.push(message);
}

const pageText = (page, id) => evaluate(page, `document.getElementById('${id}').textContent`);
const frameOnShow = async (page) => Number(await evaluate(page, 'document.body.dataset.frame ?? -1'));

async function run(browser, url, which) {
  const page = await openPage(browser);
  await page('Page.enable');
  if (which.hook) await page('Page.addScriptToEvaluateOnNewDocument', { source: which.hook });
  const address = which.file ? `file://${path.resolve(webDir)}/index.html` : url + (which.hash ?? '');
  const state = await navigateAndStart(page, address, WINDOW);
  if (which.message) {
    if (which.start && state === 'ready') await waitForState(page, ['failed'], 10000);
    const text = await pageText(page, 'message');
    const now = await evaluate(page, 'document.body.dataset.show');
    check(now === 'failed' && which.message.test(text), `${which.name}: the page says so (${now}: "${text}")`);
    const shown = await evaluate(page, "getComputedStyle(document.getElementById('message')).visibility === 'visible' && !document.getElementById('overlay').hidden");
    check(shown, `${which.name}: the words are on show`);
  } else {
    check(await waitForState(page, ['playing'], 60000) === 'playing', `${which.name}: the show plays`);
    const start = Date.now();
    let text = '';
    while (!which.notice.test(text) && Date.now() - start < 60000) {
      await sleep(100);
      text = await pageText(page, 'notice');
    }
    const shown = await evaluate(page, "!document.getElementById('notice').hidden");
    check(shown && which.notice.test(text), `${which.name}: the page says so ("${text}")`);
    if (shotDir) fs.writeFileSync(path.join(shotDir, `${which.name}.png`), await screenshot(page));
    const before = await frameOnShow(page);
    await sleep(PLAY_MS);
    const after = await frameOnShow(page);
    check(before >= 0 && after > before && after < 90 * FRAMES_PER_SECOND,
      `${which.name}: it plays on from the start (frame ${before}, then ${after})`);
  }
  if (shotDir && which.message) fs.writeFileSync(path.join(shotDir, `${which.name}.png`), await screenshot(page));
  await page.close();
}

async function main() {
  if (shotDir) fs.mkdirSync(shotDir, { recursive: true });
  for (const which of CASES) {
    const { server, url } = await serve(webDir, { withhold: which.withhold ?? [] });
    const { browser, close } = await launchChromium(WINDOW, which.flags ?? []);
    try {
      await run(browser, url, which);
    } finally {
      await close();
      server.close();
    }
  }
  console.log(`web failures: ${failures.length === 0 ? 'passed' : `${failures.length} failed`}`);
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`web failures: ${error.stack}`);
  process.exit(1);
});
