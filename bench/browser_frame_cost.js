// What a frame of the city costs in the browser page under headless Chromium (WebGL 2 on
// SwiftShader, the machine having no GPU): the page at 1280x720, reached as a player does (policy,
// consent, menus, city level 0, the day, the garage), the driver at the wheel with the GAS pedal
// held, then the page's own frame times (requestAnimationFrame) over 300 frames.
//   node bench/browser_frame_cost.js URL      (puppeteer-core on NODE_PATH; bench/browser_frame_cost.sh)
'use strict';
const puppeteer = require('puppeteer-core');
const { GamePage, launchChromium } = require('../tests/web/game_page');

const url = process.argv[2];
const limitMs = 300000;

async function main() {
  const browser = await launchChromium(puppeteer);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1, hasTouch: true });
    const g = new GamePage(page, 'bench');
    await page.goto(url, { waitUntil: 'load' });
    await g.tap('PolicyAccept', 'the policy panel\'s Accept button', limitMs);
    await g.tap('Overlay.Agree', 'the consent form\'s Agree button', limitMs);
    await g.tap('PrivacyAccept', 'the privacy panel\'s Accept button', limitMs);
    await g.tap('Overlay.Close', 'the first ad\'s Close button', limitMs);
    await g.seen(/^scene: Manu$/, limitMs);
    await g.tap('DemoPlay', 'the Play button');
    await g.tap('CityMode', 'the city mode button');
    await g.tap('CityLevel0', 'city level 0');
    await g.tap('DayWeather', 'the day weather');
    await g.tap('WeatherNext', 'the weather panel\'s Next button');
    await g.tap('ProceedButton', 'the garage\'s Proceed button');
    await g.seen(/^scene: Bus_City_Day$/, limitMs);
    // On foot first: the WALK pedal (the same control as GAS) takes the driver to the bus's door;
    // a finger held on it through the level's opening fade walks once the fade is gone.
    const walk = await g.waitDrawn('Touch.throttle', limitMs, 'the WALK control');
    await page.touchscreen.touchStart(walk[0] + walk[2] / 2, walk[1] + walk[3] / 2);
    await g.waitDrawn('Engine_start', 120000, 'the START button at the bus\'s door').finally(() => page.touchscreen.touchEnd());
    // START comes up under the fade that hides the boarding, which takes taps until it ends.
    await g.fadeGone(30000, 'the boarding');
    await g.tap('Engine_start', 'the START button');
    await g.until(() => Module.ccall('bl_drawn_texts', 'string', [], []).split('\n').includes('GAS'), null, 120000,
      'the GAS pedal (the driver at the wheel)');
    const [x, y, w, h] = await g.waitDrawn('Touch.throttle', 1000, 'the GAS pedal');
    await page.touchscreen.touchStart(x + w / 2, y + h / 2);
    await g.frames(30);
    const times = await page.evaluate(() => new Promise((done) => {
      const at = [];
      const tick = (t) => { at.push(t); if (at.length <= 300) requestAnimationFrame(tick); else done(at); };
      requestAnimationFrame(tick);
    }));
    await page.touchscreen.touchEnd();
    const gaps = times.slice(1).map((t, i) => t - times[i]).sort((a, b) => a - b);
    const mean = (times[times.length - 1] - times[0]) / (times.length - 1);
    console.log(`headless Chromium (WebGL 2 on SwiftShader), city by day, 1280x720, chase view: ${mean.toFixed(1)} ms per frame` +
      ` (median ${gaps[gaps.length >> 1].toFixed(1)}, slowest tenth from ${gaps[Math.floor(gaps.length * 0.9)].toFixed(1)} ms)`);
  } finally {
    await browser.close();
  }
}
main().catch((e) => { console.error(e.message || e); process.exit(1); });
