// The screen's size and place: as large as the box allows, on whole device
// pixels (a canvas at a fractional place loses a row or a column to the
// browser's rounding), in an integer scale where that fills most of the
// box and the whole width otherwise (a phone), with the 4:3 shape of the
// window or square pixels, as chosen on the bar (and kept).
const SCREEN_W = 320, SCREEN_H = 200;
const SHAPE_KEY = 'halvoran-shape';
// An integer scale is kept when it fills at least this part of the box.
const INTEGER_FILL = 0.85;

const $ = id => document.getElementById(id);

function shape() {
  return $('shape').value === 'square' ? 1 : 1.2;   // 4:3 draws each row 1.2 times as high
}

export function fitScreen() {
  const box = $('screen-box'), canvas = $('screen');
  const dpr = window.devicePixelRatio || 1, rect = box.getBoundingClientRect();
  const room = {w: Math.floor(rect.width * dpr), h: Math.floor(rect.height * dpr)};
  const tall = SCREEN_H * shape();
  const full = Math.min(room.w / SCREEN_W, room.h / tall), whole = Math.floor(full);
  const scale = whole >= 1 && whole >= full * INTEGER_FILL ? whole : full;
  const w = Math.max(1, Math.floor(SCREEN_W * scale)), h = Math.max(1, Math.round(tall * scale));
  // Device-pixel places of the top left corner, centred in the box.
  const x = Math.round(rect.left * dpr + (room.w - w) / 2), y = Math.round(rect.top * dpr + (room.h - h) / 2);
  canvas.style.left = x / dpr - rect.left + 'px';
  canvas.style.top = y / dpr - rect.top + 'px';
  canvas.style.width = w / dpr + 'px';
  canvas.style.height = h / dpr + 'px';
}

export function watchLayout() {
  const select = $('shape');
  try { select.value = localStorage.getItem(SHAPE_KEY) || '4:3'; } catch (e) { select.value = '4:3'; }
  select.addEventListener('change', () => {
    try { localStorage.setItem(SHAPE_KEY, select.value); } catch (e) { /* not kept */ }
    fitScreen();
  });
  window.addEventListener('resize', fitScreen);
  new ResizeObserver(fitScreen).observe($('screen-box'));
  // A new devicePixelRatio (zoom, another monitor) moves the whole pixels.
  const watchRatio = () => matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
    .addEventListener('change', () => { fitScreen(); watchRatio(); }, {once: true});
  watchRatio();
  fitScreen();
}
