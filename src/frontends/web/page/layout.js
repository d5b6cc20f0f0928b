// The screen's size and place: as large as the box allows, on whole device
// pixels (a canvas at a fractional place loses a row or a column to the
// browser's rounding), in an integer scale of device pixels; on a touch
// screen (a phone) as large as the window allows without the on-screen
// keyboard, which then scrolls the bar away rather than shrink the screen;
// with the 4:3 shape of the window or square pixels, as chosen on the bar
// (and kept).
const SCREEN_W = 320, SCREEN_H = 200;
const SHAPE_KEY = 'halvoran-shape';

const $ = id => document.getElementById(id);

function shape() {
  return $('shape').value === 'square' ? 1 : 1.2;   // 4:3 draws each row 1.2 times as high
}

// The smallest number of device pixels that is a whole number of the
// layout's 64ths of a CSS pixel (5 at 1.25, 3 at 1.5, 1 at 1 or 2): places
// made of it are exact, so no edge of the screen is a blend.
function exactStep(dpr) {
  for (let m = 1; m <= 64; ++m) if (Math.abs(m * 64 / dpr - Math.round(m * 64 / dpr)) < 1e-6) return m;
  return 1;
}

// The box's greatest height at each width of the window: its height with
// the on-screen keyboard down.
const roomAtWidth = new Map();

// A phone: the box at least as tall as the screen is at the whole width of
// the window (the visual viewport) with the keyboard down, and the room
// it then has; with the keyboard up the page scrolls and the screen stays.
function touchRoom(box, tall) {
  const view = window.visualViewport || {width: window.innerWidth, height: window.innerHeight};
  const others = ['bar', 'warning', 'status', 'touch'].reduce((sum, id) => sum + $(id).offsetHeight, 0);
  const free = Math.max(0, view.height - others), width = Math.min(view.width, box.clientWidth);
  const key = Math.round(width), room = Math.max(free, roomAtWidth.get(key) || 0);
  roomAtWidth.set(key, room);
  const h = tall * Math.min(width / SCREEN_W, room / tall);
  box.style.flex = 'none';
  box.style.height = Math.max(free, h) + 'px';
  return {room, keyboardUp: h > free};
}

export function fitScreen() {
  const box = $('screen-box'), canvas = $('screen'), touch = !$('touch').hidden;
  const dpr = window.devicePixelRatio || 1, tall = SCREEN_H * shape();
  const phone = touch ? touchRoom(box, tall) : null;
  const rect = box.getBoundingClientRect();
  const room = {w: Math.floor(rect.width * dpr), h: Math.floor((phone ? phone.room : rect.height) * dpr)};
  const full = Math.min(room.w / SCREEN_W, room.h / tall), whole = Math.floor(full);
  const scale = whole >= 1 && !touch ? whole : full;
  const w = Math.max(1, Math.floor(SCREEN_W * scale)), h = Math.max(1, Math.round(tall * scale));
  // The top left corner in device pixels of the page (the canvas is fixed
  // to the viewport, whose corner is a whole device pixel), centred in the
  // box on an exact step inside it. On a phone the canvas moves with the
  // page, which scrolls, placed in the box at the same device pixels.
  const step = exactStep(dpr);
  const place = (start, free) => {
    const at = Math.round((start * dpr + free / 2) / step) * step;
    return at < start * dpr ? at + step : at;
  };
  const free = {w: room.w - w, h: Math.floor(rect.height * dpr) - h};
  const origin = phone ? {x: rect.left, y: rect.top} : {x: 0, y: 0};
  canvas.style.position = phone ? 'absolute' : '';
  canvas.style.left = place(rect.left, free.w) / dpr - origin.x + 'px';
  canvas.style.top = place(rect.top, Math.max(0, free.h)) / dpr - origin.y + 'px';
  // Sizes round up to the layout's unit: the last row and column are whole.
  canvas.style.width = Math.ceil(w / dpr * 64) / 64 + 'px';
  canvas.style.height = Math.ceil(h / dpr * 64) / 64 + 'px';
  if (phone && phone.keyboardUp) window.scrollTo(0, box.offsetTop);
}

export function watchLayout() {
  const select = $('shape');
  try { select.value = localStorage.getItem(SHAPE_KEY) || '4:3'; } catch (e) { select.value = '4:3'; }
  select.addEventListener('change', () => {
    try { localStorage.setItem(SHAPE_KEY, select.value); } catch (e) { /* not kept */ }
    fitScreen();
  });
  window.addEventListener('resize', fitScreen);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fitScreen);
  new ResizeObserver(fitScreen).observe($('screen-box'));
  // A new devicePixelRatio (zoom, another monitor) moves the whole pixels.
  const watchRatio = () => matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
    .addEventListener('change', () => { fitScreen(); watchRatio(); }, {once: true});
  watchRatio();
  fitScreen();
}
