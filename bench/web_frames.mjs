// The browser build's frame rate in headless Chromium: each build's page is
// loaded, started, and watched over the same stretch of the show (the show
// keeps to the music, so the same seconds hold the same scenes), counting
// animation frames, the WebGL draw calls made in them, the calls that wait
// for the GL (a pixel read back, a finish) and the CPU time all of
// Chromium's processes spent a frame; or, with --whole, over the whole show
// from its start to its end, with the page's memory (the JavaScript heap and
// the show's own WebAssembly memory) and the frame rate since the reading
// before read every MEMORY_EVERY_MS.
// Builds take turns, round after round, so that a change in the machine's
// load falls on all of them alike.
//   node bench/web_frames.mjs ROUNDS [--size WxH] [--from SECONDS]
//     [--seconds SECONDS | --whole] NAME=WEB_DIR...
// By default: 1024x768, 20 s from 10 s after the start.
import {
  evaluate, launchChromium, navigateAndStart, openPage, serve, sleep, waitForState,
} from '../tests/web/devtools.mjs';

// From the start (or the seek the address asks for), the page settles.
const SETTLE_MS = 10000;
const MEMORY_EVERY_MS = 15000;
const WHOLE_SHOW_LIMIT_MS = 15 * 60 * 1000;

// Counts every draw call of every WebGL context the page makes, and every
// call that waits for the GL's work so far.
const DRAW_COUNTER = `(() => {
  window.vyxDraws = 0;
  window.vyxWaits = 0;
  const counted = { drawArrays: 'vyxDraws', drawElements: 'vyxDraws', readPixels: 'vyxWaits', finish: 'vyxWaits' };
  for (const name of ['WebGLRenderingContext', 'WebGL2RenderingContext']) {
    const proto = window[name] && window[name].prototype;
    if (!proto) continue;
    for (const [method, counter] of Object.entries(counted)) {
      const original = proto[method];
      proto[method] = function (...args) { window[counter] += 1; return original.apply(this, args); };
    }
  }
  // Animation frames since the page began, counted whatever else runs.
  window.vyxFrames = 0;
  const count = () => { window.vyxFrames += 1; requestAnimationFrame(count); };
  requestAnimationFrame(count);
})();`;

function parseArguments(args) {
  const options = { rounds: Number(args[0]), window: { width: 1024, height: 768 }, from: 0, seconds: 20, whole: false, builds: [] };
  for (let i = 1; i < args.length; ++i) {
    const arg = args[i];
    if (arg === '--size') {
      const [width, height] = args[++i].split('x').map(Number);
      options.window = { width, height };
    } else if (arg === '--from') options.from = Number(args[++i]);
    else if (arg === '--seconds') options.seconds = Number(args[++i]);
    else if (arg === '--whole') options.whole = true;
    else if (arg.includes('=')) options.builds.push(arg);
    else options.bad = arg;
  }
  const sizeOk = options.window.width > 0 && options.window.height > 0;
  return options.rounds > 0 && options.builds.length > 0 && sizeOk && !options.bad &&
    options.from >= 0 && options.seconds > 0 ? options : null;
}

const options = parseArguments(process.argv.slice(2));
if (!options) {
  console.error('usage: web_frames.mjs ROUNDS [--size WxH] [--from SECONDS] [--seconds SECONDS | --whole] NAME=WEB_DIR...');
  process.exit(2);
}

// What the page holds now: its heap once the garbage is collected, so that
// only what it keeps counts.
async function memory(page) {
  await page('HeapProfiler.collectGarbage');
  const { metrics } = await page('Performance.getMetrics');
  const js = metrics.find((m) => m.name === 'JSHeapUsedSize')?.value ?? 0;
  const wasm = await evaluate(page, 'window.Module?.HEAPU8?.length ?? 0');
  return { js, wasm };
}

// The CPU seconds each of the browser's processes has used so far, by its id.
async function cpuTimes(browser) {
  const { processInfo } = await browser.send('SystemInfo.getProcessInfo');
  return new Map(processInfo.map((process) => [process.id, process.cpuTime]));
}

// Milliseconds of CPU a frame between two readings of cpuTimes; a process
// started between them counts from nothing.
function cpuMsPerFrame(before, after, frames) {
  let seconds = 0;
  for (const [id, cpuTime] of after) seconds += cpuTime - (before.get(id) ?? 0);
  return (seconds * 1000) / frames;
}

// The page's counts so far: animation frames, draw calls, waits for the GL.
async function counts(page) {
  const [frames, draws, waits] = await evaluate(page, '[window.vyxFrames, window.vyxDraws, window.vyxWaits]');
  return { frames, draws, waits, at: Date.now() };
}

// One stretch: frames a second, draw calls, waits and CPU a frame over it.
async function stretch(browser, page) {
  await sleep(SETTLE_MS);
  const cpuBefore = await cpuTimes(browser);
  const before = await counts(page);
  await sleep(options.seconds * 1000);
  const after = await counts(page);
  const frames = after.frames - before.frames;
  const cpuMs = cpuMsPerFrame(cpuBefore, await cpuTimes(browser), frames);
  return {
    fps: frames / ((after.at - before.at) / 1000), draws: (after.draws - before.draws) / frames,
    waits: (after.waits - before.waits) / frames, cpuMs,
  };
}

