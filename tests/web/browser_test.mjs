// The web build in a real browser, a new player's first session as tests/scripts/first_session.txt
// plays it on the desktop: the loading screen, the menu, Play, level 1 won by a drawn stroke, the shop
// and its roll, the daily reward (from the loopback time page), Play again; then a reload that finds the
// saved level, gold and outfits in the browser's storage.
// Usage: node tests/web/browser_test.mjs BUILD_WEB_FOLDER   (tests/web/run.sh sets it up)
import {execFileSync} from 'node:child_process';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';

import {gamePage, openBrowser, recordLog, serve, waitFor, waitFrames, waitGame} from './page.mjs';

const folder = process.argv[2];
const shots = [];
const failures = [];

function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
}

async function shoot(page, name) {
  const file = join(folder, `web-${name}.png`);
  await page.screenshot({path: file});
  shots.push(file);
}

// The saves as the page's file system holds them, read with SQLite.
async function savedValues(page, name) {
  const bytes = await page.evaluate(() => Array.from(Module.FS.readFile('/saves/dotduel/save.db')));
  const file = join(folder, `web-${name}.db`);
  writeFileSync(file, Buffer.from(bytes));
  const read = 'import json, sqlite3, sys\n' +
               'db = sqlite3.connect(sys.argv[1])\n' +
               'print(json.dumps({k: i if t is None else t for k, i, t in db.execute("SELECT * FROM kv")}))';
  return JSON.parse(execFileSync('/usr/bin/python3', ['-c', read, file]).toString());
}

const sceneLoaded = (log, scene) => () => log.some(line => line.includes(`scene "${scene}" loaded`));

// A press and its release a frame later, as a finger (or, `byMouse`, a mouse button) makes it and the
// desktop script taps: both in one frame reach the game together, and a button may miss the press.
async function tap(page, x, y, what, byMouse = false) {
  if (byMouse) {
    await page.mouse.move(x, y);
    await page.mouse.down();
  } else {
    await page.touchscreen.touchStart(x, y);
  }
  await waitFrames(page, 1, `the press on ${what}`);
  await (byMouse ? page.mouse.up() : page.touchscreen.touchEnd());
  await waitFrames(page, 1, `the release on ${what}`);
}

// A stroke by mouse through the points, 9 pixels a frame.
async function drawThrough(page, points) {
  let [x, y] = points[0];
  await page.mouse.move(x, y);
  await page.mouse.down();
  await waitFrames(page, 1, 'the start of the stroke');
  for (const [toX, toY] of points.slice(1)) {
    const steps = Math.round(Math.hypot(toX - x, toY - y) / 9);
    const [fromX, fromY] = [x, y];
    for (let i = 1; i <= steps; ++i) {
      [x, y] = [fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps];
      await page.mouse.move(x, y);
      await waitFrames(page, 1, `the stroke at ${Math.round(x)}, ${Math.round(y)}`);
    }
  }
  await waitFrames(page, 2, 'the end of the stroke');
  await page.mouse.up();
}

// Level 1 is three blue dots on one row: one stroke through them.
const drawLevelOne = page => drawThrough(page, [[89, 619], [449, 619]]);

async function playFirstDuel(page, log) {
  await waitFor('the first frame', () => page.evaluate(() => (Module.ddFrames || 0) >= 2), 60000);
  await shoot(page, 'loading');
  check(!sceneLoaded(log, 'Gameplay')(), 'the loading screen comes before the menu');
  await waitFor('the menu', sceneLoaded(log, 'Gameplay'), 120000);
  await waitGame(page, 1.5, 'the menu settles');
  await shoot(page, 'menu');
  const fresh = await savedValues(page, 'saves-new');
  check(fresh.Gold === 200 && fresh.LevelCampaign === 0, `a new player has 200 gold at level 1 (${fresh.Gold}, ${fresh.LevelCampaign})`);

  const sound = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await tap(page, 270, 770, 'Play');  // by touch
  await waitGame(page, 3, 'the board after Play');
  // Whether the browser held the sound back until now is its own choice; after a touch it must play.
  check(await sound() === 'running', 'the sound plays after the first touch');
  await shoot(page, 'board');
  await drawLevelOne(page);
  await waitGame(page, 1.5, 'the dots fly to the hero');
  await shoot(page, 'duel');
  await waitGame(page, 15, 'the duel won and the win panel counted up');
  await shoot(page, 'win');
  await tap(page, 270, 700, 'Continue');
  await waitGame(page, 2.5, 'the menu after Continue');
  await shoot(page, 'menu-after-win');
  const won = await savedValues(page, 'saves-after-win');
  check(won.LevelCampaign === 1 && won.Gold === 300, `the win moved on to level 2 with 100 gold more (${won.Gold}, ${won.LevelCampaign})`);
}

