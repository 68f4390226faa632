// Runs before the program: when the game may play and sound.
(function () {
  function sound() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }

  // The sound starts at the player's first gesture. Browsers count a finger's lift, a click or a key as
  // one (not a finger's touch down, and SDL keeps a touch from turning into mouse events), so each of
  // them resumes the sound until it runs.
  function resumeSound() {
    var context = sound();
    if (context && context.state == 'suspended' && !away()) context.resume();
  }
  ['pointerup', 'touchend', 'click', 'keydown'].forEach(function (gesture) {
    document.addEventListener(gesture, resumeSound, {capture: true, passive: true});
  });

  // A hidden page, or a phone on its side under the note that asks to turn it (shell.html), plays
  // nothing: the frames and the sound stop until the player is back. Sound that had not been let start
  // yet stays waiting for the first gesture.
  var sideways = matchMedia('(orientation: landscape) and (pointer: coarse) and (max-height: 540px)');
  var paused = false;
  var soundWasOn = false;
  function away() {
    return document.hidden || sideways.matches;
  }
  function followPlayer() {
    if (!Module.ddSetPaused || away() == paused) return;
    paused = away();
    var context = sound();
    if (paused) {
      soundWasOn = !!context && context.state == 'running';
      if (soundWasOn) context.suspend();
    } else if (soundWasOn) {
      context.resume();
    }
    Module.ddSetPaused(paused);
  }
  document.addEventListener('visibilitychange', followPlayer);
  sideways.addEventListener('change', followPlayer);
  // Called by the frame loop once it runs.
  Module.ddFrameLoopStarted = followPlayer;
})();
