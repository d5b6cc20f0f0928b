// Keys for touch screens: a bar of the keys a phone's keyboard lacks (Esc,
// Enter, Tab, Backspace, the arrows, F1-F10) with Shift, Ctrl and Alt that
// stay down for the next key, and a button that brings up the on-screen
// keyboard for letters and names. Shown on touch screens only, with their
// help in place of the keyboard's.
const MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4;
const PUNCTUATION = {
  '-': 'Minus', '=': 'Equal', '[': 'BracketLeft', ']': 'BracketRight', '\\': 'Backslash', ';': 'Semicolon',
  "'": 'Quote', '`': 'Backquote', ',': 'Comma', '.': 'Period', '/': 'Slash', ' ': 'Space',
};

// The physical key a typed character is on (US positions), '' when none.
function codeOf(ch) {
  if (/^[a-z]$/i.test(ch)) return 'Key' + ch.toUpperCase();
  if (/^[0-9]$/.test(ch)) return 'Digit' + ch;
  return PUNCTUATION[ch] || '';
}

export function setUpTouch(halvoran) {
  const bar = document.getElementById('touch'), typing = document.getElementById('typing');
  const held = {Shift: MOD_SHIFT, Control: MOD_CTRL, Alt: MOD_ALT};
  let latched = 0;

  const show = () => {
    if (!bar.hidden) return;
    bar.hidden = false;
    document.getElementById('help').hidden = true;
    document.getElementById('touch-help').hidden = false;
    window.dispatchEvent(new Event('resize'));
  };
  if (matchMedia('(pointer: coarse)').matches) show();
  window.addEventListener('touchstart', show, {passive: true, once: true});

  const release = () => {
    latched = 0;
    for (const b of bar.querySelectorAll('[data-hold]')) b.setAttribute('aria-pressed', 'false');
  };
  // One key with the modifiers held for it, which then let go.
  const send = (code, key, mods = 0) => {
    halvoran.pushKey(code, key, mods | latched);
    release();
  };

  for (const button of bar.querySelectorAll('button')) {
    // Taps leave the focus where it is, so the on-screen keyboard stays up.
    button.addEventListener('mousedown', e => e.preventDefault());
    button.addEventListener('click', () => {
      const hold = button.dataset.hold;
      if (hold) {
        latched ^= held[hold];
        button.setAttribute('aria-pressed', String((latched & held[hold]) !== 0));
      } else if (button.id === 'keyboard') {
        typing.focus();
      } else {
        send(button.dataset.code, button.dataset.key || button.dataset.code);
      }
    });
  }

  // The on-screen keyboard types into a hidden field; each character goes
  // to the program as the key it is on. The field keeps one space, so that
  // Backspace has something to delete and is seen.
  const reset = () => {
    typing.value = ' ';
    typing.setSelectionRange(1, 1);
  };
  reset();
  typing.addEventListener('input', e => {
    if (e.inputType === 'deleteContentBackward') send('Backspace', 'Backspace');
    else if (e.inputType === 'insertLineBreak') send('Enter', 'Enter');
    for (const ch of e.data || '') {
      const shifted = (latched & MOD_SHIFT) !== 0 && /^[a-z]$/.test(ch);
      send(codeOf(ch), shifted ? ch.toUpperCase() : ch, /^[A-Z]$/.test(ch) ? MOD_SHIFT : 0);
    }
    reset();
  });
  typing.addEventListener('keydown', e => {
    // Keys with a name (Enter, Backspace on some keyboards); text comes as input.
    if (!['Enter', 'Escape', 'Tab', 'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight'].includes(e.key)) return;
    e.preventDefault();
    send(e.code || e.key, e.key);
  });
}
