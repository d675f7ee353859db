// The browser build, played by headless Chromium from a local server that
// sends the code and the data with a generic type: the page says what it is
// (title, description, preview, icons, theme colour) and shows its loading
// progress; Enter starts it; after the fade-in the picture is the show's
// (its clear colour where no object is, objects over it), the sound context
// is running, and over the load and a minute of play the console has no
// warning or error; Escape fades it out and ends it, and "Play again" and
// Space start it again from the start; closing the page ends it at once.
//   node tests/web/check_page.mjs WEB_DIR [SCREENSHOT.png]
import fs from 'node:fs';

import {
  SOUND_HOOK, decodePng, evaluate, launchChromium, navigate, navigateAndStart, openPage, press,
  screenshot, serve, sleep, waitForState, watchConsole,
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
const MESSAGE_ROWS = [WINDOW.height / 2 - 110, WINDOW.height / 2 + 110];

// A minute of play from the click, the page's console watched throughout.
const PLAY_MS = 60000;
// A link of 40 Mbit/s: the 6 MB of the show take about a second and a half.
const SLOW_LINK = { offline: false, latency: 20, downloadThroughput: 5e6, uploadThroughput: 1e6 };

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

async function openWatched(browser) {
  const page = await openPage(browser);
  const seen = await watchConsole(browser, page);
  await page('Page.enable');
  await page('Page.addScriptToEvaluateOnNewDocument', { source: SOUND_HOOK });
  return { page, seen };
}

function consoleClean(seen, what) {
  check(seen.problems.length === 0, `${what}: the console has no warning or error${
    seen.problems.length ? `:\n  ${seen.problems.join('\n  ')}` : ''}`);
}

// What the page says of itself to a tab, a search engine and a shared link,
// each file it names there given by the server; all addresses relative.
async function basics(page, url) {
  const head = await evaluate(page, `(() => {
    const meta = (key) => document.querySelector(\`meta[name="\${key}"], meta[property="\${key}"]\`)?.content ?? '';
    return {
      title: document.title, description: meta('description'), theme: meta('theme-color'),
      ogTitle: meta('og:title'), ogImage: meta('og:image'),
      icons: [...document.querySelectorAll('link[rel~="icon"], link[rel="apple-touch-icon"]')].map((l) => l.getAttribute('href')),
    };
  })()`);
  check(/^vyx, .+/.test(head.title) && head.description.length > 40 && head.ogTitle.length > 0 &&
    /^#[0-9a-f]{6}$/i.test(head.theme),
  `the page names itself (title "${head.title}", a description, og:title, theme colour ${head.theme})`);
  const files = [head.ogImage, ...head.icons];
  const relative = files.every((file) => file && !/^([a-z]+:|\/)/i.test(file));
  const served = [];
  for (const file of files) {
    served.push(await evaluate(page, `fetch(${JSON.stringify(file)}).then(async (r) =>
      r.ok && r.headers.get('Content-Type') === 'image/png' && new Uint8Array(await r.arrayBuffer())[1] === 0x50)`));
  }
  check(files.length >= 2 && relative && served.every(Boolean),
    `its preview and icons are PNGs beside it, by relative addresses (${files.join(', ')})`);
}

// Loading over a slow link shows how far it has come, in megabytes.
async function progress(browser, url) {
  const page = await openPage(browser);
  await page('Page.enable');
  await page('Network.enable');
  await page('Network.emulateNetworkConditions', SLOW_LINK);
  await page('Page.navigate', { url });
  const seen = new Set();
  const start = Date.now();
  let state = 'loading';
  while (state !== 'ready' && Date.now() - start < 60000) {
    // Read as one, and nothing while the page is still coming.
    const [text, value, hidden, now] = await evaluate(page, `(() => {
      const message = document.getElementById('message');
      const bar = document.getElementById('progress');
      return message && bar ? [message.textContent, bar.value, bar.hidden, document.body.dataset.show]
        : ['', 0, true, 'loading'];
    })()`);
    state = now;
    if (now === 'loading' && !hidden && value > 0 && value < 1) seen.add(text);
    await sleep(100);
  }
  const lines = [...seen];
  check(state === 'ready' && lines.length >= 3 && lines.every((line) => /^Loading the show… \d+\.\d of 5\.\d MB$/.test(line)),
    `loading shows its progress (${lines.length} steps: ${lines[0]} … ${lines[lines.length - 1]})`);
  await page.close();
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
  const { server, url } = await serve(webDir, { generic: ['.wasm', '.data'] });
  const { browser, close } = await launchChromium(WINDOW);
  try {
    await progress(browser, url);
    const { page, seen } = await openWatched(browser);
    const ready = await navigate(page, url, WINDOW);
    check(ready === 'ready', `the page loads its files and waits for its start (state: ${ready})`);
    await basics(page, url);
    await press(page, 'Enter');
    check(await waitForState(page, ['playing'], 5000) === 'playing', 'Enter starts the show');
    const playStart = Date.now();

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
    await sleep(Math.max(0, PLAY_MS - (Date.now() - playStart)));
    consoleClean(seen, 'over the load and a minute of play');

    await press(page, 'Escape');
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

    // Again, from the start, by the button and by Space.
    for (const how of ['"Play again"', 'Space']) {
      const label = await evaluate(page, "document.getElementById('start').hidden ? '' : document.getElementById('start').textContent");
      if (how === 'Space') await press(page, ' ');
      else await evaluate(page, "document.getElementById('start').click()");
      const again = await waitForState(page, ['playing'], 5000);
      await sleep(4000);
      const frame = Number(await evaluate(page, 'document.body.dataset.frame'));
      const buffers = await buffersPerSecond(page);
      check(label === 'Play again' && again === 'playing' && frame > 0 && frame < 8 * 60 && buffers > 0,
        `${how} starts the show again from the start (${label}: ${again}, frame ${frame}, ${buffers} buffers a second)`);
      await press(page, 'Escape');
      await waitForState(page, ['ended'], FADE_OUT_LIMIT_MS);
    }
    consoleClean(seen, 'over the show\'s end and its starts again');

    // Closing the page once the music plays: no frame comes after
    // beforeunload, so the show ends in it.
    const { page: second, seen: closing } = await openWatched(browser);
    await navigateAndStart(second, url, WINDOW);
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
    consoleClean(closing, 'on closing');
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
