// The browser page under headless Chromium (WebGL 2 on SwiftShader), as a player meets it: the page
// loads, the splash is drawn (the screenshot is more than one colour), the canvas covers the page
// at the device's pixel ratio, a tap on the policy's Accept button leads to the main menu, and
// what the first run saved (the privacy panel accepted) is still there after a reload.
// The game's console lines tell the scene loads ("scene: NAME"); bl_drawn_element tells where the
// last frame drew a UI element, so the tap lands where the player would see the button.
//   node tests/web/browser_smoke.js URL OUT_DIR     (puppeteer-core on NODE_PATH)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const [url, outDir] = process.argv.slice(2);
if (!url || !outDir) {
  console.error('usage: browser_smoke.js URL OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const chromium = process.env.BUSLANE_CHROMIUM || '/usr/bin/chromium';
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
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    // Root runs no sandbox; WebGL 2 comes from SwiftShader, the machine having no GPU.
    args: ['--no-sandbox', '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--ignore-gpu-blocklist'],
  });
  const failures = [];
  const check = (ok, what) => { console.log((ok ? 'ok   ' : 'FAIL ') + what); if (!ok) failures.push(what); };
  try {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const lines = [], errors = [];
    const waiters = [];
    const started = Date.now();
    const sceneAt = {};
    page.on('console', (m) => {
      const text = m.text();
      lines.push(text);
      const scene = /^scene: (\S+)/.exec(text);
      if (scene && !(scene[1] in sceneAt)) sceneAt[scene[1]] = Date.now() - started;
      for (const w of waiters.slice()) if (w.test(text)) { waiters.splice(waiters.indexOf(w), 1); w.resolve(); }
    });
    page.on('pageerror', (e) => errors.push(String(e)));
    const seen = (re, ms) => lines.some((l) => re.test(l)) ? Promise.resolve() : new Promise((resolve, reject) => {
      const w = { test: (t) => re.test(t), resolve };
      waiters.push(w);
      setTimeout(() => reject(new Error('no console line ' + re + ' within ' + ms / 1000 + ' s')), ms);
    });
    // Polls fn in the page until it gives something truthy.
    const until = async (fn, arg, ms, what) => {
      const end = Date.now() + ms;
      for (;;) {
        const v = await page.evaluate(fn, arg);
        if (v) return v;
        if (Date.now() > end) throw new Error(what + ' within ' + ms / 1000 + ' s');
        await new Promise((r) => setTimeout(r, 100));
      }
    };

    await page.goto(url, { waitUntil: 'load' });
    await seen(/^scene: Splash$/, limitMs);
    // The first frame drawn after the scene loaded: the backdrop and the logo are on screen.
    await until((n) => window.Module && Module.ccall('bl_drawn_element', 'string', ['string'], [n]), 'Logo', limitMs,
      'the splash logo was not drawn');
    const splashMs = Date.now() - started;
    const shot = await page.screenshot({ path: path.join(outDir, 'splash.png') });
    const share = commonestColourShare(shot);
    check(share < 0.97, `the splash is drawn (${(100 * share).toFixed(1)} % in its commonest colour) after ${splashMs} ms`);

    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, ratio: devicePixelRatio };
    });
    check(canvas.cssW === viewport.width && canvas.cssH === viewport.height,
      `the canvas covers the page (${canvas.cssW}x${canvas.cssH} CSS pixels)`);
    check(canvas.w === Math.round(viewport.width * canvas.ratio) && canvas.h === Math.round(viewport.height * canvas.ratio),
      `the canvas has the device's pixels (${canvas.w}x${canvas.h} at a ratio of ${canvas.ratio})`);

    // The policy panel comes up after the loading indicator; the player taps its Accept button.
    const rect = await until((n) => Module.ccall('bl_drawn_element', 'string', ['string'], [n]), 'PolicyAccept', limitMs,
      'the policy panel\'s Accept button was not drawn');
    await page.screenshot({ path: path.join(outDir, 'policy.png') });
    const [x, y, w, h] = rect.split(' ').map(Number);
    await page.touchscreen.tap(x + w / 2, y + h / 2);
    await seen(/^scene: MainMenu$/, limitMs);
    check(true, `a tap on Accept at ${Math.round(x + w / 2)},${Math.round(y + h / 2)} leads to the main menu`);
    // A few frames of the new scene.
    await page.evaluate(() => new Promise((done) => {
      let n = 10;
      const tick = () => (--n > 0 ? requestAnimationFrame(tick) : done());
      requestAnimationFrame(tick);
    }));
    await page.screenshot({ path: path.join(outDir, 'main_menu.png') });
    const menuShare = commonestColourShare(fs.readFileSync(path.join(outDir, 'main_menu.png')));
    check(menuShare < 0.97, `the main menu is drawn (${(100 * menuShare).toFixed(1)} % in its commonest colour)`);
    // The page changes size and pixel ratio (a phone turned, the window moved to another screen):
    // the canvas follows, and the game lays its UI out for the new size.
    const resized = { width: 800, height: 450, deviceScaleFactor: 2, hasTouch: true };
    await page.setViewport(resized);
    const follows = await until(([w, h, r]) => {
      const c = document.getElementById('canvas');
      return c.clientWidth === w && c.width === w * r && c.height === h * r && devicePixelRatio === r && c.width + 'x' + c.height;
    }, [resized.width, resized.height, resized.deviceScaleFactor], 10000, 'the canvas did not follow the page to 800x450 at 2').catch((e) => {
      console.log(e.message);
      return null;
    });
    check(!!follows, `the canvas follows the page to ${resized.width}x${resized.height} CSS pixels at a ratio of 2 (${follows})`);

    // The first run ends with the privacy panel (under the consent form); accepting it is saved in
    // the progress store, which the page writes out to its IndexedDB: after a reload the game is on
    // a later run, without the panel, and moves on to the menu.
    const drawn = (n) => Module.ccall('bl_drawn_element', 'string', ['string'], [n]);
    const tapDrawn = async (name, what) => {
      const r = await until(drawn, name, 60000, what + ' was not drawn');
      const [tx, ty, tw, th] = r.split(' ').map(Number);
      await page.touchscreen.tap(tx + tw / 2, ty + th / 2);
    };
    await tapDrawn('Overlay.Agree', 'the consent form\'s Agree button');
    await page.evaluate(() => { window.blSaved = 0; Module.onDataSaved = () => { ++window.blSaved; }; });
    await tapDrawn('PrivacyAccept', 'the privacy panel\'s Accept button');
    await until(() => window.blSaved > 0, null, 30000, 'the progress was not written to IndexedDB');
    check(true, 'accepting the privacy panel is written out to IndexedDB');
    await seen(/^scene: Manu$/, 60000);
    lines.length = 0;
    await page.reload({ waitUntil: 'load' });
    await seen(/^scene: Splash$/, limitMs);
    await tapDrawn('PolicyAccept', 'after a reload, the policy panel\'s Accept button');
    await seen(/^scene: MainMenu$/, limitMs);
    await until(drawn, 'AdLoading', 30000, 'after a reload, the later run\'s ad-loading overlay');
    check(!(await page.evaluate(drawn, 'PrivacyPanel')), 'after a reload the privacy panel stays away (the progress came back)');
    await page.screenshot({ path: path.join(outDir, 'later_run.png') });
    check(errors.length === 0, 'no script errors' + (errors.length ? ': ' + errors.join('; ') : ''));
    const glErrors = lines.filter((l) => /WebGL: INVALID|GL_INVALID|GL ERROR/.test(l));
    check(glErrors.length === 0, 'no WebGL errors' + (glErrors.length ? ': ' + glErrors.slice(0, 3).join('; ') : ''));
    console.log(`timings: Splash loaded at ${sceneAt.Splash} ms, drawn at ${splashMs} ms, first MainMenu at ${sceneAt.MainMenu} ms`);
    fs.writeFileSync(path.join(outDir, 'console.log'), lines.join('\n') + '\n');
  } catch (e) {
    failures.push(String(e.message || e));
    console.log('FAIL ' + (e.message || e));
  } finally {
    await browser.close();
  }
  console.log(`browser: ${failures.length === 0 ? 'passed' : 'failed'}`);
  process.exit(failures.length === 0 ? 0 : 1);
}
main();
