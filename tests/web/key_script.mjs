// The headless runner's key script, typed as real key events: each token
// becomes the key presses a person would make in the page. Keys are handed
// over one at a time, each once the program waits with nothing left to
// take, as the runner does, so every screen matches the runner's.

const NAMED = {
  enter: 'Enter', esc: 'Escape', tab: 'Tab', backspace: 'Backspace', space: 'Space',
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', home: 'Home', end: 'End',
  pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete',
};
for (let n = 1; n <= 10; ++n) NAMED['f' + n] = 'F' + n;
const MODIFIER = {s: 'Shift', c: 'Control', a: 'Alt'};
const SHIFT_AS_KEYPAD = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);

// Tokens of a script: {keys: [[modifier?, key]...]} or {shot: FILE}.
// Throws on what the runner would refuse, naming the line.
export function parseScript(script) {
  const steps = [];
  const re = /\s+|#[^\n]*|"((?:[^"\\]|\\.)*)"|@shot\s+(\S+)|(\S+)/gy;
  let m;
  while ((m = re.exec(script)) !== null) {
    const line = script.slice(0, m.index).split('\n').length;
    if (m[1] !== undefined) {
      for (const ch of m[1].replace(/\\(["\\])/g, '$1')) steps.push({key: ch === ' ' ? 'Space' : ch, modifier: null});
    } else if (m[2] !== undefined) {
      steps.push({shot: m[2]});
    } else if (m[3] !== undefined) {
      let token = m[3], modifier = null;
      const prefix = /^([sca])-(.+)$/i.exec(token);
      if (prefix) {
        modifier = MODIFIER[prefix[1].toLowerCase()];
        token = prefix[2];
      }
      const named = NAMED[token.toLowerCase()];
      // The page reads Shift with the cursor block as Shift with the keypad
      // (digits); the script's s-left is the PC's Shift-Left, which gives
      // the code of Left itself, so it is typed without Shift.
      if (named && modifier === 'Shift' && SHIFT_AS_KEYPAD.has(named)) modifier = null;
      if (named) steps.push({key: named, modifier});
      else if (modifier && /^[a-z0-9]$/i.test(token)) steps.push({key: token.toLowerCase(), modifier});
      else throw new Error(`line ${line}: unknown key ${m[3]}`);
    }
  }
  return steps;
}

// Resolves once the program waits for a key and has taken every event.
export async function settled(page, timeout = 20000) {
  await page.waitForFunction(() => window.Halvoran && Halvoran.running && Halvoran.idle && !Halvoran.keys.length &&
                             !Halvoran.incoming.length, {timeout, polling: 10});
}

// Types the script; at each @shot calls onShot(name) with the screen settled.
export async function typeScript(page, script, onShot = async () => {}) {
  await page.focus('#screen');
  for (const step of parseScript(script)) {
    await settled(page);
    if (step.shot) {
      await onShot(step.shot);
      continue;
    }
    if (step.modifier) await page.keyboard.down(step.modifier);
    await page.keyboard.press(step.key);
    if (step.modifier) await page.keyboard.up(step.modifier);
  }
  await settled(page);
}
