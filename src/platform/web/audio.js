// Quellmar's sound in the browser, the page's side (a pre-js after pre.js; the game's side is
// web_audio.cpp). A page may make sound only after the player acts, so the AudioContext is made on
// the first key press or click once the game has opened its device. From then on a timer keeps
// kAheadSeconds of the game's mix scheduled ahead of the context's clock, as short AudioBuffers
// played back to back; each block is mixed by the game's own mixer through _quellmar_audio_fill
// while the game sleeps between frames, so the game never waits for sound. That lead is the delay
// of every sound. The context is asked for the mixer's rate (48 kHz), so the browser converts to
// the speakers' rate as SDL does on the desktop; a browser that will not run at that rate gets
// blocks converted by the game (and ?audiorate=N asks for N Hz, for the tests).
//
// window.quellmarState.audio tells a page what the sound does: state ('off' until the game opens
// its device, 'waiting' for the player, then the context's 'running', 'suspended' or 'closed'),
// rate (the context's), frames (delivered), mixed (frames the game's mixer made for them, at its
// own rate), peak (the largest sample delivered, 0..1; a test may set it back to 0), aheadMs (how
// far ahead of the context's clock the sound is scheduled), outputMs (the browser's own delay after
// that, as it reports it), underruns (times the page fell behind and the sound began again after a
// gap), busyMs (the page's time spent making sound), muted (the bar's Mute) and hidden (the page
// is hidden: the context is suspended until it shows again). outputPeak() is the largest sample
// reaching the speakers now (after the mute), 0..1.
var quellmarAudio = (function () {
  var kAheadSeconds = 0.04;
  var kTimerMs = 5;
  var params = new URLSearchParams(window.location.search);
  var askedRate = Number(params.get('audiorate')) || 0;
  var stats = {state: 'off', rate: 0, frames: 0, mixed: 0, peak: 0, aheadMs: 0, outputMs: 0, underruns: 0,
               busyMs: 0, muted: !!(Module.quellmarShell && Module.quellmarShell.muted), hidden: false};
  window.quellmarState.audio = stats;
  var context = null, timer = null, next = 0, opened = false, mixerRate = 0, blockFrames = 0;
  var output = null, meter = null, meterData = null;  // the mute's gain, then what reaches the speakers
  stats.outputPeak = function () {
    if (!meter) return 0;
    meter.getFloatTimeDomainData(meterData);
    var peak = 0;
    for (var i = 0; i < meterData.length; ++i) peak = Math.max(peak, Math.abs(meterData[i]));
    return peak;
  };

  function makeContext() {
    var Context = window.AudioContext || window.webkitAudioContext;
    try {
      return new Context({sampleRate: askedRate || mixerRate, latencyHint: 'interactive'});
    } catch (e) {
      return new Context();  // an older browser takes no rate and runs at its own
    }
  }

  function noteState() {
    if (!opened || !context) return;
    stats.state = context.state;
    Module._quellmar_audio_running(context.state === 'running' ? 1 : 0);
  }

  // On a key press or a click: the player has acted, so the page may start its sound.
  function start() {
    if (!opened) return;
    if (!context) {
      context = makeContext();
      stats.rate = context.sampleRate;
      stats.outputMs = ((context.baseLatency || 0) + (context.outputLatency || 0)) * 1000;
      context.onstatechange = noteState;
      output = context.createGain();
      output.gain.value = stats.muted ? 0 : 1;
      meter = context.createAnalyser();
      meter.fftSize = 2048;
      meterData = new Float32Array(meter.fftSize);
      output.connect(meter);
      meter.connect(context.destination);
      timer = setInterval(pump, kTimerMs);
    }
    if (context.state === 'suspended' && !stats.hidden) context.resume();
    noteState();
  }

  // A hidden page makes no sound (the game pauses itself when it is in play); it resumes on return.
  function onVisibility() {
    stats.hidden = document.visibilityState === 'hidden';
    if (!context) return;
    if (stats.hidden && context.state === 'running') context.suspend();
    if (!stats.hidden && context.state === 'suspended') context.resume();
  }

  function schedule(at, rate) {
    var from = Module._quellmar_audio_fill(blockFrames, rate);
    if (!from) return false;
    var left = HEAPF32.subarray(from >> 2, (from >> 2) + blockFrames);
    var right = HEAPF32.subarray((from >> 2) + blockFrames, (from >> 2) + 2 * blockFrames);
    for (var i = 0; i < blockFrames; ++i) stats.peak = Math.max(stats.peak, Math.abs(left[i]), Math.abs(right[i]));
    var buffer = context.createBuffer(2, blockFrames, rate);
    buffer.copyToChannel(left, 0);
    buffer.copyToChannel(right, 1);
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(output);
    source.start(at);
    stats.frames += blockFrames;
    stats.mixed = Module._quellmar_audio_mixed();
    return true;
  }

  function pump() {
    if (!opened || context.state !== 'running') return;
    var began = performance.now();
    var now = context.currentTime, rate = context.sampleRate;
    if (next < now) {
      // The start, or the page was kept too busy to keep up: begin again just ahead of the clock.
      if (next > 0) stats.underruns++;
      next = now + 0.01;
    }
    try {
      while (next < now + kAheadSeconds && schedule(next, rate)) next += blockFrames / rate;
    } catch (e) {
      // The game has stopped under us (an abort): no more sound.
      page.close();
      return;
    }
    stats.aheadMs = (next - now) * 1000;
    stats.busyMs += performance.now() - began;
  }

  var page = {
    // The game opens its device: true when this browser has Web Audio.
    open: function (rate, frames) {
      if (!window.AudioContext && !window.webkitAudioContext) return false;
      mixerRate = rate;
      blockFrames = frames;
      opened = true;
      stats.state = 'waiting';
      stats.hidden = document.visibilityState === 'hidden';
      window.addEventListener('keydown', start, true);
      window.addEventListener('pointerdown', start, true);
      document.addEventListener('visibilitychange', onVisibility);
      return true;
    },
    // The game closes its device: the sound stops and the fill is asked for nothing more.
    close: function () {
      opened = false;
      window.removeEventListener('keydown', start, true);
      window.removeEventListener('pointerdown', start, true);
      document.removeEventListener('visibilitychange', onVisibility);
      if (timer !== null) clearInterval(timer);
      timer = null;
      if (context) {
        context.onstatechange = null;
        context.close();
      }
      context = null;
      output = meter = null;
      next = 0;
      stats.state = 'closed';
    },
    // The bar's Mute: the game goes on mixing (its clock and its sounds are the same either way).
    setMuted: function (muted) {
      stats.muted = !!muted;
      if (output) output.gain.value = stats.muted ? 0 : 1;
    },
  };
  return page;
})();
Module.quellmarAudio = quellmarAudio;