// The rest of the tutorial, which a reload in the middle would start over: an outfit roll, the day-1
// reward, Play again.
async function finishTutorial(page) {
  await tap(page, 140, 50, 'Shop', true);  // by mouse
  await waitGame(page, 2, 'the shop opens');
  await shoot(page, 'shop');
  await tap(page, 157, 710, 'roll');  // 300 gold
  await waitGame(page, 7.5, 'the roll');
  await shoot(page, 'rolled');
  await tap(page, 490, 130, 'close the shop');
  await waitGame(page, 2, 'the calendar after the shop');
  await shoot(page, 'calendar');
  await tap(page, 116, 435, 'day 1');  // 200 gold
  await waitGame(page, 2.3, 'the menu after the day-1 reward');
  await tap(page, 270, 770, 'Play again');
  await waitGame(page, 2.7, 'the next level');
  await shoot(page, 'next-level');
}

// A browser that refuses its storage, as some do in private windows: a warning, and the game plays on
// with its saves in memory.
async function refusedStorage(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true});
  await page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = () => {
      throw new DOMException('storage refused', 'SecurityError');
    };
  });
  const log = recordLog(page);
  await page.goto(gamePage(server));
  await waitFor('the menu without storage', sceneLoaded(log, 'Gameplay'), 120000);
  check(log.some(line => line.includes('[store] warning: the browser cannot read its storage')),
        'a refused storage is logged as a warning');
  const values = await savedValues(page, 'saves-refused');
  check(values.Gold === 200 && values.LevelCampaign === 0, 'without storage the session still keeps its saves in memory');
  check(!log.some(line => line.startsWith('page error')), 'no script error on the page without storage');
  await context.close();
}

// A player who skips the shop's hint, wins level 2 as well and reloads the page: the tutorial is taken up
// again at the shop's hint, with the level and the gold kept.
async function resumedTutorial(browser, server) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true});
  const log = recordLog(page);
  await page.goto(gamePage(server));
  await waitFor('the menu of a second player', sceneLoaded(log, 'Gameplay'), 120000);
  await waitGame(page, 1.5, 'the menu settles');
  await tap(page, 270, 770, 'Play');
  await waitGame(page, 3, 'level 1');
  await drawLevelOne(page);
  await waitGame(page, 16.5, 'level 1 won');
  await tap(page, 270, 700, 'Continue');
  await waitGame(page, 2.5, 'the menu with the shop hint');
  await tap(page, 270, 770, 'Play instead of the shop');
  await waitGame(page, 3, 'level 2');
  await drawThrough(page, [[404, 754], [134, 754], [134, 484]]);  // the corner: dots 1, 2, 3
  await waitGame(page, 19.5, 'level 2 won');
  await tap(page, 270, 700, 'Continue');
  await waitGame(page, 2.5, 'the menu after level 2');
  const left = await savedValues(page, 'saves-tutorial-left');
  check(left.LevelCampaign === 2 && left.Gold === 400 && left.IsDoneTurtorial === undefined,
        `two levels won with the tutorial at the shop (${left.Gold}, ${left.LevelCampaign})`);

  await waitFor('the saves written through to IndexedDB', () => page.evaluate(() => !Module.ddKeepingSaves()), 60000);
  const before = log.length;
  await page.reload();
  await waitFor('the menu after reloading mid-tutorial',
                () => log.slice(before).some(line => line.includes('scene "Gameplay" loaded')), 120000);
  await waitGame(page, 1.5, 'the menu settles after the reload');
  await shoot(page, 'tutorial-resumed');
  const kept = await savedValues(page, 'saves-tutorial-resumed');
  check(kept.LevelCampaign === 2 && kept.Gold === 400 && kept.Turtorial === left.Turtorial,
        `the reload keeps the level, the gold and the tutorial (${kept.Gold}, ${kept.LevelCampaign})`);
  check(log.slice(before).some(line => line.includes('resuming it at step 6')), 'the reload resumes the tutorial at the shop');
  check(!log.some(line => line.startsWith('page error')), 'no script error on the resumed page');
  await context.close();
}

