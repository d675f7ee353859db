// The browser build, played by headless Chromium from a local server: a
// click starts it; after the fade-in the picture is the show's (its clear
// colour where no object is, objects over it), the console has no error and
// the sound context is running; Escape fades it out and ends it, and so does
// closing the page, at once.
//   node tests/web/check_page.mjs WEB_DIR [SCREENSHOT.png]
import fs from 'node:fs';

import {
  decodePng, evaluate, launchChromium, navigateAndStart, openPage, screenshot, serve, sleep,
  waitForState,
} from './devtools.mjs';

const [webDir, screenshotFile] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: check_page.mjs WEB_DIR [SCREENSHOT.png]');
  process.exit(2);
}

// A 16:9 window, so that the 4:3 picture has bars beside it.
const WINDOW = { width: 1280, height: 720 };
const PICTURE = { width: 960, height: 720, left: 160 };
// The clear colour until the first background re-roll, minutes into the show:
// (0.2, 0.2, 0.5) in 8 bits.
const CLEAR_COLOUR = [0.2 * 255, 0.2 * 255, 0.5 * 255];
const COLOUR_TOLERANCE = 3;
// Ticks 0 to 8 (about 1.7 s of music), then 200 frames of fade-in; the
// fade-out is 200 frames too. Software WebGL on a busy machine can drop to a
// few frames a second.
const FADE_IN_LIMIT_MS = 180000;
const FADE_OUT_LIMIT_MS = 180000;
const FRAME_RATE_WINDOW_MS = 5000;
const MESSAGE_ROWS = [WINDOW.height / 2 - 40, WINDOW.height / 2 + 40];

// Records every AudioContext the page makes, and counts the sound buffers
// started on them, for the sound check.
const AUDIO_HOOK = `(() => {
  const Original = window.AudioContext;
  window.vyxAudioContexts = [];
  window.vyxAudioSources = 0;
  window.AudioContext = class extends Original {
    constructor(...args) { super(...args); window.vyxAudioContexts.push(this); }
    createBufferSource(...args) { window.vyxAudioSources += 1; return super.createBufferSource(...args); }
  };
})();`;

const failures = [];
function check(condition, message) {
  console.log(`web check: ${condition ? 'ok  ' : 'FAIL'} ${message}`);
  if (!condition) failures.push(message);
}

function near(colour, target, tolerance) {
  return colour.every((value, i) => Math.abs(value - target[i]) <= tolerance);
}

// What a screenshot shows: the most common colour of the picture and the share
// of its pixels that are neither that colour nor black; the bars' brightest.
// Rows from `skipRows[0]` to `skipRows[1]` (the page's message) are left out.
function describe(png, skipRows = [0, 0]) {
  const counts = new Map();
  const samples = [];
  for (let y = 0; y < PICTURE.height; y += 4) {
    if (y >= skipRows[0] && y < skipRows[1]) continue;
    for (let x = PICTURE.left; x < PICTURE.left + PICTURE.width; x += 4) {
      const colour = png.pixel(x, y);
      samples.push(colour);
      const key = colour.join(',');
      counts.set(key, (counts.get(key) || 0) + 1);
    }
  }
  const [commonKey] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0];
  const common = commonKey.split(',').map(Number);
  const drawn = samples.filter(
    (c) => !near(c, common, 24) && !near(c, [0, 0, 0], 24)).length / samples.length;
  let barsBrightest = 0;
  for (let y = 0; y < PICTURE.height; y += 8) {
    for (const x of [0, PICTURE.left - 2, PICTURE.left + PICTURE.width + 1, WINDOW.width - 1]) {
      barsBrightest = Math.max(barsBrightest, ...png.pixel(x, y));
    }
  }
  return { common, drawn, barsBrightest };
}

async function loadAndStart(browser, url, consoleErrors) {
  const page = await openPage(browser);
  browser.onEvent(page.sessionId, (method, params) => {
    if (method === 'Runtime.consoleAPICalled' && ['error', 'assert'].includes(params.type)) {
      consoleErrors.push(params.args.map((a) => a.value ?? a.description).join(' '));
    } else if (method === 'Runtime.exceptionThrown') {
      consoleErrors.push(params.exceptionDetails.exception?.description ?? params.exceptionDetails.text);
    } else if (method === 'Log.entryAdded' && params.entry.level === 'error') {
      consoleErrors.push(params.entry.text);
    }
  });
  await page('Runtime.enable');
  await page('Log.enable');
  await page('Page.enable');
  await page('Page.addScriptToEvaluateOnNewDocument', { source: AUDIO_HOOK });
  const ready = await navigateAndStart(page, url, WINDOW);
  check(ready === 'ready', `the page loads its files and waits for a click (state: ${ready})`);
  return page;
}

