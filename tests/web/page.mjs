// Shared by the browser test and the measurements: a loopback server for build-web/ and a headless
// Chromium (the system's, software GL) through puppeteer-core, installed by tests/web/run.sh.
import {createReadStream, readFileSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {extname, join, normalize} from 'node:path';
import {gzipSync} from 'node:zlib';

const require = createRequire(join(process.env.DOTDUEL_NODE_MODULES, 'node_modules') + '/');
const puppeteer = require('puppeteer-core');

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
               '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml', '.ttf': 'font/ttf'};

// Serves the folder's files on 127.0.0.1 at a free port, and at /time a time page for the game's clock
// (the same origin as the game, so the browser lets the page read it); counts the bytes it sends and
// names what it did not find. `served.down` drops every connection, as a host out of reach would;
// `served.nextBuild` serves another build: a service worker of another version and a script that marks
// the page with Module.ddBuild. With `gzip`, a host that compresses what it sends (for a browser that takes
// it), as a web host would; `served.bytes` counts what went over the wire, `served.sent` how often each
// file went.
export const gzipped = file => gzipSync(readFileSync(file), {level: 9});
export async function serve(folder, {gzip = false} = {}) {
  const served = {bytes: 0, files: {}, sent: {}, missing: [], down: false, nextBuild: false};
  const compressed = new Map();
  const server = createServer((request, response) => {
    if (served.down) {
      request.socket.destroy();
      return;
    }
    const name = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^\/+/, '');
    if (served.nextBuild && (name === 'sw.js' || name === 'dotduel.js')) {
      let text = readFileSync(join(folder, name), 'utf8');
      text = name === 'sw.js' ? text.replace(/const version = '([0-9a-f]+)'/, "const version = '$1-next'")
                              : text + "\nModule.ddBuild = 'next';\n";
      response.writeHead(200, {'Content-Type': 'text/javascript', 'Cache-Control': 'no-store'});
      response.end(text);
      return;
    }
    if (name === 'time') {
      const stamp = Math.floor(Date.now() / 1000);
      response.writeHead(200, {'Content-Type': 'text/html', 'Cache-Control': 'no-store'});
      response.end(`<form><input type="hidden" name="stamp" value="${stamp}"></form>`);
      return;
    }
    const file = join(folder, name);
    let size;
    try {
      size = statSync(file).isFile() ? statSync(file).size : -1;
    } catch {
      size = -1;
    }
    if (name.includes('..') || size < 0) {
      served.missing.push(name);
      response.writeHead(404).end();
      return;
    }
    served.files[name] = size;
    served.sent[name] = (served.sent[name] || 0) + 1;
    const headers = {'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store'};
    if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      if (!compressed.has(file)) compressed.set(file, gzipped(file));
      const body = compressed.get(file);
      served.bytes += body.length;
      response.writeHead(200, {...headers, 'Content-Encoding': 'gzip', 'Content-Length': body.length});
      response.end(body);
      return;
    }
    served.bytes += size;
    response.writeHead(200, {...headers, 'Content-Length': size});
    createReadStream(file).pipe(response);
  });
  await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
  return {url: `http://127.0.0.1:${server.address().port}/`, served, close: () => server.close()};
}

// A portrait phone-sized page with touch; WebGL through SwiftShader, Chromium's software rasteriser.
export async function openBrowser() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // A wait on the game's own clock is one long call into the page.
    protocolTimeout: 30 * 60 * 1000,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=540,960'],
  });
  const page = await browser.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true});
  return {browser, page};
}

// The game's log (its standard error goes to the console) and the page's own errors, kept in order;
// `lines.levels` holds each line's console level (log, warn, error; pageerror for the page's errors).
export function recordLog(page) {
  const lines = [];
  lines.levels = [];
  page.on('console', message => {
    lines.push(message.text());
    lines.levels.push(message.type());
  });
  page.on('pageerror', error => {
    lines.push('page error: ' + error.message);
    lines.levels.push('pageerror');
  });
  return lines;
}

