// The browser page under headless Chromium (WebGL 2 on SwiftShader), as a player meets it: the page
// loads, the splash is drawn (the screenshot is more than one colour), the canvas covers the page
// at the device's pixel ratio, a tap on the policy's Accept button leads to the main menu, and
// what the first run saved (the privacy panel accepted) is still there after a reload. Then
// progress: coins from a rewarded ad and a level unlocked by another, shown in the garage, the tab
// closed at once and opened again: both are still there. Then the level driven by touch (START,
// the GAS pedal held) and steered by tilting the device (deviceorientation events); the page
// started again with the network cut (the service worker's files); a phone held upright, then
// turned.
// The game's console lines tell the scene loads ("scene: NAME"); bl_drawn_element tells where the
// last frame drew a UI element, so the tap lands where the player would see the button.
//   node tests/web/browser_smoke.js URL OUT_DIR     (puppeteer-core on NODE_PATH)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { GamePage, launchChromium } = require('./game_page');

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: browser_smoke.js URL OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
// 16:9 CSS pixels at a ratio of 1.25: the canvas must carry 1280x720 pixels.
const viewport = { width: 1024, height: 576, deviceScaleFactor: 1.25, hasTouch: true };
const limitMs = Number(process.env.BUSLANE_WEB_TEST_SECONDS || 180) * 1000;

// The share of the picture in its most common colour, from a PNG as Chromium writes them
// (8 bits per channel, RGB or RGBA, not interlaced).
function commonestColourShare(png) {
  let pos = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (pos < png.length) {
    const len = png.readUInt32BE(pos), type = png.toString('ascii', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('unexpected PNG layout');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('unexpected PNG colour type ' + body[9]);
    } else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? px[y * stride + x - channels] : 0;
      const b = y > 0 ? px[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? px[(y - 1) * stride + x - channels] : 0;
      let v = line[x];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      px[y * stride + x] = v & 255;
    }
  }
  const counts = new Map();
  let best = 0;
  for (let i = 0; i < px.length; i += channels) {
    const key = (px[i] << 16) | (px[i + 1] << 8) | px[i + 2];
    const n = (counts.get(key) || 0) + 1;
    counts.set(key, n);
    if (n > best) best = n;
  }
  return best / (width * height);
}

