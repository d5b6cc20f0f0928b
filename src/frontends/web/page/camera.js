// The page's camera: the Camera control on the bar asks the browser for a
// camera (the back one where there are two, as on a phone) and keeps it
// playing for the program, which takes its pictures through Halvoran.camera
// (web_camera.cpp): Snap and `snap image` then use it. The control
// switches it off again. What the browser refuses is said on the status line.

// The browser's refusals, in the words the status line uses.
const REFUSALS = {
  NotAllowedError: 'The camera was refused: allow it for this page, then press Camera again.',
  SecurityError: 'The camera was refused: allow it for this page, then press Camera again.',
  NotFoundError: 'No camera was found.',
  OverconstrainedError: 'No camera was found.',
  NotReadableError: 'The camera is in use by another program.',
  AbortError: 'The camera is in use by another program.',
};
// Pictures wider than this are made smaller first: the program fits them
// into 128 x 128 anyway.
const MAX_WIDTH = 640;
const LOOK_MS = 10;
// Without a call per video frame, a picture is taken at most this often.
const FRAME_MS = 33;

const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

export function setUpCamera(halvoran, button, status) {
  // In the page, but not seen: a video outside it may not be drawn at all.
  const video = document.createElement('video');
  video.muted = true;
  video.playsInline = true;
  video.style.cssText = 'position: fixed; left: 0; top: 0; width: 1px; height: 1px; opacity: 0; pointer-events: none';
  document.body.appendChild(video);
  const canvas = document.createElement('canvas');
  const context = canvas.getContext('2d', {willReadFrequently: true});
  let stream = null;
  let frames = 0;      // the video's frames so far
  let takenFrame = -1; // the frame of the picture last taken

  // Counts the video's frames: one call per frame where the browser has it,
  // else the clock's steps.
  function countFrames(s) {
    if (video.requestVideoFrameCallback) {
      const next = () => {
        if (stream !== s) return;
        frames++;
        video.requestVideoFrameCallback(next);
      };
      video.requestVideoFrameCallback(next);
    } else {
      const tick = setInterval(() => (stream === s ? frames++ : clearInterval(tick)), FRAME_MS);
    }
  }

  function show(on) {
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    button.textContent = on ? 'Camera on' : 'Camera';
  }

  function stop(text) {
    if (stream) for (const track of stream.getTracks()) track.stop();
    stream = null;
    video.srcObject = null;
    show(false);
    if (text) status(text);
  }

  async function start() {
    if (!navigator.mediaDevices || !navigator.mediaDevices.getUserMedia) {
      status('This browser gives the page no camera (it needs https or localhost).');
      return;
    }
    try {
      const s = await navigator.mediaDevices.getUserMedia({video: {facingMode: {ideal: 'environment'}}, audio: false});
      stream = s;
      for (const track of s.getVideoTracks()) {
        track.addEventListener('ended', () => { if (stream === s) stop('The camera has stopped.'); });
      }
      video.srcObject = s;
      await video.play();
      takenFrame = -1;
      countFrames(s);
      show(true);
      status('The camera is on: Snap (s at the menu bar) shows it.');
    } catch (e) {
      stop(REFUSALS[e.name] || `The camera cannot be used: ${e.message}.`);
    }
  }

  const camera = {
    width: 0,
    height: 0,
    rgba: null,
    taken: 0,   // pictures handed to the program
    on() { return stream !== null; },
    // Waits up to ms for a picture newer than the last one taken: 1 with it
    // in width, height and rgba, 0 when none came in time, -1 when the
    // camera has stopped.
    async next(ms) {
      // Every call waits a moment at least, so that the page's events
      // (keys, the Camera control) come in between pictures.
      const until = performance.now() + ms;
      for (;;) {
        await sleep(LOOK_MS);
        if (!stream) return -1;
        if (video.readyState >= 2 && video.videoWidth && frames !== takenFrame) break;
        if (performance.now() >= until) return 0;
      }
      takenFrame = frames;
      const scale = Math.min(1, MAX_WIDTH / video.videoWidth);
      canvas.width = this.width = Math.max(1, Math.round(video.videoWidth * scale));
      canvas.height = this.height = Math.max(1, Math.round(video.videoHeight * scale));
      context.drawImage(video, 0, 0, this.width, this.height);
      this.rgba = context.getImageData(0, 0, this.width, this.height).data;
      this.taken++;
      return 1;
    },
  };
  halvoran.camera = camera;
  show(false);
  button.addEventListener('click', () => (stream ? stop('The camera is off.') : start()));
}