async function measureFrameRate(page) {
  return evaluate(page, `new Promise((resolve) => {
    let frames = 0;
    const start = performance.now();
    const count = () => {
      frames += 1;
      const elapsed = performance.now() - start;
      if (elapsed < ${FRAME_RATE_WINDOW_MS}) requestAnimationFrame(count);
      else resolve(frames * 1000 / elapsed);
    };
    requestAnimationFrame(count);
  })`);
}

// Sound buffers started on the page within a second.
async function buffersPerSecond(page) {
  const before = await evaluate(page, 'window.vyxAudioSources');
  await sleep(1000);
  return (await evaluate(page, 'window.vyxAudioSources')) - before;
}

async function main() {
  const { server, url } = await serve(webDir);
  const { browser, close } = await launchChromium(WINDOW);
  try {
    const consoleErrors = [];
    const page = await loadAndStart(browser, url, consoleErrors);

    // Screenshots until the fade-in has brought the clear colour out.
    const start = Date.now();
    let picture;
    let png;
    do {
      await sleep(1000);
      png = await screenshot(page);
      picture = describe(decodePng(png));
    } while (!near(picture.common, CLEAR_COLOUR, COLOUR_TOLERANCE) &&
             Date.now() - start < FADE_IN_LIMIT_MS);
    if (screenshotFile) fs.writeFileSync(screenshotFile, png);
    check(near(picture.common, CLEAR_COLOUR, COLOUR_TOLERANCE),
      `after the fade-in the picture's background is the clear colour ` +
      `(${picture.common} after ${((Date.now() - start) / 1000).toFixed(1)} s)`);
    check(picture.drawn > 0.01,
      `objects are drawn over it (${(picture.drawn * 100).toFixed(1)}% of the picture)`);
    check(picture.barsBrightest <= 8, `the bars beside the 4:3 picture are black (${picture.barsBrightest})`);

    const audio = await evaluate(page, 'window.vyxAudioContexts.map((c) => c.state)');
    check(audio.length === 1 && audio[0] === 'running', `the sound context is running (${audio})`);
    const playingBuffers = await buffersPerSecond(page);
    check(playingBuffers > 0, `the music is being played (${playingBuffers} buffers a second)`);

    const fps = await measureFrameRate(page);
    console.log(`web check: frame rate ${fps.toFixed(1)} frames per second`);

    await page('Input.dispatchKeyEvent', {
      type: 'keyDown', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27,
    });
    await page('Input.dispatchKeyEvent', {
      type: 'keyUp', key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27,
    });
    const ended = await waitForState(page, ['ended'], FADE_OUT_LIMIT_MS);
    check(ended === 'ended', `Escape fades the show out and ends it (state: ${ended})`);
    // The last frame is drawn before the fade's last step: its black overlay
    // is 0.995 opaque, so the clear colour still shows by a level or two.
    // The page's message to the viewer stands across the middle.
    const last = describe(decodePng(await screenshot(page)), MESSAGE_ROWS);
    check(near(last.common, [0, 0, 0], 2) && last.drawn === 0,
      `the picture is black once the show has ended (${last.common}, ` +
      `${(last.drawn * 100).toFixed(1)}% not)`);
    const endedBuffers = await buffersPerSecond(page);
    check(endedBuffers === 0, `the sound has stopped (${endedBuffers} buffers a second)`);
    check(consoleErrors.length === 0, `the console has no error${
      consoleErrors.length ? `:\n  ${consoleErrors.join('\n  ')}` : ''}`);

    // Closing the page once the music plays: no frame comes after
    // beforeunload, so the show ends in it.
    const closingErrors = [];
    const second = await loadAndStart(browser, url, closingErrors);
    const musicStart = Date.now();
    while (await evaluate(second, 'window.vyxAudioSources') === 0 &&
           Date.now() - musicStart < FADE_IN_LIMIT_MS) {
      await sleep(200);
    }
    const playing = await evaluate(second, 'document.body.dataset.show');
    await evaluate(second, "window.dispatchEvent(new Event('beforeunload'))");
    const closed = await evaluate(second, 'document.body.dataset.show');
    check(playing === 'playing' && closed === 'ended',
      `closing the page ends the show at once (${playing}, then ${closed})`);
    const closedBuffers = await buffersPerSecond(second);
    check(closedBuffers === 0, `the sound has stopped (${closedBuffers} buffers a second)`);
    check(closingErrors.length === 0, `the console has no error on closing${
      closingErrors.length ? `:\n  ${closingErrors.join('\n  ')}` : ''}`);
  } finally {
    await close();
    server.close();
  }
  console.log(`web check: ${failures.length === 0 ? 'passed' : `${failures.length} failed`}`);
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(`web check: ${error.stack}`);
  process.exit(1);
});