export const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// page.evaluate, but without the user gesture puppeteer lends every call: the browser's autoplay policy
// then sees only the test's real input. `fn` runs in the page with `args` and may return a promise.
const sessions = new WeakMap();
export async function quietly(page, fn, ...args) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const {result, exceptionDetails} = await sessions.get(page).send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`,
    returnByValue: true,
    awaitPromise: true,
  });
  if (exceptionDetails) throw new Error(exceptionDetails.exception ? exceptionDetails.exception.description : exceptionDetails.text);
  return result.value;
}

export async function waitFor(what, test, timeoutMs) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    if (await test()) return;
    await sleep(50);
  }
  throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
}

// Waits in the page, checked at each animation frame, until the game's clock `name` (Module.ddSeconds of
// World time or Module.ddFrames, src/platform/web/frame_loop_web.cpp) has moved on by `by`.
async function waitClock(page, name, by, what, timeoutMs) {
  const reached = await quietly(page, (name, by, timeoutMs) => new Promise(resolve => {
    const end = (Module[name] || 0) + by;
    const until = performance.now() + timeoutMs;
    const look = () => {
      if ((Module[name] || 0) >= end) resolve(true);
      else if (performance.now() > until) resolve(false);
      else requestAnimationFrame(look);
    };
    look();
  }), name, by, timeoutMs);
  if (!reached) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
}

// Waits until the game has played `seconds` of its own time: the pauses of the desktop script, in the
// unit the game's routines and animations run on, so a slow or busy machine only makes them longer.
// A frame's step is capped, so a game second may take many wall seconds: the time limit is generous.
export const waitGame = (page, seconds, what) =>
  waitClock(page, 'ddSeconds', seconds, `${seconds} game seconds: ${what}`, 60000 + seconds * 20000);

// Waits in the page for `count` of the display's animation frames: a pause measured in the browser's
// own frames, never the wall clock. Gives the page's milliseconds over them.
export const waitDisplayFrames = (page, count) =>
  quietly(page, count => new Promise(resolve => {
    const start = performance.now();
    let seen = 0;
    const next = () => (++seen < count ? requestAnimationFrame(next) : resolve(performance.now() - start));
    requestAnimationFrame(next);
  }), count);

// The game's frames drawn over `count` of the display's animation frames, the page's milliseconds over
// them, and the main thread's busy share of them in percent (the browser's own task time).
export async function displayPace(page, count) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const busy = async () => (await session.send('Performance.getMetrics')).metrics.find(m => m.name === 'TaskDuration').value;
  const [frames0, busy0] = [await quietly(page, () => Module.ddFrames), await busy()];
  const ms = await waitDisplayFrames(page, count);
  const [frames1, busy1] = [await quietly(page, () => Module.ddFrames), await busy()];
  await session.detach();
  return {drawn: frames1 - frames0, ms, busyPercent: (busy1 - busy0) * 100000 / ms};
}

// Waits until the game has drawn `frames` more frames, so that input sent before has been read.
export const waitFrames = (page, frames, what) =>
  waitClock(page, 'ddFrames', frames, `${frames} frames: ${what}`, 60000 + frames * 1000);

// Never the outside world: the clock asks the loopback server.
export const gamePage = server => server.url + 'dotduel.html?set=timePage=' + encodeURIComponent(server.url + 'time');

// Whether the page's service worker keeps every file the host has served (but the worker itself) in
// its one cache of the game's: that cache's name, else null.
export const keptBuild = (page, server) => page.evaluate(async build => {
  const names = (await caches.keys()).filter(name => name.startsWith('dotduel-'));
  if (names.length !== 1) return null;
  const cache = await caches.open(names[0]);
  return (await Promise.all(build.map(name => cache.match(name)))).every(Boolean) ? names[0] : null;
}, Object.keys(server.served.files).filter(name => name !== 'sw.js'));

// Network profiles of the DevTools protocol's throttling: bytes a second down and up, round trip in ms.
export const profiles = {
  '4G-like': {downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8, latency: 40},
  'Fast-3G-like': {downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8, latency: 150},
};

// A new player's first visit over a throttled network, in a fresh profile: milliseconds after the page
// began loading to the first loading frame the player sees (the page's own copy of the loading screen,
// all painted by the browser's paint times, or the game's first frame if that came sooner), to the game's
// first frame, to the end of the download of the resources the loading screen does not need, and to the
// menu (the "Gameplay" scene loaded); and the bytes the host sent until the worker has kept the whole build. The page's service worker fetches on its own behalf, so it is throttled as well.
export async function throttledFirstVisit(browser, server, profile) {
  const context = await browser.createBrowserContext();
  const conditions = {offline: false, ...profiles[profile]};
  const workers = target => {
    if (target.type() === 'service_worker' && target.browserContext() === context)
      target.createCDPSession()
          .then(async session => {
            await session.send('Network.enable');
            await session.send('Network.emulateNetworkConditions', conditions);
          })
          .catch(() => {});  // a worker that ended before it was reached fetches nothing more
  };
  browser.on('targetcreated', workers);
  try {
    const page = await context.newPage();
    await page.setViewport({width: 540, height: 960, hasTouch: true});
    await page.evaluateOnNewDocument(() => {
      const log = console.log;
      console.log = function (...args) {
        if (window.ddMenuAt === undefined && String(args[0]).includes('scene "Gameplay" loaded')) window.ddMenuAt = performance.now();
        return log.apply(this, args);
      };
    });
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', conditions);
    const before = server.served.bytes;
    await page.goto(gamePage(server));
    await waitFor(`the menu over a ${profile} network`, () => page.evaluate(() => window.ddMenuAt !== undefined), 180000);
    const [pageScreenMs, gameFrameMs, menuMs, moreArrivedMs] = await page.evaluate(() => [
      Module.ddPageScreenAt ?? Infinity, Module.ddFirstFrameAt, window.ddMenuAt,
      performance.getEntriesByType('resource').find(entry => entry.name.endsWith('/dotduel-more.data')).responseEnd]);
    await waitFor(`the build kept over a ${profile} network`, () => keptBuild(page, server), 180000);
    return {firstFrameMs: Math.min(pageScreenMs, gameFrameMs), gameFrameMs, menuMs, moreArrivedMs, bytes: server.served.bytes - before};
  } finally {
    browser.off('targetcreated', workers);
    await context.close();
  }
}
