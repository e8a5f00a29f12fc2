// A program's page: loads PROGRAM.js, shows its graphics screen on the canvas
// and its console text in the <pre>, and sends it the keys typed on the page.
//
// For scripts and tests the page publishes window.vgalab:
//   state       "loading", "running", "ended"
//   exitStatus  the program's exit status once it has ended
//   trace       the trace lines (with trace=1 in the address)
//   files       name -> text of the files the program wrote (when it has ended)
//   waitingForKey true while the program waits for a key and none is there
//   firstFrameMs  milliseconds from opening the page to the first picture or text
// The address takes clock=virtual|real, epoch=N (seconds) and trace=1.
(function () {
  'use strict';

  const program = document.body.dataset.program;
  const params = new URLSearchParams(location.search);
  const screenCanvas = document.getElementById('screen');
  const consolePre = document.getElementById('console');
  const tracePath = '/trace.txt';

  const vgalab = {
    state: 'loading',
    exitStatus: null,
    files: {},
    waitingForKey: false,
    firstFrameMs: null,
    get trace() {
      if (params.get('trace') !== '1' || !Module.vgalabTraceText) return [];
      const text = Module.vgalabTraceText(tracePath);
      return text === '' ? [] : text.replace(/\n$/, '').split('\n');
    },
  };
  window.vgalab = vgalab;

  function firstFrame() {
    if (vgalab.firstFrameMs === null) vgalab.firstFrameMs = performance.now();
  }

  // ------------------------------------------------------------ settings
  function environment() {
    const env = {};
    const clock = params.get('clock');
    if (clock) env.VGALAB_CLOCK = clock;
    const epoch = params.get('epoch');
    if (epoch) env.VGALAB_EPOCH = epoch;
    if (params.get('trace') === '1') env.VGALAB_TRACE = tracePath;
    return env;
  }

  // ------------------------------------------------------------ console
  // A small terminal: 80 columns, "\n" and "\r" and "\b" move the cursor, the
  // clear-screen sequence clears, the bell beeps and flashes.
  const columns = 80;
  const maxLines = 2000;
  let lines = [''];
  let row = 0;
  let col = 0;
  let escape = null;  // the escape sequence being read
  let renderPending = false;

  function putChar(ch) {
    if (col >= columns) newLine();
    const line = lines[row].padEnd(col, ' ');
    lines[row] = line.slice(0, col) + ch + line.slice(col + 1);
    ++col;
  }
  function newLine() {
    ++row;
    col = 0;
    if (row === lines.length) lines.push('');
    if (lines.length > maxLines) {
      lines.splice(0, lines.length - maxLines);
      row = lines.length - 1;
    }
  }
  function runEscape(sequence) {
    const final = sequence[sequence.length - 1];
    if (final === 'H') { row = 0; col = 0; }
    if (final === 'J') { lines = ['']; row = 0; col = 0; }
  }
  function consoleByte(byte) {
    firstFrame();
    const ch = String.fromCharCode(byte);
    if (escape !== null) {
      escape += ch;
      if (escape.length > 1 && /[@-~]/.test(ch) && !(escape.length === 2 && ch === '[')) {
        runEscape(escape);
        escape = null;
      }
      return;
    }
    switch (byte) {
      case 27: escape = ''; break;
      case 10: newLine(); break;
      case 13: col = 0; break;
      case 8: if (col > 0) --col; break;
      case 9: do putChar(' '); while (col % 8 !== 0); break;
      case 7: bell(); break;
      default: if (byte >= 32) putChar(ch);
    }
    scheduleRender();
  }
  function renderConsole() {
    renderPending = false;
    const text = lines.join('\n');
    if (consolePre.textContent !== text) consolePre.textContent = text;
    consolePre.scrollTop = consolePre.scrollHeight;
  }
  function scheduleRender() {
    if (renderPending) return;
    renderPending = true;
    setTimeout(renderConsole, 0);
  }

  // ------------------------------------------------------------ bell
  let audio = null;
  function bell() {
    consolePre.classList.remove('bell');
    void consolePre.offsetWidth;  // restarts the flash
    consolePre.classList.add('bell');
    if (!audio || audio.state !== 'running') return;
    const now = audio.currentTime;
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    gain.gain.setValueAtTime(0.08, now);
    gain.gain.exponentialRampToValueAtTime(0.0001, now + 0.15);
    tone.connect(gain).connect(audio.destination);
    tone.start(now);
    tone.stop(now + 0.15);
  }
  // Browsers let a page play sound only after the user has done something on it.
  function wakeAudio() {
    if (!window.AudioContext) return;
    if (!audio) audio = new AudioContext();
    if (audio.state === 'suspended') audio.resume();
  }

  // ------------------------------------------------------------ keys
  const scanCodes = {
    ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Home: 71, End: 79,
    PageUp: 73, PageDown: 81, Insert: 82, Delete: 83, F11: 133, F12: 134,
  };
  for (let f = 1; f <= 10; ++f) scanCodes['F' + f] = 58 + f;
  const plainCodes = { Enter: 13, Backspace: 8, Escape: 27, Tab: 9 };
  const keys = [];
  let keyWaiter = null;

  function codesFor(event) {
    if (event.metaKey || (event.altKey && !event.ctrlKey)) return null;
    if (event.key in scanCodes) return [0, scanCodes[event.key]];
    if (event.key in plainCodes) return [plainCodes[event.key]];
    if (event.key.length !== 1) return null;
    const code = event.key.charCodeAt(0);
    if (event.ctrlKey) {
      // Ctrl+letter as its control code; other Ctrl chords stay the browser's.
      const upper = event.key.toUpperCase().charCodeAt(0);
      return upper >= 65 && upper <= 90 && !'CVXRTWLN'.includes(event.key.toUpperCase()) ? [upper - 64] : null;
    }
    return code < 256 ? [code] : null;
  }
  function typeCodes(codes) {
    keys.push(...codes);
    vgalab.waitingForKey = false;
    if (keyWaiter) keyWaiter();
  }
  document.addEventListener('keydown', (event) => {
    wakeAudio();
    if (vgalab.state === 'ended') return;
    const codes = codesFor(event);
    if (!codes) return;
    event.preventDefault();
    typeCodes(codes);
  });

  function takeKeys(dest) {
    const n = Math.min(dest.length, keys.length);
    for (let i = 0; i < n; ++i) dest[i] = keys[i];
    keys.splice(0, n);
    return n;
  }
  function waitForKey(timeoutMs) {
    if (renderPending) renderConsole();
    if (keys.length > 0) return Promise.resolve();
    vgalab.waitingForKey = true;
    return new Promise((done) => {
      let timer = null;
      keyWaiter = () => {
        keyWaiter = null;
        if (timer !== null) clearTimeout(timer);
        done();
      };
      if (timeoutMs >= 0) timer = setTimeout(keyWaiter, timeoutMs);
    });
  }

  // A message comes back after the tasks waiting before it, without the 4 ms
  // that nested timers are held back.
  const channel = new MessageChannel();
  const yielded = [];
  channel.port1.onmessage = () => { const done = yielded.shift(); if (done) done(); };
  function yieldToBrowser() {
    return new Promise((done) => {
      yielded.push(done);
      channel.port2.postMessage(0);
    });
  }

  // ------------------------------------------------------------ screen
  const context = screenCanvas.getContext('2d', { alpha: false });
  const image = context.createImageData(640, 480);
  const rgba = new Uint32Array(image.data.buffer);
  const palette = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
  ];
  // ImageData is R, G, B, A in memory: on little-endian machines that is 0xAABBGGRR.
  const colours = new Uint32Array(256);
  palette.forEach((rgb, i) => {
    colours[i] = 0xFF000000 | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >>> 16);
  });

  function openScreen() {
    document.body.classList.add('graphics', 'had-graphics');
    return true;
  }
  function showScreen(indices) {
    for (let i = 0; i < indices.length; ++i) rgba[i] = colours[indices[i]];
    context.putImageData(image, 0, 0);
    firstFrame();
  }
  function closeScreen() {
    document.body.classList.remove('graphics');
  }

  document.getElementById('save-png').addEventListener('click', (event) => {
    event.currentTarget.blur();  // keys typed next are the program's, not the button's
    screenCanvas.toBlob((blob) => offerDownload(program + '.png', blob, true));
  });

  // ------------------------------------------------------------ files
  function offerDownload(name, blob, now) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.textContent = name;
    if (now) {
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 1000);
      return;
    }
    const box = document.getElementById('downloads');
    const item = document.createElement('li');
    item.appendChild(link);
    box.querySelector('ul').appendChild(item);
    box.hidden = false;
  }

  // ------------------------------------------------------------ life
  function ended(status) {
    if (vgalab.state === 'ended') return;
    renderConsole();
    try { vgalab.files = Module.vgalabFiles(); } catch (e) { vgalab.files = {}; }
    for (const name of Object.keys(vgalab.files).sort())
      offerDownload(name, new Blob([vgalab.files[name]], { type: 'text/plain' }), false);
    vgalab.exitStatus = status;
    vgalab.state = 'ended';
    document.body.classList.add('ended');
    document.getElementById('status').textContent = 'ended (exit status ' + status + ')';
  }

  window.vgalabPage = {
    environment, consoleByte, takeKeys, waitForKey, yieldToBrowser, openScreen, showScreen, closeScreen,
  };
  window.Module = {
    vgalabPage: window.vgalabPage,
    print: () => {},
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => {
      vgalab.state = 'running';
      document.getElementById('status').textContent = 'running';
    },
    onExit: ended,
    onAbort: (what) => {
      consoleByte(10);
      for (const ch of 'The program stopped: ' + what) consoleByte(ch.charCodeAt(0) & 255);
      ended(134);
    },
  };
  const script = document.createElement('script');
  script.src = program + '.js';
  document.body.appendChild(script);
})();
