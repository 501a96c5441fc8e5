// On a touch screen: on-screen controls for player 1 (turn, thrust, reverse, fire, and Enter and
// Esc for the menus) over the edges of the picture, each finger on its own button (multi-touch),
// and no scrolling or zooming of the page while it shows the game. A button presses the key player
// 1 has chosen for its action, through the game's own key events (quellmar_touch_key).
(function () {
  'use strict';
  var touchScreen = 'ontouchstart' in window || (navigator.maxTouchPoints || 0) > 0;
  if (!touchScreen) return;
  var kWhich = {left: 0, right: 1, thrust: 2, reverse: 3, fire: 4, enter: 5, esc: 6};
  var pad = document.getElementById('touch');
  pad.hidden = false;

  function send(which, down) {
    var game = window.quellmarShell && window.quellmarShell.instance;
    if (game && game._quellmar_touch_key) game._quellmar_touch_key(which, down ? 1 : 0);
  }

  Array.prototype.forEach.call(pad.querySelectorAll('button'), function (button) {
    var which = kWhich[button.dataset.key];
    var fingers = {};  // the pointers on this button now
    var count = 0;
    function press(event) {
      event.preventDefault();
      if (fingers[event.pointerId]) return;
      fingers[event.pointerId] = true;
      if (button.setPointerCapture) button.setPointerCapture(event.pointerId);
      if (count++ === 0) {
        button.classList.add('held');
        send(which, true);
      }
    }
    function release(event) {
      if (!fingers[event.pointerId]) return;
      delete fingers[event.pointerId];
      if (--count === 0) {
        button.classList.remove('held');
        send(which, false);
      }
    }
    button.addEventListener('pointerdown', press);
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
    button.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  });

  // The page never scrolls, zooms or selects under the player's fingers.
  var still = function (event) { event.preventDefault(); };
  document.addEventListener('touchmove', still, {passive: false});
  document.addEventListener('gesturestart', still);
  document.addEventListener('dblclick', still);
})();