// The whole show: from the start to the end, its frames, their CPU, the
// waits for the GL in all, and at each reading the memory and the frame rate
// since the one before.
async function wholeShow(browser, page) {
  const cpuBefore = await cpuTimes(browser);
  const first = await counts(page);
  const samples = [{ ...(await memory(page)), fps: 0 }];
  let last = first;
  let state = 'playing';
  while (state === 'playing' && Date.now() - first.at < WHOLE_SHOW_LIMIT_MS) {
    state = await waitForState(page, ['ended', 'failed'], MEMORY_EVERY_MS);
    const now = await counts(page);
    samples.push({ ...(await memory(page)), fps: (now.frames - last.frames) / ((now.at - last.at) / 1000) });
    last = now;
  }
  const frames = last.frames - first.frames;
  const seconds = (last.at - first.at) / 1000;
  const cpuMs = cpuMsPerFrame(cpuBefore, await cpuTimes(browser), frames);
  return { fps: frames / seconds, frames, seconds, waits: last.waits - first.waits, cpuMs, state, samples };
}

async function measure(browser, url) {
  const page = await openPage(browser);
  try {
    await page('Page.enable');
    await page('Performance.enable');
    await page('Page.addScriptToEvaluateOnNewDocument', { source: DRAW_COUNTER });
    const address = options.from > 0 ? `${url}#t=${options.from}` : url;
    const state = await navigateAndStart(page, address, options.window);
    if (state !== 'ready') throw new Error(`${url}: the page did not get ready (${state})`);
    return options.whole ? await wholeShow(browser, page) : await stretch(browser, page);
  } finally {
    await page.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const mb = (bytes) => `${(bytes / 1e6).toFixed(1)} MB`;

function report(name, result) {
  if (!options.whole) {
    return `${result.fps.toFixed(1)} frames/s, ${result.draws.toFixed(0)} draw calls, ` +
      `${result.waits.toFixed(2)} waits for the GL and ${result.cpuMs.toFixed(1)} ms of CPU a frame`;
  }
  const first = result.samples[0];
  const last = result.samples[result.samples.length - 1];
  const most = (key) => Math.max(...result.samples.map((s) => s[key]));
  return `${result.frames} frames in ${result.seconds.toFixed(1)} s (${result.fps.toFixed(1)} frames/s, ` +
    `${result.cpuMs.toFixed(1)} ms of CPU a frame, ${result.waits} waits for the GL in all, ${result.state}); ` +
    `frames/s every ${MEMORY_EVERY_MS / 1000} s: ${result.samples.slice(1).map((s) => s.fps.toFixed(0)).join(' ')}; JS heap ${mb(first.js)} at the start, ${mb(last.js)} at the end, ${mb(most('js'))} at most; ` +
    `WebAssembly memory ${mb(first.wasm)}, then ${mb(last.wasm)}, ${mb(most('wasm'))} at most`;
}

async function main() {
  const served = [];
  for (const build of options.builds) {
    const [name, dir] = [build.slice(0, build.indexOf('=')), build.slice(build.indexOf('=') + 1)];
    served.push({ name, ...(await serve(dir)), results: [] });
  }
  const { browser, close } = await launchChromium(options.window);
  try {
    for (let round = 1; round <= options.rounds; ++round) {
      for (const build of served) {
        const result = await measure(browser, build.url);
        build.results.push(result);
        console.log(`round ${round} ${build.name}: ${report(build.name, result)}`);
      }
    }
  } finally {
    await close();
    for (const build of served) build.server.close();
  }
  const base = median(served[0].results.map((r) => r.fps));
  const what = options.whole ? 'the whole show' : `${options.seconds} s from ${SETTLE_MS / 1000} s after the start`;
  console.log(`median over ${options.rounds} round(s) at ${options.window.width}x${options.window.height}, ` +
    `${what}${options.from > 0 ? ` (#t=${options.from})` : ''}:`);
  for (const build of served) {
    const fps = median(build.results.map((r) => r.fps));
    const ratio = build === served[0] ? '' : `, ${(fps / base).toFixed(2)}x ${served[0].name}`;
    const draws = options.whole ? '' : `, ${median(build.results.map((r) => r.draws)).toFixed(0)} draw calls a frame`;
    const waits = median(build.results.map((r) => r.waits));
    const cpuMs = median(build.results.map((r) => r.cpuMs));
    const waitsSaid = options.whole ? `${waits} waits for the GL in all` : `${waits.toFixed(2)} waits for the GL a frame`;
    console.log(`  ${build.name}: ${fps.toFixed(1)} frames/s${ratio}${draws}, ${cpuMs.toFixed(1)} ms of CPU a frame, ${waitsSaid}`);
  }
}

main().catch((error) => {
  console.error(`web bench: ${error.stack}`);
  process.exit(1);
});