// One game per save in the browser too: a second tab while the first plays says so and does not start.
async function secondTab(browser, server, first) {
  const page = await browser.newPage();
  await page.setViewport({width: 540, height: 960, hasTouch: true});
  const log = recordLog(page);
  await page.goto(gamePage(server));
  await waitFor('the second tab to say the game is open elsewhere',
                () => page.evaluate(() => !!document.getElementById('open-elsewhere')), 60000);
  await shoot(page, 'second-tab');
  const told = await page.evaluate(() => document.getElementById('open-elsewhere').textContent);
  check(told.includes('already open in another tab'), `the second tab tells why it does not start (${told})`);
  check(log.some(line => line.includes('[store] the game is already open in another tab')), 'the second tab logs it');
  // A tab behind another draws no frames: the first is brought back to play on beside the second.
  await first.bringToFront();
  await waitFrames(first, 30, 'the first tab playing on beside the second');
  check(await page.evaluate(() => !Module.ddFrames) && !log.some(line => line.includes('scene "Loading" loaded')),
        'the second tab does not start the game');
  check(!log.some(line => line.startsWith('page error')), 'no script error on the second tab');
  await page.close();
}

async function main() {
  const server = await serve(folder);
  const {browser, page} = await openBrowser();
  const log = recordLog(page);
  try {
    await page.goto(gamePage(server));
    await playFirstDuel(page, log);
    await finishTutorial(page);
    // How the game's clock kept pace with the page's; printed, not asserted (a slow frame's step is capped).
    const [seconds, frames, pageSeconds] = await page.evaluate(
        () => [Module.ddSeconds, Module.ddFrames, (performance.now() - Module.ddFirstFrameAt) / 1000]);
    console.log(`the session: ${seconds.toFixed(1)} game seconds in ${frames} frames, ${pageSeconds.toFixed(1)} s since the first frame`);
    const played = await savedValues(page, 'saves-played');
    check(played.IsDoneTurtorial === 0 && played.Gold === 200 && played.CharacterSkinUnlock.includes(','),
          `the tutorial is done, the roll paid and the day-1 reward claimed (${JSON.stringify(played)})`);

    await waitFor('the saves written through to IndexedDB', () => page.evaluate(() => !Module.ddKeepingSaves()), 60000);
    const menusBefore = log.length;
    await page.reload();
    await waitFor('the menu after the reload',
                  () => log.slice(menusBefore).some(line => line.includes('scene "Gameplay" loaded')), 120000);
    await waitGame(page, 1.5, 'the menu settles after the reload');
    await shoot(page, 'after-reload');
    const kept = await savedValues(page, 'saves-after-reload');
    for (const key of ['LevelCampaign', 'Gold', 'CharacterSkinUnlock', 'CharacterSkinChoose', 'IsDoneTurtorial'])
      check(kept[key] === played[key], `the reloaded page keeps ${key} (${kept[key]})`);
    check(!log.some(line => line.includes('[store] warning')), 'the browser kept the saves without a warning');
    check(!log.some(line => line.startsWith('page error')), 'no script error on the page');
    await secondTab(browser, server, page);
    await refusedStorage(browser, server);
    await resumedTutorial(browser, server);
  } finally {
    await browser.close();
    server.close();
  }
  console.log('screenshots: ' + shots.join(' '));
  if (failures.length) {
    console.log('--- page log\n' + log.join('\n'));
    process.exit(1);
  }
}

await main();