async function main() {
  const browser = await launchChromium(puppeteer);
  const failures = [];
  const check = (ok, what) => { console.log((ok ? 'ok   ' : 'FAIL ') + what); if (!ok) failures.push(what); };
  const pages = [];
  const open = async (label) => {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const g = new GamePage(page, label);
    pages.push(g);
    await page.goto(url, { waitUntil: 'load' });
    return g;
  };
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  try {
    // ---- the first run: splash, policy, main menu, the page's size, consent and privacy
    let g = await open('first run');
    await g.seen(/^scene: Splash$/, limitMs);
    // The first frame drawn after the scene loaded: the backdrop and the logo are on screen.
    await g.waitDrawn('Logo', limitMs, 'the splash logo');
    const splashMs = Date.now() - g.started;
    const share = commonestColourShare(await g.shot(outDir, 'splash.png'));
    check(share < 0.97, `the splash is drawn (${(100 * share).toFixed(1)} % in its commonest colour) after ${splashMs} ms`);

    const canvas = await g.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, ratio: devicePixelRatio };
    });
    check(canvas.cssW === viewport.width && canvas.cssH === viewport.height,
      `the canvas covers the page (${canvas.cssW}x${canvas.cssH} CSS pixels)`);
    check(canvas.w === Math.round(viewport.width * canvas.ratio) && canvas.h === Math.round(viewport.height * canvas.ratio),
      `the canvas has the device's pixels (${canvas.w}x${canvas.h} at a ratio of ${canvas.ratio})`);

    // The manifest's icons (an installed app's, a phone's home screen) load, each of the size it
    // says, a maskable one among them.
    const icons = await g.page.evaluate(async () => {
      const manifest = await (await fetch('manifest.webmanifest')).json();
      return Promise.all(manifest.icons.map(async (i) => {
        const r = await fetch(i.src);
        if (!r.ok) return `${i.src}: HTTP ${r.status}`;
        if (i.type !== 'image/png') return `${i.src} ok`;
        const b = await createImageBitmap(await r.blob());
        return `${b.width}x${b.height}` === i.sizes ? `${i.src} ok (${i.purpose})` : `${i.src}: ${b.width}x${b.height}, not ${i.sizes}`;
      }));
    });
    check(icons.every((i) => / ok/.test(i)) && icons.some((i) => /\(maskable\)/.test(i)) && icons.length >= 4,
      `the manifest's icons load at their sizes (${icons.join('; ')})`);

    // The policy panel comes up after the loading indicator; the player taps its Accept button.
    const [x, y, w, h] = await g.waitDrawn('PolicyAccept', limitMs, 'the policy panel\'s Accept button');
    await g.shot(outDir, 'policy.png');
    await g.page.touchscreen.tap(x + w / 2, y + h / 2);
    await g.seen(/^scene: MainMenu$/, limitMs);
    check(true, `a tap on Accept at ${Math.round(x + w / 2)},${Math.round(y + h / 2)} leads to the main menu`);
    await g.frames(10);
    const menuShare = commonestColourShare(await g.shot(outDir, 'main_menu.png'));
    check(menuShare < 0.97, `the main menu is drawn (${(100 * menuShare).toFixed(1)} % in its commonest colour)`);
    // The page changes size and pixel ratio (a phone turned, the window moved to another screen):
    // the canvas follows, and the game lays its UI out for the new size.
    const resized = { width: 800, height: 450, deviceScaleFactor: 2, hasTouch: true };
    await g.page.setViewport(resized);
    const follows = await g.until(([rw, rh, r]) => {
      const c = document.getElementById('canvas');
      return c.clientWidth === rw && c.width === rw * r && c.height === rh * r && devicePixelRatio === r && c.width + 'x' + c.height;
    }, [resized.width, resized.height, resized.deviceScaleFactor], 10000, 'the canvas did not follow the page to 800x450 at 2')
      .catch((e) => { console.log(e.message); return null; });
    check(!!follows, `the canvas follows the page to ${resized.width}x${resized.height} CSS pixels at a ratio of 2 (${follows})`);
    await g.page.setViewport(viewport);

    // The first run ends with the privacy panel (under the consent form); accepting it is saved in
    // the progress store, which the page writes out to its IndexedDB: after a reload the game is on
    // a later run, without the panel, and moves on to the menu.
    await g.tap('Overlay.Agree', 'the consent form\'s Agree button');
    await g.page.evaluate(() => { window.blSaved = 0; Module.onDataSaved = () => { ++window.blSaved; }; });
    await g.tap('PrivacyAccept', 'the privacy panel\'s Accept button');
    await g.until(() => window.blSaved > 0, null, 30000, 'the progress was not written to IndexedDB');
    check(true, 'accepting the privacy panel is written out to IndexedDB');
    await g.seen(/^scene: Manu$/, 60000);
    g.lines.length = 0;
    await g.page.reload({ waitUntil: 'load' });
    await g.seen(/^scene: Splash$/, limitMs);
    await g.tap('PolicyAccept', 'after a reload, the policy panel\'s Accept button', limitMs);
    await g.seen(/^scene: MainMenu$/, limitMs);
    await g.until(() => Module.ccall('bl_drawn_element', 'string', ['string'], ['AdLoading']), null, 30000,
      'after a reload, the later run\'s ad-loading overlay');
    check(!(await g.drawn('PrivacyPanel')), 'after a reload the privacy panel stays away (the progress came back)');
    await g.shot(outDir, 'later_run.png');
    await g.seen(/^scene: Manu$/, 60000);

    // ---- city level 0 by touch, as the first level a player meets (the menu's tutorial Play)
    await g.frames(5);
    await g.shot(outDir, 'menu_later_run.png');
    const toGarage = async (label, level = 'CityLevel0') => {
      await g.tap(level, `${label}, city level ${level.slice(-1)}`);
      await g.tap('DayWeather', `${label}, the day weather`, 30000);
      await g.tap('WeatherNext', `${label}, the weather panel's Next button`);
      await g.waitDrawn('ProceedButton', 30000, `${label}, the garage's Drive button`);
      await g.frames(3);
    };
    await g.tap('DemoPlay', 'the main menu\'s Play button');
    await g.tap('CityMode', 'the city mode button');
    await toGarage('first drive');
    await g.tap('ProceedButton', 'the garage\'s Drive button');
    await g.seen(/^scene: Bus_City_Day$/, limitMs);
    // The driver walks to the bus's front door (the same pedal says WALK on foot), where START
    // comes up.
    // The finger goes on the pedal at once: the level opens behind a fade that takes new taps, but
    // a finger held down through it walks once it is gone, as on a phone.
    const walk = await g.waitDrawn('Touch.throttle', limitMs, 'the WALK control');
    await g.page.touchscreen.touchStart(walk[0] + walk[2] / 2, walk[1] + walk[3] / 2);
    await g.waitDrawn('Engine_start', 60000, 'the START button at the bus\'s door').finally(() => g.page.touchscreen.touchEnd());
    // START comes up under the fade that hides the boarding; the tap waits for it to end.
    await g.fadeGone(30000, 'the boarding');
    await g.shot(outDir, 'city_at_the_door.png');
    await g.tap('Engine_start', 'the START button');
    await g.until(() => Module.ccall('bl_drawn_texts', 'string', [], []).split('\n').includes('GAS'), null, 30000,
      'the GAS pedal (the driver at the wheel)');
    const [tx, ty, tw, th] = await g.waitDrawn('Touch.throttle', 1000, 'the GAS pedal');
    await g.shot(outDir, 'city_boarded.png');
    check(true, 'in city level 0 the driver walks to the bus by touch and START puts him at the wheel');
    await g.page.touchscreen.touchStart(tx + tw / 2, ty + th / 2);
    let speed = 0;
    for (let i = 0; i < 120 && speed < 8; ++i) {
      await sleep(250);
      speed = Math.abs(Number(await g.value('BusDrive.speedKmh')) || 0);
    }
    const shownSpeed = await g.texts().then((t) => t[t.indexOf('km/h') - 1]);
    await g.shot(outDir, 'city_driving.png');
    await g.page.touchscreen.touchEnd();
    check(speed >= 8, `the GAS pedal held down drives the bus (${speed.toFixed(1)} km/h; the speedometer says ${shownSpeed})`);

    // Tilt steering, chosen in the pause panel; the device is turned one way, then the other.
    await g.tap('Pause', 'the pause button');
    await g.tap('Tilt', 'the pause panel\'s Tilt button');
    await g.shot(outDir, 'city_pause_tilt.png');
    await g.tap('Resume', 'the pause panel\'s Resume button');
    // The steering follows the tilt at the wheel's own pace: each reading waits for it to settle.
    const steerWhenTilted = async (beta, settled) => {
      await g.page.evaluate((b) => dispatchEvent(new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: b, gamma: 0 })), beta);
      let angle = NaN;
      for (let i = 0; i < 60 && !(angle === angle && settled(angle)); ++i) {
        await sleep(250);
        angle = Number(await g.value('BusDrive.steerAngle'));
      }
      return angle;
    };
    const right = await steerWhenTilted(20, (a) => Math.abs(a) > 5);
    await g.shot(outDir, 'city_tilted.png');
    const level = await steerWhenTilted(0, (a) => Math.abs(a) < 1);
    const left = await steerWhenTilted(-20, (a) => Math.abs(a) > 5 && Math.sign(a) === -Math.sign(right));
    check(Math.abs(right) > 5 && Math.abs(left) > 5 && Math.sign(right) === -Math.sign(left) && Math.abs(level) < 1,
      `tilting the device steers the bus (${right.toFixed(1)} degrees one way, ${left.toFixed(1)} the other, ${level.toFixed(1)} level)`);
    await g.tap('Pause', 'the pause button');
    await g.tap('Home', 'the pause panel\'s Main menu button');
    await g.seen(/^scene: Manu$/, limitMs);

    // ---- progress: 2000 coins from the menu's rewarded offer, city level 1 unlocked by another
    // ad; both shown (the garage's coins, the level without its lock), then the tab is closed at
    // once and opened again.
    const watchAd = async (offer, what) => {
      await g.tap(offer, what);
      await g.until(() => Module.ccall('bl_drawn_texts', 'string', [], []).includes('Reward earned'), null, 30000,
        `${what}: the reward was not earned`);
      await g.tap('Overlay.Close', `${what}: the ad's Close button`);
    };
    await watchAd('CoinOffer', 'the coin offer');
    await g.tap('PlayButton', 'the main menu\'s Play button');
    await g.tap('CityMode', 'the city mode button');
    await g.waitDrawn('CityLock1', 30000, 'city level 1\'s lock');
    await watchAd('CityWatchAd1', 'city level 1\'s ad unlock');
    await g.until(() => !Module.ccall('bl_drawn_element', 'string', ['string'], ['CityLock1']) &&
      Module.ccall('bl_drawn_element', 'string', ['string'], ['CityLevel1']), null, 10000, 'city level 1 lost its lock');
    await g.shot(outDir, 'levels_unlocked.png');
    await toGarage('after the ads');
    // The garage's coin label, as drawn (its text among the frame's texts).
    const coinsShown = async () => {
      const label = await g.value('object:CashText.text');
      return (await g.drawn('CashText')) && (await g.texts()).includes(label) ? label : `not drawn (${label})`;
    };
    const coinsBefore = await coinsShown();
    await g.shot(outDir, 'garage_coins.png');
    check(coinsBefore === '2000', `the garage shows the 2000 coins the ad paid (${coinsBefore})`);
    await g.page.close();
    check(true, 'the tab is closed as soon as the coins are shown');

    // ---- the tab opened again: the coins and the unlocked level are there
    g = await open('reopened');
    await g.tap('PolicyAccept', 'reopened, the policy panel\'s Accept button', limitMs);
    await g.seen(/^scene: Manu$/, limitMs);
    await g.tap('PlayButton', 'reopened, the main menu\'s Play button');
    await g.tap('CityMode', 'reopened, the city mode button');
    await g.waitDrawn('CityLevel1', 30000, 'reopened, city level 1');
    await g.frames(3);
    check(!(await g.drawn('CityLock1')), 'reopened, city level 1 is still unlocked');
    await toGarage('reopened');
    const coinsAfter = await coinsShown();
    await g.shot(outDir, 'reopened_garage.png');
    check(coinsAfter === '2000', `reopened, the garage still shows the 2000 coins (${coinsAfter})`);

    // ---- offline: the service worker kept the page, the game and its files; with the network
    // cut, the page starts again (splash, then the policy panel).
    const kept = await g.page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const cache = await caches.open(names.find((n) => n.startsWith('buslane-')));
      const files = (await cache.keys()).map((r) => new URL(r.url).pathname.replace(/^.*\//, ''));
      return { active: !!reg.active, cache: names.join(','), files };
    });
    check(kept.active && ['buslane_browser.wasm', 'buslane_browser.data', 'buslane_browser.js', 'index.html']
      .every((f) => kept.files.includes(f)), `the service worker keeps the game's files (${kept.cache}: ${kept.files.join(' ')})`);
    await g.page.setOfflineMode(true);
    g.lines.length = 0;
    await g.page.reload({ waitUntil: 'load' });
    await g.seen(/^scene: Splash$/, limitMs);
    await g.waitDrawn('PolicyAccept', limitMs, 'offline, the policy panel\'s Accept button');
    await g.shot(outDir, 'offline_start.png');
    check(true, 'with the network cut the page starts from what the service worker kept');
    await g.page.setOfflineMode(false);
    await g.page.close();

    // ---- a phone: held upright it asks to be turned; turned, the game fills the screen.
    const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
    g = await open('phone');
    await g.page.setViewport(phone);
    await g.page.reload({ waitUntil: 'load' });
    await g.seen(/^scene: Splash$/, limitMs);
    await g.waitDrawn('PolicyAccept', limitMs, 'on a phone, the policy panel\'s Accept button');
    const turnShown = () => g.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
    await g.shot(outDir, 'phone_portrait.png');
    check(await turnShown(), 'a phone held upright is asked to turn sideways');
    await g.page.setViewport({ ...phone, width: phone.height, height: phone.width });
    const landscape = await g.until(([pw, ph, r]) => {
      const c = document.getElementById('canvas');
      return c.width === pw * r && c.height === ph * r && c.width + 'x' + c.height;
    }, [phone.height, phone.width, phone.deviceScaleFactor], 10000, 'the canvas did not follow the phone turned sideways');
    await g.frames(5);
    const accept = await g.drawn('PolicyAccept');
    await g.shot(outDir, 'phone_landscape.png');
    check(!(await turnShown()) && accept && accept[0] >= 0 && accept[1] >= 0 && accept[0] + accept[2] <= phone.height &&
      accept[1] + accept[3] <= phone.width,
      `turned sideways the game fills the phone (${landscape} pixels), the policy panel on screen (Accept at ${accept})`);

    for (const p of pages) {
      check(p.errors.length === 0, `${p.label}: no script errors` + (p.errors.length ? ': ' + p.errors.join('; ') : ''));
      const glErrors = p.lines.filter((l) => /WebGL: INVALID|GL_INVALID|GL ERROR/.test(l));
      check(glErrors.length === 0, `${p.label}: no WebGL errors` + (glErrors.length ? ': ' + glErrors.slice(0, 3).join('; ') : ''));
    }
    console.log(`timings: Splash loaded at ${pages[0].sceneAt.Splash} ms, drawn at ${splashMs} ms, first MainMenu at ${pages[0].sceneAt.MainMenu} ms`);
  } catch (e) {
    failures.push(String(e.message || e));
    console.log('FAIL ' + (e.message || e));
    for (const p of pages) if (!p.page.isClosed()) await p.shot(outDir, `failed_${p.label.replace(/\W+/g, '_')}.png`).catch(() => {});
  } finally {
    fs.writeFileSync(path.join(outDir, 'console.log'),
      pages.map((p) => `==== ${p.label}\n` + p.lines.join('\n')).join('\n') + '\n');
    await browser.close();
  }
  console.log(`browser: ${failures.length === 0 ? 'passed' : 'failed'}`);
  process.exit(failures.length === 0 ? 0 : 1);
}
main();
