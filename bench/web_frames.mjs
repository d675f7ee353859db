// The browser build's frame rate in headless Chromium: each build's page is
// loaded, clicked to start, and watched over the same stretch of the show
// (the show keeps to the music, so the same seconds hold the same scenes),
// counting animation frames and the WebGL draw calls made in them. Builds
// take turns, round after round, so that a change in the machine's load
// falls on all of them alike.
//   node bench/web_frames.mjs ROUNDS NAME=WEB_DIR...
import {
  evaluate, launchChromium, navigateAndStart, openPage, serve, sleep,
} from '../tests/web/devtools.mjs';

// The window of a common 4:3 screen, the show's own size.
const WINDOW = { width: 1024, height: 768 };
// From the click: the music starts, the fade-in has begun; then the stretch.
const STRETCH_START_MS = 10000;
const STRETCH_MS = 20000;

// Counts every draw call of every WebGL context the page makes.
const DRAW_COUNTER = `(() => {
  window.vyxDraws = 0;
  for (const name of ['WebGLRenderingContext', 'WebGL2RenderingContext']) {
    const proto = window[name] && window[name].prototype;
    if (!proto) continue;
    for (const method of ['drawArrays', 'drawElements']) {
      const original = proto[method];
      proto[method] = function (...args) { window.vyxDraws += 1; return original.apply(this, args); };
    }
  }
})();`;

const [rounds, ...builds] = process.argv.slice(2);
if (!(Number(rounds) > 0) || builds.length === 0 || builds.some((b) => !b.includes('='))) {
  console.error('usage: web_frames.mjs ROUNDS NAME=WEB_DIR...');
  process.exit(2);
}

async function measure(browser, url) {
  const page = await openPage(browser);
  try {
    await page('Page.enable');
    await page('Page.addScriptToEvaluateOnNewDocument', { source: DRAW_COUNTER });
    const state = await navigateAndStart(page, url, WINDOW);
    if (state !== 'ready') throw new Error(`${url}: the page did not get ready (${state})`);
    await sleep(STRETCH_START_MS);
    return await evaluate(page, `new Promise((resolve) => {
      let frames = 0;
      const start = performance.now();
      const draws = window.vyxDraws;
      const count = () => {
        frames += 1;
        const elapsed = performance.now() - start;
        if (elapsed < ${STRETCH_MS}) requestAnimationFrame(count);
        else resolve({ fps: frames * 1000 / elapsed, draws: (window.vyxDraws - draws) / frames });
      };
      requestAnimationFrame(count);
    })`);
  } finally {
    await page.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function main() {
  const served = [];
  for (const build of builds) {
    const [name, dir] = [build.slice(0, build.indexOf('=')), build.slice(build.indexOf('=') + 1)];
    served.push({ name, ...(await serve(dir)), results: [] });
  }
  const { browser, close } = await launchChromium(WINDOW);
  try {
    for (let round = 1; round <= Number(rounds); ++round) {
      for (const build of served) {
        const result = await measure(browser, build.url);
        build.results.push(result);
        console.log(`round ${round} ${build.name}: ${result.fps.toFixed(1)} frames/s, ` +
          `${result.draws.toFixed(0)} draw calls a frame`);
      }
    }
  } finally {
    await close();
    for (const build of served) build.server.close();
  }
  const base = median(served[0].results.map((r) => r.fps));
  console.log(`median over ${rounds} round(s), ${STRETCH_MS / 1000} s each from ` +
    `${STRETCH_START_MS / 1000} s after the click:`);
  for (const build of served) {
    const fps = median(build.results.map((r) => r.fps));
    const draws = median(build.results.map((r) => r.draws));
    const ratio = build === served[0] ? '' : `, ${(fps / base).toFixed(2)}x ${served[0].name}`;
    console.log(`  ${build.name}: ${fps.toFixed(1)} frames/s, ${draws.toFixed(0)} draw calls a frame${ratio}`);
  }
}

main().catch((error) => {
  console.error(`web bench: ${error.stack}`);
  process.exit(1);
});
